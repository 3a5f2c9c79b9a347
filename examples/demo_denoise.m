function result = demo_denoise(verbose, pngFile)
%DEMO_DENOISE  Denoising of a built-in test image and of a photograph with VANTELDENOISE.
%   DEMO_DENOISE builds a 256 x 256 piecewise-smooth test image (a ramp,
%   discs, a ring, a triangle, a smooth bump; values from 0 to 1), adds
%   Gaussian noise of standard deviation 0.1 times the image's range
%   (seeded, so every run is the same) and denoises it in one call of
%   VANTELDENOISE at its defaults (the noise level estimated from the
%   image, mirrored borders, two passes of VANTELTHRESHOLDING along both
%   dimensions), with 24 iterations in the last pass. It prints the
%   signal-to-noise ratios and the objective of the last iterations, and
%   writes clean | noisy | denoised side by side to build/demo/denoise.png.
%   Then the same for a photograph: scikit-image's coins (303 x 384, grey,
%   0..255; from python3-skimage's data folder), with seeded noise of
%   standard deviation 20, not clipped, denoised at the defaults; it
%   prints the PSNR (peak 255) before and after and writes clean | noisy
%   | denoised to denoise_photograph.png beside the first picture.
%   RESULT = DEMO_DENOISE(VERBOSE, PNGFILE) prints nothing when VERBOSE is
%   false, writes the picture to PNGFILE (nothing when it is empty) and
%   returns a structure with the fields snrNoisy, snrDenoised (in dB),
%   sigma (true noise level), sigmaEstimated, info (the INFO of
%   VANTELDENOISE), and the images clean, noisy, denoised; and photograph,
%   a structure with the fields file, sigma, psnrNoisy, psnrDenoised (in
%   dB) and the images clean, noisy, denoised (empty when the photograph
%   is not installed; the demo then says so).
%
%   See also DEMO_SEPARATION, VANTELDENOISE, VANTELTHRESHOLDS.
if nargin < 1
  verbose = true;
end
if nargin < 2
  pngFile = fullfile(fileparts(mfilename('fullpath')), '..', 'build', 'demo', 'denoise.png');
end
% The defaults of vantelDenoise; 24 iterations in the last pass, so that
% the printed objective shows its last steps. vantelDenoise takes an image
% along both dimensions by itself.
options = struct('MaximumIteration', 24);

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
  fprintf('Defaults of vantelDenoise, L = %d, %d iterations in the last pass, dimensions %s\n', ...
          info.L, options.MaximumIteration, mat2str(info.dimensions));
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
result.photograph = photograph(verbose, pngFile);
end

function p = photograph(verbose, pngFile)
% A real photograph: odd height, borders unlike each other.
file = '/usr/lib/python3/dist-packages/skimage/data/coins.png';
p = struct('file', file, 'sigma', 20, 'psnrNoisy', [], 'psnrDenoised', [], ...
           'clean', [], 'noisy', [], 'denoised', []);
if exist(file, 'file') ~= 2
  if verbose
    fprintf('\nNo photograph: %s is not installed (scripts/install-deps.sh installs it).\n', file);
  end
  return;
end
clean = double(imread(file));
if ndims(clean) == 3
  clean = 0.2125 * clean(:, :, 1) + 0.7154 * clean(:, :, 2) + 0.0721 * clean(:, :, 3);
end
seedNoise(2);
noisy = clean + p.sigma * randn(size(clean));
denoised = vantelDenoise(noisy);
p.clean = clean;
p.noisy = noisy;
p.denoised = denoised;
p.psnrNoisy = psnr255(clean, noisy);
p.psnrDenoised = psnr255(clean, denoised);
if verbose
  fprintf('\nPhotograph %s, %d x %d, noise sigma %g (0..255), defaults of vantelDenoise\n', ...
          file, rows(clean), columns(clean), p.sigma);
  fprintf('PSNR noisy:    %6.2f dB\n', p.psnrNoisy);
  fprintf('PSNR denoised: %6.2f dB (%+.2f dB)\n', p.psnrDenoised, p.psnrDenoised - p.psnrNoisy);
end
if ~isempty(pngFile)
  [folder, name] = fileparts(pngFile);
  photoFile = fullfile(folder, [name '_photograph.png']);
  gap = 255 * ones(rows(clean), 4);
  imwrite(uint8(min(max([clean, gap, noisy, gap, denoised], 0), 255)), photoFile);
  if verbose
    fprintf('Wrote clean | noisy | denoised to %s\n', photoFile);
  end
end
end

function db = psnr255(clean, estimate)
db = 10 * log10(255 ^ 2 / mean((estimate(:) - clean(:)) .^ 2));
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
