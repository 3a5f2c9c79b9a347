function [thresholds, sigma] = vantelThresholds(x, k, options)
%VANTELTHRESHOLDS  Threshold array from the noise level of every band.
%   THRESHOLDS = VANTELTHRESHOLDS(X, K) returns, for the direct-domain
%   array X, an array of the size of VANTEL(X, 1) that holds K times the
%   noise level of each band at every coefficient of the band: the
%   thresholds argument of VANTELTHRESHOLDING and VANTELINVERSION. The
%   noise of X is taken to be white and Gaussian; its standard deviation
%   SIGMA is estimated from X (see below).
%   THRESHOLDS = VANTELTHRESHOLDS(X, 'universal') uses the universal
%   threshold instead: SQRT(2*LOG(N)) times the noise level of each band,
%   N the number of samples of one slice (the product of the sizes along
%   the wavelet dimensions), the level below which white noise of N
%   samples stays with high probability.
%   THRESHOLDS = VANTELTHRESHOLDS(X, K, OPTIONS) reads the settings of the
%   modules from OPTIONS (L, dimensions, isometric, qmf, with the same
%   defaults) and the fields below. Pass the same OPTIONS to the module.
%   The qmf may also be a filter name of VANTELFILTER (give the module the
%   filter itself, VANTELFILTER(NAME)); a numeric qmf that is not
%   orthonormal gets the warning vantel:filterNotOrthonormal.
%   [THRESHOLDS, SIGMA] = VANTELTHRESHOLDS(...) also returns the noise
%   level used.
%
%   K is a non-negative scalar, or a vector of L values, one per scale,
%   K(1) for the finest scale 1, or the name 'universal'. X must be a
%   real, full double array of up to four dimensions, as the modules take
%   it (convert other classes with DOUBLE(X)).
%
%   A field that neither this function nor the modules read is ignored
%   with the warning vantel:unknownOption, which names the nearest known
%   field ('wavelet': 'qmf', 'level': 'L').
%   Fields of OPTIONS read here besides those of the modules:
%     sigma                   standard deviation of the noise of X
%                             (default: estimated from X)
%     thresholdApproximation  1 to threshold the approximation bands too,
%                             with K of their scale (default: 0, the
%                             approximation is left free)
%
%   Noise level of a band: white noise of standard deviation SIGMA gives,
%   in a band, coefficients of standard deviation SIGMA times the norm of
%   the band's equivalent filter. That norm is measured on the transform of
%   a unit impulse with the given settings. In the noise normalized mode
%   (isometric 0) with an orthonormal filter, such as the default
%   Daubechies-4, every norm is 1. In the isometric mode it halves in
%   energy at every scale: 2^(-j/2) for the detail of scale j along one
%   dimension, 2^(-j) for a quadrant of scale j along two.
%
%   Estimated SIGMA: the median absolute deviation of the finest detail
%   band (scale 1; along two dimensions its HH quadrant) of all of X,
%   divided by 0.6745 and by that band's filter norm. This needs even
%   sizes along the wavelet dimensions, and works best when the signal is
%   smooth at the finest scale.
%
%   Layout of THRESHOLDS: that of the wavelet domain (see VANTELBANDS).
%   Along one wavelet dimension of size n: the approximation at 1..n, the
%   detail of scale j at j*n+1..(j+1)*n. Along two dimensions d0, d1: L
%   blocks of 2*N0 along d0, coarsest scale first, each with the quadrants
%   LL, HL (d0 offset N0), LH (d1 offset N1) and HH over 2*N1 along d1.
%   Every slice gets the same thresholds.
%
%   Example:
%     clean = kron(rand(8), ones(32));               % 256 x 256 blocks
%     noisy = clean + 0.1 * randn(size(clean));
%     options = struct('dimensions', [1 2], 'L', 3);
%     [t, sigma] = vantelThresholds(noisy, 1.5, options);  % sigma near 0.1
%     denoised = vantelThresholding(noisy, t, options);
%
%   See also VANTELTHRESHOLDING, VANTELINVERSION, VANTELBANDS, VANTEL.
if nargin < 2
  error('vantel:usage', 'usage: [thresholds, sigma] = vantelThresholds(x, k[, options])');
end
if nargin < 3
  options = struct();
end
checkData(x, 'vantelThresholds');
options = optionStructure(options, 'vantelThresholds');
warnUnknownOptions(options, {'verbose', 'L', 'isometric', 'MaximumIteration', 'nonNegative', 'qmf', ...
                             'dimensions', 'threads', 'sigma', 'thresholdApproximation'}, 'vantelThresholds');
