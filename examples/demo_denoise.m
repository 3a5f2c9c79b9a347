function result = demo_denoise(verbose, pngFile)
%DEMO_DENOISE  Denoising of a built-in test image with VANTELDENOISE.
%   DEMO_DENOISE builds a 256 x 256 piecewise-smooth test image (a ramp,
%   discs, a ring, a triangle, a smooth bump; values from 0 to 1), adds
%   Gaussian noise of standard deviation 0.1 times the image's range
%   (seeded, so every run is the same) and denoises it in one call of
%   VANTELDENOISE: the noise level estimated from the image, thresholds of
%   1.5 times the noise level of each band, VANTELTHRESHOLDING along both
%   dimensions. It prints the signal-to-noise ratios and the objective of
%   the last iterations, and writes clean | noisy | denoised side by side
%   to build/demo/denoise.png.
%   RESULT = DEMO_DENOISE(VERBOSE, PNGFILE) prints nothing when VERBOSE is
%   false, writes the picture to PNGFILE (nothing when it is empty) and
%   returns a structure with the fields snrNoisy, snrDenoised (in dB),
%   sigma (true noise level), sigmaEstimated, info (the INFO of
%   VANTELDENOISE), and the images clean, noisy, denoised.
%
%   See also DEMO_SEPARATION, VANTELDENOISE, VANTELTHRESHOLDS.
if nargin < 1
  verbose = true;
end
if nargin < 2
  pngFile = fullfile(fileparts(mfilename('fullpath')), '..', 'build', 'demo', 'denoise.png');
end
% Tuned once on this image: 1.5 times the noise level of each band, three
% scales, the default 24 iterations; vantelDenoise takes an image along
% both dimensions by itself.
options = struct('k', 1.5, 'L', 3, 'MaximumIteration', 24);

clean = testImage(256);
sigma = 0.1 * (max(clean(:)) - min(clean(:)));
seedNoise(1);
noisy = clean + sigma * randn(size(clean));

[denoised, info] = vantelDenoise(noisy, options);

result = struct('snrNoisy', snr(clean, noisy), 'snrDenoised', snr(clean, denoised), ...
                'sigma', sigma, 'sigmaEstimated', info.sigma, 'info', info, ...
                'clean', clean, 'noisy', noisy, 'denoised', denoised);
if verbose
  fprintf('Test image 256 x 256, noise sigma %.4f (estimated %.4f)\n', sigma, info.sigma);
  fprintf('Thresholds %.2f x band noise level, L = %d, %d iterations, dimensions %s\n', ...
          options.k, info.L, options.MaximumIteration, mat2str(info.dimensions));
  fprintf('SNR noisy:    %6.2f dB\n', result.snrNoisy);
  fprintf('SNR denoised: %6.2f dB (%+.2f dB)\n', result.snrDenoised, ...
          result.snrDenoised - result.snrNoisy);
  last = numel(info.objective) - 2:numel(info.objective);
  fprintf('Objective after iterations %d to %d: %s (relative change of the last: %.1e)\n', ...
          last(1), last(end), strtrim(sprintf('%.6g ', info.objective(last))), info.relativeChange(end));
end
if ~isempty(pngFile)
  folder = fileparts(pngFile);
  if ~isempty(folder) && exist(folder, 'dir') ~= 7
    mkdir(folder);
  end
  gap = ones(size(clean, 1), 4);
  picture = [clean, gap, noisy, gap, denoised];
  imwrite(min(max(picture, 0), 1), pngFile);
  if verbose
    fprintf('Wrote clean | noisy | denoised to %s\n', pngFile);
  end
end
end

function img = testImage(n)
% Piecewise-smooth shapes with sharp edges on a ramp, values in [0, 1].
[c, r] = meshgrid((0:n - 1) / n, (0:n - 1) / n);
img = 0.25 + 0.2 * c;
img((c - 0.3) .^ 2 + (r - 0.32) .^ 2 < 0.18 ^ 2) = 0.9;
box = abs(c - 0.72) < 0.16 & abs(r - 0.3) < 0.12;
img(box) = 0.55 + 0.3 * sin(4 * pi * r(box));
triangle = r > 0.58 & r < 0.9 & abs(c - 0.3) < (r - 0.58) * 0.8;
img(triangle) = 0.05;
ring = abs(sqrt((c - 0.72) .^ 2 + (r - 0.74) .^ 2) - 0.13) < 0.04;
img(ring) = 1;
img = img + 0.1 * exp(-((c - 0.55) .^ 2 + (r - 0.55) .^ 2) / 0.01);
img = (img - min(img(:))) / (max(img(:)) - min(img(:)));
end

function seedNoise(seed)
if exist('rng') ~= 0 %#ok<EXIST>
  rng(seed);
else
  randn('state', seed); %#ok<RAND>
end
end

function db = snr(clean, estimate)
db = 10 * log10(sum(clean(:) .^ 2) / sum((estimate(:) - clean(:)) .^ 2));
end
