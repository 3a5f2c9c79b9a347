function [y, info] = vantelDenoise(x, options)
%VANTELDENOISE  Denoising in one call: mirrored borders, noise level, reweighted analysis thresholding.
%   Y = VANTELDENOISE(X) denoises the real double array X (white Gaussian
%   noise) and returns Y of the size of X. It
%     1. estimates the noise level SIGMA from X as VANTELTHRESHOLDS does
%        (the median absolute deviation of the finest diagonal band);
%     2. extends X by mirroring along the wavelet dimensions (see
%        Boundary), so that any size is taken and nothing wraps around;
%     3. runs VANTELTHRESHOLDING with thresholds of 1.5 times the noise
%        level s of each band (12 iterations);
%     4. transforms that result once and runs VANTELTHRESHOLDING again on
%        the extended data (16 iterations), the threshold of a coefficient
%        whose first-pass value is c now 2 s * 0.7 s / (|c| + 0.7 s): 2 s
%        where the first pass found noise, falling where it found
%        structure (one step of reweighted analysis l1);
%     5. cuts the mirrored margins off again.
%   L is 2 along two dimensions (1 for images of fewer than 4 rows or
%   columns) and, along one, 6, at most log2(n) - 3 for n samples (at
%   least 1); the filter is the modules' default Daubechies-4.
%   On 14 photographs of scikit-image (grey, 0..255, sigma 10, 20, 30,
%   estimated) this came 0.24 to 0.35 dB above scikit-image's non-local
%   means in mean PSNR; the reweighted pass gained 0.4 to 1.1 dB over one
%   pass, L = 2 beat L = 3, more iterations than 12 + 16 gained at most
%   0.08 dB. docs/denoising.md has the measurements and their commands.
%   Y = VANTELDENOISE(X, OPTIONS) takes the settings of the modules (L,
%   dimensions, isometric, qmf, MaximumIteration, threads, verbose) and
%   these fields:
%     boundary  'symmetric' (default): the mirror extension below;
%               'periodic': the transform's own periodic boundary, without
%               extension (sizes must then be multiples of 2^L)
%     passes    2 (default): the reweighted form above; 1: one call of
%               VANTELTHRESHOLDING with the thresholds of the rule
%     rule      the thresholds of the first pass (the second pass sets its
%               own from the first result, as above):
%               'bands' (default): K times the noise level of each band;
%               'universal': SQRT(2*LOG(N)) times it, N the number of samples
%               of one (extended) slice (see VANTELTHRESHOLDS)
%     k         the factor of the rule 'bands' in the first pass: a scalar
%               or one value per scale (default: 1.5)
%     sigma     the standard deviation of the noise (default: estimated)
%     thresholdApproximation  as in VANTELTHRESHOLDS (default: 0)
%   MaximumIteration sets the iterations of the last pass (default 16
%   with two passes, 24 with one). The qmf may be a filter name of
%   VANTELFILTER ('sym8', 'coif3', 'haar', in any case) or a filter
%   vector; a vector that is not orthonormal gets the warning
%   vantel:filterNotOrthonormal. A field of OPTIONS that is none of these
%   is ignored with the warning vantel:unknownOption, which names the
%   nearest field ('wavelet': 'qmf', 'level': 'L').
%   [Y, INFO] = VANTELDENOISE(...) also returns a structure: the fields of
%   the solver's own INFO of the last pass (status, message, iterations,
%   objective, relativeChange; see VANTELTHRESHOLDING; the objective is
%   that of the extended data), then
%     rule        the rule used, 'bands' or 'universal'
%     sigma       the noise level used
%     dimensions  the wavelet dimensions used
%     L           the number of scales used
%   The solver computes its INFO only when INFO is asked for; Y is the
%   same either way.
%
%   Boundary 'symmetric': along every wavelet dimension of extent n, X is
%   continued whole-sample symmetrically (..., x(3), x(2), x(1), x(2),
%   x(3), ..., x(n-1), x(n), x(n-1), ...: the mirror about the edge
%   sample, which is not repeated) by at least (m-1)(2^L-1) samples on
%   each side, the reach of a filter of m taps over L scales, and on the
%   far side up to a multiple of 2^L. No coefficient of the original
%   region reads a sample that wrapped around, so the top rows of an image
%   never see its bottom rows. The half-sample mirror (x(1) repeated)
%   makes the edge sample's noise a pair of equal samples, which the
%   finest bands take for structure: it left the top rows of images
%   0.1 to 0.8 dB lower (docs/denoising.md).
%
%   Dimensions, unless OPTIONS.dimensions gives them: a vector (row,
%   column, or any array with one size above 1) along its length; any
%   other array along [1 2], so a matrix as an image and a three- or
%   four-dimensional array as a stack of images.
%   With the boundary 'periodic' the sizes along them must be multiples
%   of 2^L: when they are not for the requested L, the largest L they
%   allow is used and the warning vantel:levelReduced says so (turn it off
%   with WARNING('off', 'vantel:levelReduced')); sizes that allow no scale
%   at all are an error; with OPTIONS.dimensions given, L is not changed
%   and a size that does not allow it is an error, as in VANTELTHRESHOLDS.
%
%   X must be a real, full double array of up to four dimensions, as the
%   modules take it (convert other classes with DOUBLE(X)), and finite:
%   NaN or Inf raise vantel:nonFinite with their count.
%
%   Errors have identifiers: vantel:usage, vantel:badInput, vantel:badSize,
%   vantel:badOption, vantel:badDimensions, vantel:unknownFilter,
%   vantel:nonFinite, and vantel:solverRefused when the module refuses the
%   call (its message is repeated in the error).
%
%   Example:
%     t = linspace(0, 1, 4099);            % any length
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
options = optionStructure(options, caller);
warnUnknownOptions(options, {'rule', 'k', 'sigma', 'thresholdApproximation', 'boundary', 'passes', 'L', ...
                             'dimensions', 'isometric', 'qmf', 'MaximumIteration', 'threads', 'verbose'}, caller);
