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
%   Errors name CALLER.
if ~isstruct(options) || numel(options) ~= 1
  error('vantel:badOption', '%s: the options must be a scalar structure.', caller);
end
sz = double(sz(:)');
L = 3;
if isfield(options, 'L')
  L = firstNumber(options.L, 'L', caller);
  if L < 0
    error('vantel:badOption', '%s: the number of scales L must be non-negative.', caller);
  end
end
dims = 2:max(numel(sz), 2);
if isfield(options, 'dimensions')
  dims = options.dimensions;
  if isnumeric(dims) && isreal(dims)
    % The modules truncate every dimension number toward zero.
    dims = fix(double(dims));
  end
end
dims = checkDimensions(dims, caller);
[maxL, extents] = levelLimit(sz, dims, caller);
if L > maxL
  bad = find(mod(extents, 2^L) ~= 0, 1);
  error('vantel:badSize', ...
        '%s: the size along dimension %d (%d) is not a multiple of 2^L = %d; the largest L here is %d.', ...
        caller, dims(bad), extents(bad), 2^L, maxL);
end
if numel(dims) == 2 && L == 0
  error('vantel:badOption', '%s: a transform along two dimensions needs L of at least 1.', caller);
end
transform = struct('L', L, 'dimensions', dims);
if isfield(options, 'isometric')
  transform.isometric = firstNumber(options.isometric, 'isometric', caller);
end
if isfield(options, 'qmf')
  transform.qmf = options.qmf;
end
s = struct('L', L, 'dimensions', dims, 'extents', extents, 'transform', transform);
end

function v = firstNumber(value, name, caller)
% The modules read the first element, truncated toward zero.
if ~isnumeric(value) || ~isreal(value) || isempty(value) || ~isfinite(value(1))
  error('vantel:badOption', '%s: %s must be a finite real number.', caller, name);
end
v = fix(double(value(1)));
end
