function [bands, wxSize] = vantelBands(sz, options)
%VANTELBANDS  Where each band lies in the wavelet-domain array.
%   BANDS = VANTELBANDS(SZ) describes the bands of VANTEL(X, 1) for a
%   direct-domain array X of size SZ (a size vector, as returned by SIZE),
%   with the default settings: L = 3 scales along every dimension but the
%   first. BANDS = VANTELBANDS(SZ, OPTIONS) uses the fields L and
%   dimensions of an option structure of the modules; their other fields
%   are ignored, and so are sigma and thresholdApproximation of
%   VANTELTHRESHOLDS; any other field is ignored with the warning
%   vantel:unknownOption naming the nearest field. [BANDS, WXSIZE] = VANTELBANDS(...) also returns the size of
%   the wavelet-domain array.
%
%   BANDS is a structure array, one element per band in storage order,
%   with the fields
%     name   'approximation' or 'detail' along one dimension; 'LL', 'HL',
%            'LH' or 'HH' along two (first letter: low- or high-pass along
%            the first listed dimension, second letter: along the second)
%     kind   'approximation' for the approximation after L scales,
%            'detail' for a detail band, 'intermediate' for the LL quadrant
%            of a scale below L (the approximation at that scale: written
%            by the forward transform, never read by the backward one)
%     scale  1 (finest) to L; the approximation has scale L
%     index  cell array of index vectors, one per dimension, so that
%            WX(BANDS(i).index{:}) is band i of every slice of WX
%
%   Band layout along one wavelet dimension of size n (1-based indices):
%     approximation        1 .. n
%     detail of scale j    j*n+1 .. (j+1)*n        (j = 1 .. L)
%   Along two wavelet dimensions d0, d1 (in the order listed) of sizes N0,
%   N1: d0 holds L blocks of 2*N0, coarsest scale first, so the block of
%   scale s starts after o = 2*N0*(L-s); d1 has size 2*N1. In each block:
%     LL   d0: o+1 .. o+N0        d1: 1 .. N1
%     HL   d0: o+N0+1 .. o+2*N0   d1: 1 .. N1
%     LH   d0: o+1 .. o+N0        d1: N1+1 .. 2*N1
%     HH   d0: o+N0+1 .. o+2*N0   d1: N1+1 .. 2*N1
%   Every other dimension keeps its size.
%
%   Example:
%     x = randn(8, 64);
%     wx = vantel(x, 1);                    % 8 x 256
%     b = vantelBands(size(x));
%     finest = wx(b(2).index{:});           % detail of scale 1, 8 x 64
%
%   See also VANTEL, VANTELTHRESHOLDS, VANTELMAXLEVEL.
if nargin < 1
  error('vantel:usage', 'usage: [bands, wxSize] = vantelBands(sz[, options])');
end
if nargin < 2
  options = struct();
end
if ~isnumeric(sz) || ~isreal(sz) || isempty(sz) || ~isvector(sz) || ...
    any(~isfinite(sz)) || any(sz < 0) || any(sz ~= fix(sz))
  error('vantel:badSize', 'vantelBands: the size must be a vector of non-negative integers.');
end
sz = double(sz(:)');
if numel(sz) < 2
  sz(end + 1:2) = 1;
end
if isstruct(options) && ~isempty(options)
  warnUnknownOptions(options(1), {'verbose', 'L', 'isometric', 'MaximumIteration', 'nonNegative', 'qmf', ...
                                  'dimensions', 'threads', 'sigma', 'thresholdApproximation'}, 'vantelBands');
end
settings = transformSettings(sz, options, 'vantelBands');
L = settings.L;
d = settings.dimensions;
n = settings.extents;
wxSize = [sz, ones(1, max(d) - numel(sz))];
whole = cell(1, numel(wxSize));
for k = 1:numel(wxSize)
  whole{k} = 1:wxSize(k);
end
bands = struct('name', {}, 'kind', {}, 'scale', {}, 'index', {});
if numel(d) == 1
  wxSize(d) = n * (L + 1);
  bands(1) = band('approximation', 'approximation', L, whole, d, 1:n);
  for j = 1:L
    bands(j + 1) = band('detail', 'detail', j, whole, d, j * n + (1:n));
  end
else
  wxSize(d) = n .* [2 * L, 2];
  names = {'LL', 'HL', 'LH', 'HH'};
  for scale = L:-1:1
    o = 2 * n(1) * (L - scale);
    for q = 1:4
      r0 = o + (q == 2 || q == 4) * n(1) + (1:n(1));
      r1 = (q >= 3) * n(2) + (1:n(2));
      if q > 1
        kind = 'detail';
      elseif scale == L
        kind = 'approximation';
      else
        kind = 'intermediate';
      end
      bands(end + 1) = band(names{q}, kind, scale, whole, d, r0, r1); %#ok<AGROW>
    end
  end
end
end

function b = band(name, kind, scale, index, d, varargin)
for k = 1:numel(d)
  index{d(k)} = varargin{k};
end
b = struct('name', name, 'kind', kind, 'scale', scale, 'index', {index});
end