options = filterOption(options, caller);
if isfield(options, 'isometric')
  optionInteger(options.isometric, 'isometric', caller);
end
nonFinite = nnz(~isfinite(x));
if nonFinite > 0
  error('vantel:nonFinite', '%s: x holds %d NaN or Inf value(s); replace or remove them before denoising.', ...
        caller, nonFinite);
end
defaults = denoiseDefaults();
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
k = defaults.k;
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
boundary = textOption(options, 'boundary', {'symmetric', 'periodic'}, defaults.boundary, caller);
passes = defaults.passes;
if isfield(options, 'passes')
  passes = optionInteger(options.passes, 'passes', caller);
  if passes ~= 1 && passes ~= 2
    error('vantel:badOption', '%s: option ''passes'' must be 1 or 2.', caller);
  end
end
iterations = defaults.iterations(passes);
if isfield(options, 'MaximumIteration')
  iterations = optionInteger(options.MaximumIteration, 'MaximumIteration', caller);
end
options.MaximumIteration = iterations;
if isfield(options, 'L')
  L = optionLevels(options, caller);
  if L == 0
    error('vantel:badOption', '%s: denoising needs at least one scale (L = 0 leaves nothing to threshold).', caller);
  end
end
gaveDimensions = isfield(options, 'dimensions');
if gaveDimensions
  dims = options.dimensions;
  if ~(isnumeric(dims) || islogical(dims)) || ~isreal(dims) || isempty(dims) || any(~isfinite(dims(:)))
    error('vantel:badOption', ...
          '%s: option ''dimensions'' must be a non-empty vector of real, finite dimension numbers.', caller);
  end
  options.dimensions = checkDimensions(fix(double(dims)), caller);
else
  options.dimensions = defaultDimensions(size(x), caller);
end
if ~isfield(options, 'L')
  L = defaultLevels(size(x), options.dimensions, defaults);
end
periodic = strcmp(boundary, 'periodic');
if periodic && ~gaveDimensions
  L = fittingLevels(size(x), options.dimensions, L, caller);
end
moduleFields = {'isometric', 'qmf', 'threads'};
sigma = noiseLevel(x, options, moduleFields, periodic, caller);
if periodic
  padded = x;
  region = [];
