function tests = test_examples()
  % The two examples of `make demo`, run quietly, keep what they promise.
  tests = {
    'demo_denoise: at least 6 dB better than the noisy image', @denoise;
    'demo_denoise: the photograph at its size, at least 6 dB better, and its picture', @denoise_photograph;
    'demo_separation: every source recovered with correlation above 0.95', @separation;
  };
end

function denoise()
  addpath(examples_folder());
  picture = [tempname() '.png'];
  cleanup = onCleanup(@() delete(picture)); %#ok<NASGU>
  text = evalc('r = demo_denoise(false, picture);');
  expect_text(text, '', 'quiet demo_denoise');
  expect_true(all(size(r.clean) >= 256), 'test image %s', mat2str(size(r.clean)));
  range = max(r.clean(:)) - min(r.clean(:));
  expect_true(abs(r.sigma - 0.1 * range) < 1e-12, 'noise sigma %g for range %g', r.sigma, range);
  residual = r.noisy - r.clean;
  expect_true(abs(std(residual(:)) / r.sigma - 1) < 0.02, 'the noise has the level %g', r.sigma);
  expect_true(r.snrDenoised >= r.snrNoisy + 6, 'denoised SNR %.2f dB, noisy %.2f dB', ...
              r.snrDenoised, r.snrNoisy);
  % One call of vantelDenoise, along both dimensions, whose objective the
  % demo prints: 24 values, the last ones still falling.
  expect_true(r.info.status == 0 && isequal(r.info.dimensions, [1 2]) && numel(r.info.objective) == 24 && ...
              all(diff(r.info.objective(end - 2:end)) < 0), 'the demo''s info');
  image = imread(picture);
  expect_true(isequal(size(image), [size(r.clean, 1), 3 * size(r.clean, 2) + 8]), ...
              'picture of clean | noisy | denoised: %s', mat2str(size(image)));
end

function denoise_photograph()
  addpath(examples_folder());
  folder = tempname();
  mkdir(folder);
  cleanup = onCleanup(@() remove_folder(folder)); %#ok<NASGU>
  text = evalc('r = demo_denoise(false, fullfile(folder, ''demo.png''));');
  expect_text(text, '', 'quiet demo_denoise');
  p = r.photograph;
  expect_true(~isempty(p.clean), 'the photograph %s is not installed', p.file);
  expect_true(isequal(size(p.denoised), size(p.clean)) && mod(rows(p.clean), 2) == 1, 'photograph %s', ...
              mat2str(size(p.clean)));
  residual = p.noisy - p.clean;
  expect_true(abs(std(residual(:)) / p.sigma - 1) < 0.02, 'the noise has the level %g', p.sigma);
  expect_true(p.psnrDenoised >= p.psnrNoisy + 6, 'denoised PSNR %.2f dB, noisy %.2f dB', ...
              p.psnrDenoised, p.psnrNoisy);
  image = imread(fullfile(folder, 'demo_photograph.png'));
  expect_true(isequal(size(image), [rows(p.clean), 3 * columns(p.clean) + 8]), ...
              'picture of clean | noisy | denoised: %s', mat2str(size(image)));
end

function separation()
  addpath(examples_folder());
  text = evalc('s = demo_separation(false);');
  expect_text(text, '', 'quiet demo_separation');
  expect_true(all(s.sources(:) >= 0) && all(s.recovered(:) >= 0), 'non-negative sources and result');
  expect_true(size(s.sources, 1) >= 2 && size(s.mixing, 1) >= size(s.sources, 1), 'a few mixed sources');
  expect_true(all(s.correlation > 0.95), 'correlations %s', mat2str(s.correlation, 4));
end

function remove_folder(folder)
  confirm_recursive_rmdir(false, 'local');
  rmdir(folder, 's');
end

function folder = examples_folder()
  folder = fullfile(fileparts(mfilename('fullpath')), '..', '..', 'examples');
end
