function [y, info] = vantelDenoise(x, options)
%VANTELDENOISE  Denoising in one call: noise level, thresholds, analysis thresholding.
%   Y = VANTELDENOISE(X) denoises the real double array X (white Gaussian
%   noise): it estimates the noise level from X as VANTELTHRESHOLDS does,
%   sets the thresholds of every band to 1.5 times the band's noise level
%   and runs VANTELTHRESHOLDING with them. The wavelet dimensions fit the
%   data (see below), with L = 3 scales and the default 24 iterations.
%   Y = VANTELDENOISE(X, OPTIONS) takes the settings of the modules (L,
%   dimensions, isometric, qmf, MaximumIteration) and these fields:
%     rule   'bands' (default): K times the noise level of each band;
%            'universal': SQRT(2*LOG(N)) times it, N the number of samples
%            of one slice (see VANTELTHRESHOLDS)
%     k      the factor of the rule 'bands': a scalar or one value per
%            scale (default: 1.5)
%     sigma  the standard deviation of the noise (default: estimated)
%     thresholdApproximation  as in VANTELTHRESHOLDS (default: 0)
%   The qmf may be a filter name of VANTELFILTER ('sym8', 'coif3', ...) or a
%   filter vector; a vector that is not orthonormal gets the warning
%   vantel:filterNotOrthonormal.
%   [Y, INFO] = VANTELDENOISE(...) also returns a structure: the fields of
%   the solver's own INFO (status, message, iterations, objective,
%   relativeChange; see VANTELTHRESHOLDING), then
%     rule        the rule used, 'bands' or 'universal'
%     sigma       the noise level used
%     dimensions  the wavelet dimensions used
%     L           the number of scales used
%
%   Dimensions, unless OPTIONS.dimensions gives them: a vector (row,
%   column, or any array with one size above 1) along its length; any
%   other array along [1 2], so a matrix as an image and a three- or
%   four-dimensional array as a stack of images.
%   The sizes along them must be multiples of 2^L. When they are not for
%   the requested L (OPTIONS.L, or 3), the largest L they allow is used and
%   the warning vantel:levelReduced says so (turn it off with
%   WARNING('off', 'vantel:levelReduced')); sizes that allow no scale at
%   all are an error. With OPTIONS.dimensions given, L is not changed: a
%   size that does not allow it is an error, as in VANTELTHRESHOLDS.
%
%   X must be a real, full double array of up to four dimensions, as the
%   modules take it (convert other classes with DOUBLE(X)), and finite
%   unless OPTIONS.sigma is given.
%
%   Errors have identifiers: vantel:usage, vantel:badInput, vantel:badSize,
%   vantel:badOption, vantel:badDimensions, vantel:unknownFilter, and
%   vantel:solverRefused when the module refuses the call (its message is
%   repeated in the error).
%
%   Example:
%     t = linspace(0, 1, 4096);
%     clean = double(t > 0.3) + sin(6 * pi * t);
%     noisy = clean + 0.2 * randn(size(clean));
%     [denoised, info] = vantelDenoise(noisy, struct('qmf', 'sym8'));
%     info.sigma                           % close to 0.2
%     info.objective(end - 2:end)          % the last objective values
%
%   See also VANTELTHRESHOLDS, VANTELTHRESHOLDING, VANTELFILTER.
caller = 'vantelDenoise';
if nargin < 1
  error('vantel:usage', 'usage: [y, info] = vantelDenoise(x[, options])');
end
if nargin < 2
  options = struct();
end
checkData(x, caller);
if isempty(x)
  error('vantel:badSize', '%s: x is empty; there is nothing to denoise.', caller);
end
options = filterOption(optionStructure(options, caller), caller);
if ~isfield(options, 'sigma') && any(~isfinite(x(:)))
  error('vantel:badInput', '%s: x holds NaN or Inf; give the noise level in options.sigma.', caller);
end
rule = 'bands';
if isfield(options, 'rule')
  rule = options.rule;
  if isa(rule, 'string') && isscalar(rule)
    rule = char(rule);
  end
  if ~ischar(rule) || ~any(strcmp(rule, {'bands', 'universal'}))
    error('vantel:badOption', '%s: option ''rule'' must be ''bands'' or ''universal''.', caller);
  end
end
k = 1.5;
if isfield(options, 'k')
  if strcmp(rule, 'universal')
    error('vantel:badOption', '%s: option ''k'' belongs to the rule ''bands''; the rule ''universal'' has none.', ...
          caller);
  end
  k = options.k;
end
if strcmp(rule, 'universal')
  k = 'universal';
end
if isfield(options, 'MaximumIteration')
  optionInteger(options.MaximumIteration, 'MaximumIteration', caller);
end
L = optionLevels(options, caller);
if L == 0
  error('vantel:badOption', '%s: denoising needs at least one scale (L = 0 leaves nothing to threshold).', caller);
end
if ~isfield(options, 'dimensions')
  [options.dimensions, options.L] = fittingDimensions(size(x), L, caller);
end

settings = transformSettings(size(x), options, caller);
if isnumeric(k) && (~isreal(k) || isempty(k) || ~isvector(k) || any(~isfinite(k)) || any(k < 0) || ...
                    (numel(k) ~= 1 && numel(k) ~= settings.L))
  error('vantel:badOption', ...
        '%s: option ''k'' must be a non-negative scalar or a vector of one value per scale (L = %d).', ...
        caller, settings.L);
elseif strcmp(rule, 'bands') && ~isnumeric(k)
  error('vantel:badOption', '%s: option ''k'' must be a number or a vector of numbers.', caller);
end
% The filter was checked above, under this function's name: once is enough.
quiet = warning('off', 'vantel:filterNotOrthonormal');
restore = onCleanup(@() warning(quiet));
[thresholds, sigma] = vantelThresholds(x, k, options);
clear restore;
moduleOptions = settings.transform;
if isfield(options, 'MaximumIteration')
  moduleOptions.MaximumIteration = options.MaximumIteration;
end
[y, solverInfo] = vantelThresholding(x, thresholds, moduleOptions);
if solverInfo.status ~= 0
  error('vantel:solverRefused', '%s: vantelThresholding refused the call: %s', caller, ...
        strtrim(solverInfo.message));
end
info = solverInfo;
info.rule = rule;
info.sigma = sigma;
info.dimensions = settings.dimensions;
info.L = settings.L;
end

function [dims, L] = fittingDimensions(sz, L, caller)
% A vector along its length, anything else along [1 2]; L lowered to what
% the sizes allow, with a warning.
nonSingleton = find(sz > 1);
if numel(nonSingleton) == 1
  dims = nonSingleton;
elseif isempty(nonSingleton) && all(sz == 1)
  error('vantel:badSize', '%s: x is a scalar; there is nothing to denoise.', caller);
else
  dims = [1 2];
end
[allowed, extents] = levelLimit(sz, dims, caller);
if allowed == 0
  odd = find(mod(extents, 2) ~= 0, 1);
  error('vantel:badSize', ...
        ['%s: the size along dimension %d (%d) is odd, which allows no scale; denoising needs sizes ' ...
         'that are multiples of 2^L along the wavelet dimensions.'], caller, dims(odd), extents(odd));
end
if L > allowed
  warning('vantel:levelReduced', ...
          '%s: the sizes %s along dimensions %s allow L up to %d, not %d; denoising with L = %d.', ...
          caller, mat2str(extents), mat2str(dims), allowed, L, allowed);
  L = allowed;
end
end