else
  [padded, region] = mirrorExtension(x, options.dimensions, L, filterLength(options));
end
options.L = L;
settings = transformSettings(size(padded), options, caller);
if isnumeric(k) && (~isreal(k) || isempty(k) || ~isvector(k) || any(~isfinite(k)) || any(k < 0) || ...
                    (numel(k) ~= 1 && numel(k) ~= settings.L))
  error('vantel:badOption', ...
        '%s: option ''k'' must be a non-negative scalar or a vector of one value per scale (L = %d).', ...
        caller, settings.L);
elseif strcmp(rule, 'bands') && ~isnumeric(k)
  error('vantel:badOption', '%s: option ''k'' must be a number or a vector of numbers.', caller);
end
moduleOptions = settings.transform;
for f = [moduleFields, {'MaximumIteration'}]
  if isfield(options, f{1})
    moduleOptions.(f{1}) = options.(f{1});
  end
end
thresholdOptions = settings.transform;
thresholdOptions.sigma = sigma;
if isfield(options, 'thresholdApproximation')
  thresholdOptions.thresholdApproximation = options.thresholdApproximation;
end
% The filter was checked above, under this function's name: once is enough.
quiet = warning('off', 'vantel:filterNotOrthonormal');
restore = onCleanup(@() warning(quiet));
if passes == 1
  thresholds = vantelThresholds(padded, k, thresholdOptions);
else
  bandNoise = vantelThresholds(padded, 1, thresholdOptions);
  if isnumeric(k) && isscalar(k)
    thresholds = k * bandNoise;
  else
    thresholds = vantelThresholds(padded, k, thresholdOptions);
  end
end
clear restore;

if passes == 1
  [y, solverInfo] = solve(padded, thresholds, moduleOptions, nargout > 1, caller);
else
  % Reweighted: a second solve from the data, each threshold lowered where
  % the first result has a coefficient large against the band's noise:
  % K s * s' / (|c| + s'), with s the band's noise level and s' = 0.7 s.
  first = solve(padded, thresholds, setfield(moduleOptions, 'MaximumIteration', defaults.firstIterations), ...
                false, caller); %#ok<SFLD>
  w = vantel(first, 1, moduleOptions);
  reweighted = (defaults.reweightK * defaults.reweightScale) * bandNoise .^ 2 ./ ...
               (abs(w) + defaults.reweightScale * bandNoise);
  reweighted(bandNoise == 0) = 0;           % the approximation, left free
  [y, solverInfo] = solve(padded, reweighted, moduleOptions, nargout > 1, caller);
end
if ~isempty(region)
  y = y(region{:});
end
if nargout > 1
  info = solverInfo;
  info.rule = rule;
  info.sigma = sigma;
  info.dimensions = settings.dimensions;
  info.L = settings.L;
end
end

function defaults = denoiseDefaults()
% The defaults of vantelDenoise, each chosen by measuring on photographs
% (see docs/denoising.md).
defaults = struct();
defaults.boundary = 'symmetric';
defaults.passes = 2;
defaults.k = 1.5;                 % first pass: times the noise level of each band
defaults.reweightK = 2.0;         % second pass: the threshold where the coefficient is 0
defaults.reweightScale = 0.7;     % ... halved where the coefficient is this many band noise levels
defaults.firstIterations = 12;
defaults.iterations = [24, 16];   % of the last pass, with one pass and with two
defaults.levels = [6, 2];         % scales along one dimension and along two, fewer for short data
end

function [y, info] = solve(x, thresholds, moduleOptions, withInfo, caller)
info = struct();
if withInfo
  [y, info] = vantelThresholding(x, thresholds, moduleOptions);
  status = info.status;
  message = info.message;
else
  % Without the solver's info; a refusal leaves the module's message on
  % the console and an all-zero result of the right size.
  text = evalc('y = vantelThresholding(x, thresholds, moduleOptions);');
  status = ~isempty(strfind(text, 'ERROR'));
  message = text;
  if ~status
    fprintf('%s', text);
  end
end
if status ~= 0
  error('vantel:solverRefused', '%s: vantelThresholding refused the call: %s', caller, strtrim(message));
end
end

