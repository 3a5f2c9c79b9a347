function L = vantelMaxLevel(sz, dimensions)
%VANTELMAXLEVEL  Largest number of scales allowed for an array size.
%   L = VANTELMAXLEVEL(SZ) returns the largest number of scales L for which
%   the modules VANTEL, VANTELTHRESHOLDING and VANTELINVERSION accept a
%   direct-domain array of size SZ (a size vector, as returned by SIZE)
%   with the default wavelet dimensions, every dimension but the first.
%   L = VANTELMAXLEVEL(SZ, DIMENSIONS) does the same for the wavelet
%   dimensions DIMENSIONS (one or two distinct numbers from 1 to 4).
%
%   The rule: along every wavelet dimension the size must be a multiple of
%   2^L, so L is the smallest number of factors 2 among those sizes. A
%   dimension beyond the length of SZ has size 1 and allows L = 0 only.
%   Along two wavelet dimensions the transform needs at least one scale,
%   so a result of 0 there means that no transform is possible.
%   For a column vector (N x 1) with the default dimensions the answer is
%   0, and the warning vantel:columnVector says so and gives the L that
%   DIMENSIONS 1, along the N samples, allows.
%
%   Example:
%     vantelMaxLevel([64 96])            % 5: 96 = 3 * 2^5
%     vantelMaxLevel([48 64], [1 2])     % 4: 48 = 3 * 2^4
%     vantelMaxLevel([64 1])             % 0: size 1 along dimension 2 (warns)
%     vantelMaxLevel([64 1], 1)          % 6: along the 64 samples
%
%   See also VANTEL, VANTELBANDS, VANTELTHRESHOLDS.
if nargin < 1
  error('vantel:usage', 'usage: L = vantelMaxLevel(sz[, dimensions])');
end
if ~isnumeric(sz) || ~isreal(sz) || isempty(sz) || ~isvector(sz) || ...
    any(~isfinite(sz)) || any(sz < 0) || any(sz ~= fix(sz))
  error('vantel:badSize', ...
        'vantelMaxLevel: the size must be a vector of non-negative integers.');
end
sz = double(sz(:)');
if numel(sz) < 2
  sz(end + 1:2) = 1;
end
defaulted = nargin < 2;
if defaulted
  defaults = optionDefaults(sz);
  dimensions = defaults.dimensions;
end
dimensions = checkDimensions(dimensions, 'vantelMaxLevel');
L = levelLimit(sz, dimensions, 'vantelMaxLevel');
if defaulted && isColumnAlongRows(sz, dimensions)
  warning('vantel:columnVector', ...
          ['vantelMaxLevel: a column vector has size 1 along dimension 2, the default, which allows ' ...
           'L = 0; give dimensions 1 to transform along its %d samples (they allow L up to %d).'], ...
          sz(1), levelLimit(sz, 1, 'vantelMaxLevel'));
end
end
