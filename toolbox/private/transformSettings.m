function s = transformSettings(sz, options, caller)
%TRANSFORMSETTINGS  Transform settings of an option structure, as the modules read them.
%   S = TRANSFORMSETTINGS(SZ, OPTIONS, CALLER) reads L, dimensions,
%   isometric and qmf from OPTIONS with the defaults of the modules, checks
%   them against the direct-domain size SZ and returns a structure with:
%     L           number of scales
%     dimensions  wavelet dimensions, 1-based, in the order given
%     extents     sizes of the array along those dimensions
%     transform   option structure for the modules with L and dimensions
%                 set explicitly (so that reshaped arrays keep them)
%   Errors name CALLER; where they concern an option the modules read,
%   they are worded as the modules word them.
options = optionStructure(options, caller);
sz = double(sz(:)');
L = optionLevels(options, caller);
defaults = optionDefaults(sz);
dims = defaults.dimensions;
if isfield(options, 'dimensions')
  dims = options.dimensions;
  if ~(isnumeric(dims) || islogical(dims)) || ~isreal(dims) || isempty(dims) || any(~isfinite(dims(:)))
    error('vantel:badOption', ...
          '%s: option ''dimensions'' must be a non-empty vector of real, finite dimension numbers.', caller);
  end
  % The modules truncate every dimension number toward zero.
  dims = fix(double(dims));
end
dims = checkDimensions(dims, caller);
[maxL, extents] = levelLimit(sz, dims, caller);
if L > maxL
  error('vantel:badSize', '%s', levelMessage(sz, dims, extents, L, caller));
end
if numel(dims) == 2 && L == 0
  error('vantel:badOption', '%s: a transform along two dimensions needs L of at least 1.', caller);
end
transform = struct('L', L, 'dimensions', dims);
if isfield(options, 'isometric')
  transform.isometric = optionInteger(options.isometric, 'isometric', caller);
end
if isfield(options, 'qmf')
  transform.qmf = options.qmf;
end
s = struct('L', L, 'dimensions', dims, 'extents', extents, 'transform', transform);
end

function text = levelMessage(sz, dims, extents, L, caller)
% The first size that refuses L, the largest L each listed dimension
% allows, and for a column vector along dimension 2 the dimension to give.
bad = find(mod(extents, 2^L) ~= 0, 1);
allowed = arrayfun(@(e) levelLimit(e, 1, caller), extents);
text = sprintf('%s: the size along dimension %d (%d) is not a multiple of 2^L = %d; the largest L here is %d', ...
               caller, dims(bad), extents(bad), 2^L, min(allowed));
if numel(dims) > 1
  text = [text, sprintf(' (dimension %d allows %d, dimension %d allows %d)', ...
                        dims(1), allowed(1), dims(2), allowed(2))];
end
text = [text, '.'];
if isColumnAlongRows(sz, dims)
  text = [text, sprintf([' x is a column vector: give dimensions 1 to transform along its %d ' ...
                         'samples (they allow L up to %d).'], sz(1), levelLimit(sz(1), 1, caller))];
end
end
