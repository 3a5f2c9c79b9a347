function result = demo_separation(verbose)
%DEMO_SEPARATION  Recovery of mixed non-negative sources with VANTELINVERSION.
%   DEMO_SEPARATION builds three non-negative sources of 1024 samples that
%   are sparse in wavelets (steps, smooth bumps, ramps), mixes them with a
%   known 4 x 3 matrix A, adds Gaussian noise (seeded, so every run is the
%   same), and recovers them with VANTELINVERSION from A'A and A'Y, the
%   least-squares estimate as the start, thresholds from VANTELTHRESHOLDS
%   and the non-negativity constraint. It prints, for every source, the
%   correlation with the truth of the least-squares estimate and of the
%   result.
%   RESULT = DEMO_SEPARATION(VERBOSE) prints nothing when VERBOSE is false
%   and returns a structure with the fields correlation (of the result,
%   one per source), correlationLeastSquares, and the arrays sources,
%   mixing, observations, start, recovered.
%
%   See also DEMO_DENOISE, VANTELINVERSION, VANTELTHRESHOLDS.
if nargin < 1
  verbose = true;
end
% Tuned once on these sources: thresholds of K times the noise level of
% the least-squares estimate, four scales, 100 iterations.
k = 1;
options = struct('L', 4, 'MaximumIteration', 100, 'nonNegative', 1);

sources = testSources(1024);
mixing = [0.8 0.3 0.2; 0.4 0.7 0.3; 0.2 0.4 0.9; 0.5 0.5 0.5];
clean = mixing * sources;
noiseLevel = 0.3 * sqrt(mean(clean(:) .^ 2));
seedNoise(2);
observations = clean + noiseLevel * randn(size(clean));

AtA = mixing' * mixing;
AtY = mixing' * observations;
start = AtA \ AtY;                          % least squares, one source per row
thresholds = vantelThresholds(start, k, options);
recovered = vantelInversion(start, AtA, AtY, thresholds, options);

n = size(sources, 1);
result = struct('correlation', zeros(1, n), 'correlationLeastSquares', zeros(1, n), ...
                'sources', sources, 'mixing', mixing, 'observations', observations, ...
                'start', start, 'recovered', recovered);
for i = 1:n
  result.correlationLeastSquares(i) = correlation(start(i, :), sources(i, :));
  result.correlation(i) = correlation(recovered(i, :), sources(i, :));
end
if verbose
  fprintf('Three sources of 1024 samples, four mixtures, noise %.3f (30%% of the mixtures'' rms)\n', ...
          noiseLevel);
  fprintf('L = %d, %d iterations, non-negative, thresholds %.2f x noise level\n', ...
          options.L, options.MaximumIteration, k);
  fprintf('source   least squares   vantelInversion\n');
  for i = 1:n
    fprintf('%6d   %13.4f   %15.4f\n', i, result.correlationLeastSquares(i), result.correlation(i));
  end
end
end

function S = testSources(n)
% One source per row: steps, smooth bumps, ramps; all non-negative.
t = (0:n - 1) / n;
steps = 0.2 + 0.8 * (t > 0.1 & t < 0.3) + 0.5 * (t >= 0.55 & t < 0.7) + 0.3 * (t >= 0.85);
bumps = exp(-((t - 0.25) / 0.04) .^ 2) + 0.7 * exp(-((t - 0.6) / 0.07) .^ 2) + ...
        0.4 * exp(-((t - 0.9) / 0.02) .^ 2);
ramps = max(0, 1 - abs(t - 0.45) / 0.12) + 0.6 * max(0, 1 - abs(t - 0.8) / 0.06);
S = [steps; bumps; ramps];
end

function seedNoise(seed)
if exist('rng') ~= 0 %#ok<EXIST>
  rng(seed);
else
  randn('state', seed); %#ok<RAND>
end
end

function c = correlation(a, b)
a = a - mean(a);
b = b - mean(b);
c = (a * b') / (norm(a) * norm(b));
end
