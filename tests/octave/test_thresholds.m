function tests = test_thresholds()
  % vantelThresholds: band noise levels, layout, the noise estimate, refusals.
  tests = {
    'every detail band gets k times sigma times its filter norm', @band_levels;
    'one factor per scale; approximations thresholded on request', @factors_and_approximations;
    'the noise estimate from white noise, in every mode', @noise_estimate;
    'the noise estimate ignores smooth signals and one-directional edges', @noise_estimate_under_signal;
    'the modules accept the result', @accepted_by_modules;
    'a filter name gives the thresholds of its filter; a filter that is not orthonormal warns', @filters;
    'refusals name the function and the cause', @refusals;
  };
end

function band_levels()
  % Filter norms by hand. The default Daubechies-4 filter is orthonormal:
  % every band of the noise normalized transform has norm 1, the isometric
  % transform divides each scale by sqrt(2) per dimension. The filter [1 1]
  % (energy 2) gives at scale j a cascade of j filters of energy 2 each.
  sigma = 0.5;
  k = 2;
  cases = {
    % size     options                                               norm of a detail of scale j
    [4 64],    struct(),                                             @(j) 1
    [4 64],    struct('isometric', 1),                               @(j) 2 ^ (-j / 2)
    [4 64],    struct('qmf', [1 1], 'L', 2),                         @(j) 2 ^ (j / 2)
    [32 32],   struct('dimensions', [1 2]),                          @(j) 1
    [32 16],   struct('dimensions', [1 2], 'isometric', 1, 'L', 2),  @(j) 2 ^ (-j)
    [16 32],   struct('dimensions', [2 1], 'qmf', [1 1], 'L', 2),    @(j) 2 ^ j
    [2 32 3],  struct('dimensions', 2, 'isometric', 1),              @(j) 2 ^ (-j / 2)
  };
  for i = 1:size(cases, 1)
    options = cases{i, 2};
    options.sigma = sigma;
    % The filter [1 1] is not orthonormal: its warning goes to the captured text.
    evalc('[t, s] = vantelThresholds(zeros(cases{i, 1}), k, options);');
    evalc('universal = vantelThresholds(zeros(cases{i, 1}), ''universal'', options);');
    [bands, wxSize] = vantelBands(cases{i, 1}, options);
    % The universal rule is the band rule with k = sqrt(2 log n), n the
    % samples of one slice.
    along = cases{i, 1};
    if isfield(options, 'dimensions')
      along = along(options.dimensions);
    else
      along = along(2:end);
    end
    expect_close(universal, t / k * sqrt(2 * log(prod(along))), 1e-15, sprintf('case %d: universal rule', i));
    expect_true(s == sigma, 'case %d: the given sigma is returned', i);
    expect_true(isequal(size(t), wxSize), 'case %d: size %s', i, mat2str(size(t)));
    for b = 1:numel(bands)
      values = t(bands(b).index{:});
      if strcmp(bands(b).kind, 'detail')
        want = k * sigma * cases{i, 3}(bands(b).scale);
      else
        want = 0;                                % approximations are left free
      end
      expect_true(max(abs(values(:) - want)) < 1e-9 * max(want, 1), ...
                  'case %d: band %d (%s, scale %d)', i, b, bands(b).name, bands(b).scale);
    end
  end
end

function factors_and_approximations()
  % The approximation of the default filter has norm 1 too; the LL quadrant
  % of scale s takes k(s).
  t = vantelThresholds(zeros(2, 64), [1 2 3], struct('sigma', 1, 'thresholdApproximation', 1));
  expect_true(isequal(t(1, [1 65 129 193]), t(2, [64 128 192 256])), 'every slice alike');
  expect_true(max(abs(t(1, [1 65 129 193]) - [3 1 2 3])) < 1e-9, 'factor per scale');
  options = struct('dimensions', [1 2], 'L', 2, 'sigma', 1, 'thresholdApproximation', 1);
  t = vantelThresholds(zeros(8, 8), [5 7], options);
  expect_true(abs(t(1, 1) - 7) < 1e-9 && abs(t(17, 1) - 5) < 1e-9, 'approximation and intermediate LL');
  % With L = 0 there is no detail: zeros, whatever k.
  t = vantelThresholds(zeros(4, 7), 1, struct('L', 0, 'sigma', 1));
  expect_true(isequal(t, zeros(4, 7)), 'L = 0 gives zeros');
  % No slices, but a known level: an empty array of the wavelet size.
  t = vantelThresholds(zeros(0, 8), 1, struct('sigma', 1));
  expect_true(isequal(size(t), [0 32]), 'empty x gives %s', mat2str(size(t)));
end

function noise_estimate()
  % The median absolute deviation of the finest band over that band's
  % filter norm: the isometric mode (norm 1/sqrt(2), or 1/2 along two
  % dimensions) must find the same level.
  noise = white_noise(0.3, 64, 512);
  settings = {struct(), struct('isometric', 1), struct('dimensions', [1 2]), ...
              struct('dimensions', [1 2], 'isometric', 1), struct('qmf', [1 1] / sqrt(2), 'L', 1)};
  for i = 1:numel(settings)
    [t, s] = vantelThresholds(noise, 1, settings{i});
    expect_true(abs(s - 0.3) < 0.015, 'setting %d: %.4f for 0.3', i, s);
    expect_true(isequal(size(t), size(vantel(noise, 1, settings{i}))), 'setting %d: size', i);
  end
end