options = filterOption(options, 'vantelThresholds');
settings = transformSettings(size(x), options, 'vantelThresholds');
L = settings.L;
d = settings.dimensions;
universal = ischar(k) && strcmp(k, 'universal');
if ~universal && (~isnumeric(k) || ~isreal(k) || isempty(k) || ~isvector(k) || any(~isfinite(k)) || ...
                  any(k < 0) || (numel(k) ~= 1 && numel(k) ~= L))
  error('vantel:badInput', ...
        ['vantelThresholds: k must be a non-negative scalar, a vector of one value per scale, ' ...
         'or ''universal''.']);
end
if universal
  k = sqrt(2 * log(max(prod(settings.extents), 1)));
end
k = double(k(:)');
if numel(k) == 1
  k = repmat(k, 1, max(L, 1));
end
withApproximation = isfield(options, 'thresholdApproximation') && ...
    flagValue(options.thresholdApproximation, 'thresholdApproximation');

if isfield(options, 'sigma')
  sigma = options.sigma;
  if ~isnumeric(sigma) || ~isreal(sigma) || ~isscalar(sigma) || ~isfinite(sigma) || sigma < 0
    error('vantel:badOption', 'vantelThresholds: sigma must be a non-negative scalar.');
  end
  sigma = double(sigma);
else
  sigma = estimateSigma(double(x), settings);
end

% One slice of thresholds, from the band norms of an impulse response;
% every slice gets the same.
sz = size(x);
sz(end + 1:max(d)) = 1;
sliceSize = ones(1, numel(sz));
sliceSize(d) = sz(d);
[norms, bands, wxSliceSize] = bandNorms(sliceSize, settings.transform);
pattern = zeros(wxSliceSize);
for b = 1:numel(bands)
  if strcmp(bands(b).kind, 'detail') || withApproximation
    pattern(bands(b).index{:}) = k(max(bands(b).scale, 1)) * sigma * norms(b);
  end
end
copies = sz;
copies(d) = 1;
thresholds = repmat(pattern, copies);
end

function sigma = estimateSigma(x, settings)
% Median absolute deviation of the finest detail band of a one-scale
% transform, which equals scale 1 of the transform with any L.
if isempty(x)
  error('vantel:badInput', ...
        'vantelThresholds: an empty x has no noise to measure; give the noise level in options.sigma.');
end
if any(~isfinite(x(:)))
  error('vantel:badInput', ...
        'vantelThresholds: x holds NaN or Inf; give the noise level in options.sigma.');
end
if any(mod(settings.extents, 2) ~= 0)
  error('vantel:badSize', ...
        ['vantelThresholds: estimating the noise level needs even sizes along the ' ...
         'wavelet dimensions; give it in options.sigma.']);
end
one = settings.transform;
one.L = 1;
[bands, wxSize] = vantelBands(size(x), one);
finest = numel(bands);              % detail of scale 1 along one dimension, HH along two
w = vantel(x, 1, one);
checkSize(w, wxSize);
v = w(bands(finest).index{:});
v = v(:);
sliceSize = ones(1, numel(wxSize));
sliceSize(settings.dimensions) = settings.extents;
norms = bandNorms(sliceSize, one);
sigma = median(abs(v - median(v))) / 0.6745 / norms(finest);
end

function [norms, bands, wxSize] = bandNorms(sliceSize, transform)
% Norm of the equivalent filter of every band: the transform is
% shift-invariant and periodic, so one impulse response gives them all.
impulse = zeros(sliceSize);
impulse(1) = 1;
[bands, wxSize] = vantelBands(sliceSize, transform);
response = vantel(impulse, 1, transform);
checkSize(response, wxSize);
norms = zeros(1, numel(bands));
for b = 1:numel(bands)
  r = response(bands(b).index{:});
  norms(b) = sqrt(sum(r(:) .^ 2));
end
end

function checkSize(w, wxSize)
% The module prints and returns an empty array when it refuses.
s = size(w);
s(end + 1:numel(wxSize)) = 1;
if ~isequal(s, wxSize)
  error('vantel:transformFailed', 'vantelThresholds: the transform refused these settings.');
end
end

function on = flagValue(value, name)
if ~(isnumeric(value) || islogical(value)) || isempty(value) || ~isreal(value)
  error('vantel:badOption', 'vantelThresholds: %s must be a number.', name);
end
on = fix(double(value(1))) ~= 0;
end