function value = textOption(options, name, allowed, value, caller)
if ~isfield(options, name)
  return;
end
value = options.(name);
if isa(value, 'string') && isscalar(value)
  value = char(value);
end
if ~ischar(value) || ~any(strcmp(value, allowed))
  error('vantel:badOption', '%s: option ''%s'' must be %s.', caller, name, ...
        strjoin(strcat('''', allowed, ''''), ' or '));
end
end

function dims = defaultDimensions(sz, caller)
% A vector along its length, anything else along [1 2].
nonSingleton = find(sz > 1);
if numel(nonSingleton) == 1
  dims = nonSingleton;
elseif isempty(nonSingleton) && all(sz == 1)
  error('vantel:badSize', '%s: x is a scalar; there is nothing to denoise.', caller);
else
  dims = [1 2];
end
end

function L = defaultLevels(sz, dims, defaults)
% The default number of scales, fewer for data too short for them: along
% two dimensions up to log2 of the shorter extent, along one up to 3
% below log2 of the length.
extents = ones(1, numel(dims));
inside = dims <= numel(sz);
extents(inside) = sz(dims(inside));
if numel(dims) == 2
  L = min(defaults.levels(2), max(1, floor(log2(min(extents)))));
else
  L = min(defaults.levels(1), max(1, floor(log2(extents)) - 3));
end
end

function L = fittingLevels(sz, dims, L, caller)
% Without extension: L lowered to what the sizes allow, with a warning.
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

function sigma = noiseLevel(x, options, moduleFields, periodic, caller)
% The given noise level, or the estimate of vantelThresholds from the
% finest band of the data, cut to even sizes along the wavelet dimensions
% where they are odd (mirrored to two samples where they are one).
if isfield(options, 'sigma')
  sigma = options.sigma;
  if ~isnumeric(sigma) || ~isreal(sigma) || ~isscalar(sigma) || ~isfinite(sigma) || sigma < 0
    error('vantel:badOption', 'vantelThresholds: sigma must be a non-negative scalar.');
  end
  sigma = double(sigma);
  return;
end
dims = checkDimensions(fix(double(options.dimensions)), caller);
if ~periodic
  index = repmat({':'}, 1, max(ndims(x), max(dims)));
  for d = dims
    n = size(x, d);
    if n == 1
      index{d} = [1 1];
    elseif mod(n, 2) == 1
      index{d} = 1:n - 1;
    end
  end
  x = x(index{:});
end
estimate = struct('L', 1, 'dimensions', dims);
for f = moduleFields
  if isfield(options, f{1})
    estimate.(f{1}) = options.(f{1});
  end
end
quiet = warning('off', 'vantel:filterNotOrthonormal');
restore = onCleanup(@() warning(quiet)); %#ok<NASGU>
[~, sigma] = vantelThresholds(x, 0, estimate);
end

function m = filterLength(options)
m = 4;                            % the modules' default Daubechies-4
if isfield(options, 'qmf')
  m = numel(options.qmf);
end
end

function [padded, region] = mirrorExtension(x, dims, L, m)
% Whole-sample symmetric extension (.., x(3), x(2), x(1), x(2), x(3), ..,
% x(n-1), x(n), x(n-1), .., the even continuation of period 2n-2) along
% every wavelet dimension: at least (m - 1)(2^L - 1) samples on each side, the
% reach of the filters of m taps over L scales, so that no coefficient of
% the original region reads across the transform's periodic wrap, and as
% many more on the far side as make the extent a multiple of 2^L.
dims = fix(double(dims));
margin = (m - 1) * (2 ^ L - 1);
region = repmat({':'}, 1, max(ndims(x), max(dims)));
index = region;
for d = dims
  n = size(x, d);
  total = ceil((n + 2 * margin) / 2 ^ L) * 2 ^ L;
  if n > 1
    j = mod((-margin:total - margin - 1), 2 * n - 2);
    j(j >= n) = 2 * n - 2 - j(j >= n);
  else
    j = zeros(1, total);           % one sample: its mirror is itself
  end
  index{d} = j + 1;
  region{d} = margin + (1:n);
end
padded = x(index{:});
end