function noise_estimate_under_signal()
  noise = white_noise(0.3, 64, 512);
  [~, s] = vantelThresholds(noise + repmat(sin((1:512) / 40), 64, 1), 1);
  expect_true(abs(s - 0.3) < 0.015, 'under a smooth signal: %.4f', s);
  % Along two dimensions the HH quadrant is used: stripes constant along the
  % second dimension fill HL at every edge but leave HH to the noise.
  stripes = repmat(sign(sin(((1:64)' + 0.5) * pi / 4)), 1, 512);
  [~, s] = vantelThresholds(noise + stripes, 1, struct('dimensions', [1 2]));
  expect_true(abs(s - 0.3) < 0.015, 'under stripes: %.4f', s);
end

function accepted_by_modules()
  % Shapes of 2 to 4 dimensions, along one and two dimensions.
  cases = {
    [8 64],       struct('dimensions', [1 2], 'L', 2)
    [8 64],       struct('L', 2)
    [8 16 4],     struct('dimensions', 2, 'L', 3)
    [8 16 4],     struct('dimensions', [3 1], 'L', 2)
    [4 8 16 2],   struct('dimensions', 3, 'L', 2)
    [4 8 16 2],   struct('dimensions', [2 3], 'L', 2)
  };
  for i = 1:size(cases, 1)
    sz = cases{i, 1};
    options = cases{i, 2};
    x = reshape(white_noise(1, 1, prod(sz)), sz);
    t = vantelThresholds(x, 1, options);
    text = evalc('y = vantelThresholding(x, t, options);');
    expect_text(text, '', sprintf('vantelThresholding, case %d', i));
    expect_true(isequal(size(y), size(x)) && any(y(:) ~= x(:)), 'vantelThresholding ran, case %d', i);
  end
  x = white_noise(1, 8, 64);
  options = struct('dimensions', [1 2], 'L', 2);
  t = vantelThresholds(x, 1, options);
  text = evalc('s = vantelInversion(x, eye(1), x, t, options);');
  expect_text(text, '', 'vantelInversion');
  expect_true(isequal(size(s), size(x)), 'vantelInversion ran');
end

function refusals()
  cases = {
    @() vantelThresholds(zeros(4, 12), 1), 'vantel:badSize', ...
        'vantelThresholds: the size along dimension 2 (12) is not a multiple of 2^L = 8; the largest L here is 2.'
    @() vantelThresholds(zeros(4, 7), 1, struct('L', 0)), 'vantel:badSize', ...
        ['vantelThresholds: estimating the noise level needs even sizes along the wavelet ' ...
         'dimensions; give it in options.sigma.']
    @() vantelThresholds([1 NaN zeros(1, 6)], 1), 'vantel:badInput', ...
        'vantelThresholds: x holds NaN or Inf; give the noise level in options.sigma.'
    @() vantelThresholds(zeros(0, 8), 1), 'vantel:badInput', ...
        'vantelThresholds: an empty x has no noise to measure; give the noise level in options.sigma.'
    @() vantelThresholds(zeros(4, 8), -1), 'vantel:badInput', ...
        ['vantelThresholds: k must be a non-negative scalar, a vector of one value per scale, ' ...
         'or ''universal''.']
    @() vantelThresholds(zeros(4, 8), 'Universal'), 'vantel:badInput', ''
    @() vantelThresholds(zeros(4, 8), [1 2]), 'vantel:badInput', ''
    @() vantelThresholds(zeros(4, 8), 1, struct('sigma', -1)), 'vantel:badOption', ...
        'vantelThresholds: sigma must be a non-negative scalar.'
    @() vantelThresholds(zeros(4, 8), 1, struct('L', -1)), 'vantel:badOption', ...
        'vantelThresholds: the number of levels, L, must be a non-negative integer.'
    @() vantelThresholds(zeros(8, 8), 1, struct('dimensions', [1 2], 'L', 0, 'sigma', 1)), ...
        'vantel:badOption', 'vantelThresholds: a transform along two dimensions needs L of at least 1.'
    @() vantelThresholds(zeros(8, 8), 1, struct('dimensions', [2 2])), 'vantel:badDimensions', ...
        'vantelThresholds: the wavelet dimensions must be one or two distinct integers from 1 to 4.'
    @() vantelThresholds(zeros(4, 8), 1, 3), 'vantel:badOption', ...
        'vantelThresholds: the options argument must be a structure with at least one element.'
    @() vantelThresholds(complex(zeros(4, 8)), 1), 'vantel:badInput', ''
    @() vantelThresholds(zeros(4, 8)), 'vantel:usage', ''
  };
  for i = 1:size(cases, 1)
    expect_error(cases{i, 1}, cases{i, 2}, cases{i, 3});
  end
end

function filters()
  x = white_noise(0.2, 4, 128);
  for name = {'db1', 'sym6', 'coif2'}
    [byName, s1] = vantelThresholds(x, 1.5, struct('qmf', name{1}, 'isometric', 1));
    [byVector, s2] = vantelThresholds(x, 1.5, struct('qmf', vantelFilter(name{1}), 'isometric', 1));
    expect_true(isequal(byName, byVector) && s1 == s2, '%s: thresholds differ', name{1});
  end
  % filter, warns
  cases = {
    daubechies4(),                  false   % twelve decimals: orthonormal to 1e-12
    [1 1],                          true
    [1 1] / 2,                      true
    vantelFilter('db3') * 1.001,    true
    [-1 2 6 2 -1] * sqrt(2) / 8,    true    % the low-pass filter of a biorthogonal pair
  };
  for i = 1:rows(cases)
    lastwarn('', '');
    evalc('vantelThresholds(x, 1, struct(''qmf'', cases{i, 1}, ''sigma'', 1));');
    [~, id] = lastwarn();
    expect_true(strcmp(id, 'vantel:filterNotOrthonormal') == cases{i, 2}, 'filter %d: warning "%s"', i, id);
  end
end

function x = white_noise(sigma, rows, columns)
  % Seeded, so that the tolerances above hold on every run.
  rng(3);
  x = sigma * randn(rows, columns);
end
