function thresholds_test()
%THRESHOLDS_TEST  vantelThresholds: band noise levels, layout, noise estimate, refusals.

% Band filter norms, worked out by hand. Default Daubechies-4 (orthonormal):
% every band of the noise normalized transform has norm 1; the isometric
% transform divides each scale by sqrt(2) per dimension. The filter [1 1]
% (norm sqrt(2)) gives at scale j the cascade of j filters of energy 2.
sigma = 0.5;
k = 2;
cases = {
  % size      options                                  norm of a detail of scale j
  [4 64],     struct(),                                @(j) 1
  [4 64],     struct('isometric', 1),                  @(j) 2 ^ (-j / 2)
  [4 64],     struct('qmf', [1 1], 'L', 2),            @(j) 2 ^ (j / 2)
  [32 32],    struct('dimensions', [1 2]),             @(j) 1
  [32 16],    struct('dimensions', [1 2], 'isometric', 1, 'L', 2),  @(j) 2 ^ (-j)
  [16 32],    struct('dimensions', [2 1], 'qmf', [1 1], 'L', 2),    @(j) 2 ^ j
  [2 32 3],   struct('dimensions', 2, 'isometric', 1),  @(j) 2 ^ (-j / 2)
};
for i = 1:size(cases, 1)
  options = cases{i, 2};
  options.sigma = sigma;
  [t, s] = vantelThresholds(zeros(cases{i, 1}), k, options);
  [bands, wxSize] = vantelBands(cases{i, 1}, options);
  check(s == sigma, sprintf('case %d: the given sigma is returned', i));
  check(isequal(size(t), wxSize), sprintf('case %d: size', i));
  for b = 1:numel(bands)
    values = t(bands(b).index{:});
    if strcmp(bands(b).kind, 'detail')
      want = k * sigma * cases{i, 3}(bands(b).scale);
    else
      want = 0;                               % approximations are left free
    end
    check(max(abs(values(:) - want)) < 1e-9 * max(want, 1), ...
          sprintf('case %d: band %d (%s, scale %d)', i, b, bands(b).name, bands(b).scale));
  end
end

% One factor per scale, and thresholded approximations: the approximation
% of the default filter has norm 1 too, the LL quadrant of scale s takes k(s).
t = vantelThresholds(zeros(2, 64), [1 2 3], struct('sigma', 1, 'thresholdApproximation', 1));
check(isequal(t(1, [1 65 129 193]), t(2, [64 128 192 256])), 'every slice alike');
check(max(abs(t(1, [1 65 129 193]) - [3 1 2 3])) < 1e-9, 'factor per scale');
options = struct('dimensions', [1 2], 'L', 2, 'sigma', 1, 'thresholdApproximation', 1);
t = vantelThresholds(zeros(8, 8), [5 7], options);
check(abs(t(1, 1) - 7) < 1e-9 && abs(t(17, 1) - 5) < 1e-9, 'approximation and intermediate LL');

% The estimate from white noise: the median absolute deviation of the
% finest band, over the band's filter norm, so the isometric mode (norm
% 1/sqrt(2), or 1/2 along two dimensions) must give the same level.
seed(3);
noise = 0.3 * randn(64, 512);
settings = {struct(), struct('isometric', 1), struct('dimensions', [1 2]), ...
            struct('dimensions', [1 2], 'isometric', 1), struct('qmf', [1 1] / sqrt(2), 'L', 1)};
for i = 1:numel(settings)
  [t, s] = vantelThresholds(noise, 1, settings{i});
  check(abs(s - 0.3) < 0.015, sprintf('estimate %d: %.4f for 0.3', i, s));
  check(isequal(size(t), size(vantel(noise, 1, settings{i}))), sprintf('estimate %d: size', i));
