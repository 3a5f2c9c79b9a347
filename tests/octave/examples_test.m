function examples_test()
%EXAMPLES_TEST  The two examples, run quietly, meet what they promise.
here = fileparts(mfilename('fullpath'));
addpath(fullfile(here, '..', '..', 'examples'));
picture = [tempname() '.png'];
cleanup = onCleanup(@() removeFile(picture)); %#ok<NASGU>

% Denoising: noise of 0.1 times the range of a test image of 256 x 256 or
% more; the result at least 6 dB better than the noisy image.
text = evalc('r = demo_denoise(false, picture);');
check(isempty(text), 'demo_denoise prints nothing when quiet');
check(all(size(r.clean) >= 256), 'test image of 256 x 256 or more');
range = max(r.clean(:)) - min(r.clean(:));
check(abs(r.sigma - 0.1 * range) < 1e-12, 'noise sigma is 0.1 of the range');
residual = r.noisy - r.clean;
check(abs(std(residual(:)) / r.sigma - 1) < 0.02, 'the noise has that level');
check(r.snrDenoised >= r.snrNoisy + 6, ...
      sprintf('denoised SNR %.2f dB is not 6 dB above %.2f dB', r.snrDenoised, r.snrNoisy));
image = imread(picture);
check(isequal(size(image), [size(r.clean, 1), 3 * size(r.clean, 2) + 8]), ...
      'picture shows clean | noisy | denoised');

% Separation: every non-negative source recovered with correlation > 0.95.
text = evalc('s = demo_separation(false);');
check(isempty(text), 'demo_separation prints nothing when quiet');
check(all(s.sources(:) >= 0) && all(s.recovered(:) >= 0), 'sources and result are non-negative');
check(size(s.sources, 1) >= 2 && size(s.mixing, 1) >= size(s.sources, 1), 'a few sources, mixed');
check(all(s.correlation > 0.95), sprintf('correlations %s', mat2str(s.correlation, 4)));
end

function removeFile(name)
if exist(name, 'file') == 2
  delete(name);
end
end

function check(ok, what)
if ~ok
  error('test:failed', 'failed: %s', what);
end
end