end
% A smooth signal adds little to the finest band.
[~, s] = vantelThresholds(noise + repmat(sin((1:512) / 40), 64, 1), 1);
check(abs(s - 0.3) < 0.015, sprintf('estimate under a smooth signal: %.4f', s));
% Along two dimensions the HH quadrant is used: stripes constant along the
% second dimension fill HL at every edge but leave HH to the noise.
stripes = repmat(sign(sin(((1:64)' + 0.5) * pi / 4)), 1, 512);
[~, s] = vantelThresholds(noise + stripes, 1, struct('dimensions', [1 2]));
check(abs(s - 0.3) < 0.015, sprintf('estimate under stripes: %.4f', s));

% The modules take the result as it is.
x = noise(1:8, 1:64);
options = struct('dimensions', [1 2], 'L', 2);
t = vantelThresholds(x, 1, options);
text = evalc('y = vantelThresholding(x, t, options);');
check(isempty(text) && isequal(size(y), size(x)) && any(y(:) ~= 0), 'accepted by vantelThresholding');
text = evalc('s = vantelInversion(x, eye(1), x, t, options);');
check(isempty(text) && isequal(size(s), size(x)), 'accepted by vantelInversion');

% Refusals: call, identifier, message (empty: not compared).
refusals = {
  @() vantelThresholds(zeros(4, 12), 1), 'vantel:badSize', ...
      'vantelThresholds: the size along dimension 2 (12) is not a multiple of 2^L = 8; the largest L here is 2.'
  @() vantelThresholds(zeros(4, 7), 1, struct('L', 0)), 'vantel:badSize', ...
      ['vantelThresholds: estimating the noise level needs even sizes along the wavelet ' ...
       'dimensions; give it in options.sigma.']
  @() vantelThresholds([1 NaN zeros(1, 6)], 1), 'vantel:badInput', ...
      'vantelThresholds: x holds NaN or Inf; give the noise level in options.sigma.'
  @() vantelThresholds(zeros(4, 8), -1), 'vantel:badInput', ...
      'vantelThresholds: k must be a non-negative scalar or a vector of one value per scale.'
  @() vantelThresholds(zeros(4, 8), [1 2]), 'vantel:badInput', ''
  @() vantelThresholds(zeros(4, 8), 1, struct('sigma', -1)), 'vantel:badOption', ...
      'vantelThresholds: sigma must be a non-negative scalar.'
  @() vantelThresholds(zeros(4, 8), 1, struct('L', -1)), 'vantel:badOption', ...
      'vantelThresholds: the number of scales L must be non-negative.'
  @() vantelThresholds(zeros(8, 8), 1, struct('dimensions', [1 2], 'L', 0, 'sigma', 1)), ...
      'vantel:badOption', 'vantelThresholds: a transform along two dimensions needs L of at least 1.'
  @() vantelThresholds(zeros(8, 8), 1, struct('dimensions', [2 2])), 'vantel:badDimensions', ...
      'vantelThresholds: the wavelet dimensions must be one or two distinct integers from 1 to 4.'
  @() vantelThresholds(zeros(4, 8), 1, 3), 'vantel:badOption', ...
      'vantelThresholds: the options must be a scalar structure.'
  @() vantelThresholds(complex(zeros(4, 8)), 1), 'vantel:badInput', ''
  @() vantelThresholds(zeros(4, 8)), 'vantel:usage', ''
};
for i = 1:size(refusals, 1)
  expectError(refusals{i, 1}, refusals{i, 2}, refusals{i, 3});
end
% With L = 0 there is no detail: zeros, whatever k.
t = vantelThresholds(zeros(4, 7), 1, struct('L', 0, 'sigma', 1));
check(isequal(t, zeros(4, 7)), 'L = 0 gives zeros');
end

function seed(s)
if exist('rng') ~= 0 %#ok<EXIST>
  rng(s);
else
  randn('state', s); %#ok<RAND>
end
end

function check(ok, what)
if ~ok
  error('test:failed', 'failed: %s', what);
end
end

function expectError(f, identifier, message)
try
  f();
catch err
  check(strcmp(err.identifier, identifier), sprintf('identifier %s, wanted %s', err.identifier, identifier));
  check(isempty(message) || strcmp(err.message, message), sprintf('message "%s"', err.message));
  return;
end
error('test:failed', 'failed: no error, wanted %s', identifier);
end
