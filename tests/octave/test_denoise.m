function tests = test_denoise()
  % vantelDenoise: the three calls it stands for, the dimensions it picks,
  % what it returns in info, and what it refuses.
  tests = {
    'the result of the three calls it makes, bit for bit', @same_as_three_calls;
    'a column and a row give the same result, transposed', @column_and_row;
    'dimensions and L that fit the data; a warning when L is lowered', @fitting_dimensions;
    'info: the solver''s fields, then rule, sigma, dimensions, L', @info_fields;
    'at least the SNR of the three-call form on the signals of the user guide and the demo image', @snr_not_worse;
    'refusals raise errors with identifiers', @refusals;
  };
end

function same_as_three_calls()
  % options of vantelDenoise, k or 'universal', options of the modules
  x = noisy_signal(2, 8, 256);
  cases = {
    struct(),                                             1.5,         struct('dimensions', [1 2], 'L', 3)
    struct('k', 2, 'L', 2, 'MaximumIteration', 7),        2,           struct('dimensions', [1 2], 'L', 2, 'MaximumIteration', 7)
    struct('rule', 'universal', 'dimensions', 2),         'universal', struct('dimensions', 2)
    struct('qmf', 'sym4', 'sigma', 0.3, 'dimensions', 2), 1.5,         struct('dimensions', 2, 'qmf', vantelFilter('sym4'), 'sigma', 0.3)
    struct('k', [1 2 3], 'isometric', 1),                 [1 2 3],     struct('dimensions', [1 2], 'isometric', 1)
  };
  for i = 1:rows(cases)
    [options, k, modules] = cases{i, :};
    expected = vantelThresholding(x, vantelThresholds(x, k, modules), modules);
    expect_true(isequal(vantelDenoise(x, options), expected), 'case %d differs from the three calls', i);
  end
end

function column_and_row()
  x = noisy_signal(3, 1, 512);
  for options = {struct(), struct('rule', 'universal', 'L', 4), struct('qmf', 'coif2', 'k', 1)}
    [row, rowInfo] = vantelDenoise(x, options{1});
    [column, columnInfo] = vantelDenoise(x', options{1});
    expect_true(isequal(column, row'), 'the column result is not the row result transposed');
    expect_true(rowInfo.dimensions == 2 && columnInfo.dimensions == 1, 'dimensions %d and %d', ...
                rowInfo.dimensions, columnInfo.dimensions);
    expect_true(rowInfo.sigma == columnInfo.sigma, 'noise levels differ');
  end
end

function fitting_dimensions()
  % size, options, dimensions used, L used, warning expected
  cases = {
    [1 64],      struct(),                   2,      3, false
    [64 1],      struct(),                   1,      3, false
    [1 1 32],    struct(),                   3,      3, false
    [64 64],     struct(),                   [1 2],  3, false
    [48 40],     struct(),                   [1 2],  3, false
    [12 64],     struct(),                   [1 2],  2, true      % 12 = 3 * 2^2
    [16 16 3],   struct(),                   [1 2],  3, false     % a stack of images
    [64 1],      struct('L', 7),             1,      6, true
    [32 32],     struct('L', 1),             [1 2],  1, false
    [16 24],     struct('dimensions', 2),    2,      3, false
  };
  for i = 1:rows(cases)
    [sz, options, dims, L, warns] = cases{i, :};
    x = reshape(noisy_signal(4, 1, prod(sz)), sz);
    lastwarn('', '');
    text = evalc('[y, info] = vantelDenoise(x, options);');
    [~, id] = lastwarn();
    expect_true(isempty(text) ~= warns, 'case %d: console "%s"', i, text);
    expect_true(isequal(info.dimensions, dims) && info.L == L, 'case %d: dimensions %s, L %d', ...
                i, mat2str(info.dimensions), info.L);
    expect_true(strcmp(id, 'vantel:levelReduced') == warns, 'case %d: warning "%s"', i, id);
    expect_true(isequal(size(y), sz) && any(y(:) ~= x(:)), 'case %d: not denoised', i);
  end
  expect_error(@() vantelDenoise(zeros(12, 64), struct('dimensions', [1 2])), 'vantel:badSize', ...
               ['vantelDenoise: the size along dimension 1 (12) is not a multiple of 2^L = 8; the ' ...
                'largest L here is 2 (dimension 1 allows 2, dimension 2 allows 6).']);
end

function info_fields()
  x = noisy_signal(5, 16, 64);
  [y, sinfo] = vantelThresholding(x, vantelThresholds(x, 1.5, struct('dimensions', [1 2])), ...
                                  struct('dimensions', [1 2]));
  [~, info] = vantelDenoise(x);
  solver = fieldnames(sinfo)';
  expect_true(isequal(fieldnames(info)', [solver, {'rule', 'sigma', 'dimensions', 'L'}]), ...
              'fields %s', strjoin(fieldnames(info)', ', '));
  for f = solver
    expect_true(isequal(info.(f{1}), sinfo.(f{1})), 'info.%s is not the solver''s', f{1});
  end
  [~, estimated] = vantelThresholds(x, 1, struct('dimensions', [1 2]));
  expect_true(strcmp(info.rule, 'bands') && info.sigma == estimated && info.L == 3, 'rule, sigma, L');
  [~, info] = vantelDenoise(x, struct('sigma', 0.25, 'rule', 'universal'));
  expect_true(strcmp(info.rule, 'universal') && info.sigma == 0.25, 'a given sigma and rule');
end

function snr_not_worse()
  % The user guide's signals and the demo's image, each with the settings of
  % its three-call form.
  addpath(fullfile(fileparts(mfilename('fullpath')), '..', '..', 'examples'));
  demo = demo_denoise(false, '');
  t = linspace(0, 1, 512);
  rows16 = repmat(double(t > 0.3) + sin(6 * pi * t), 16, 1);
  t = linspace(0, 1, 4096);
  long = double(t > 0.3) + sin(6 * pi * t);
  cases = {
    'guide 16 x 512',  rows16,     0.2, struct('L', 4, 'MaximumIteration', 50)
    'guide 4096',      long,       0.2, struct()
    'demo image',      demo.clean, demo.sigma, struct('dimensions', [1 2], 'L', 3, 'MaximumIteration', 24)
  };
  for i = 1:rows(cases)
    [what, clean, sigma, options] = cases{i, :};
    rng(6);
    noisy = clean + sigma * randn(size(clean));
    threeCalls = vantelThresholding(noisy, vantelThresholds(noisy, 1.5, options), options);
    one = vantelDenoise(noisy, rmfield_if(options, 'dimensions'));
    expect_true(snr(clean, one) >= snr(clean, threeCalls), '%s: %.2f dB, three calls %.2f dB', ...
                what, snr(clean, one), snr(clean, threeCalls));
  end
end

function refusals()
  cases = {
    {uint8(ones(8))},                          'vantel:badInput', ...
        'vantelDenoise: x must be a real, non-sparse double array, not a uint8 array; convert it with double(x).'
    {single(ones(8))},                         'vantel:badInput', ''
    {sparse(ones(8))},                         'vantel:badInput', ...
        'vantelDenoise: x must be a real, non-sparse double array, not a sparse double array; convert it with full(x).'
    {complex(ones(8), 1)},                     'vantel:badInput', ''
    {ones(2, 2, 2, 2, 2)},                     'vantel:badInput', ''
    {5},                                       'vantel:badSize', 'vantelDenoise: x is a scalar; there is nothing to denoise.'
    {zeros(0, 8)},                             'vantel:badSize', 'vantelDenoise: x is empty; there is nothing to denoise.'
    {[1 NaN zeros(1, 6)]},                     'vantel:badInput', ...
        'vantelDenoise: x holds NaN or Inf; give the noise level in options.sigma.'
    {ones(1, 63)},                             'vantel:badSize', ...
        ['vantelDenoise: the size along dimension 2 (63) is odd, which allows no scale; denoising needs ' ...
         'sizes that are multiples of 2^L along the wavelet dimensions.']
    {ones(8), struct('rule', 'hard')},         'vantel:badOption', ...
        'vantelDenoise: option ''rule'' must be ''bands'' or ''universal''.'
    {ones(8), struct('rule', 'universal', 'k', 2)}, 'vantel:badOption', ''
    {ones(8), struct('L', 0)},                 'vantel:badOption', ...
        'vantelDenoise: denoising needs at least one scale (L = 0 leaves nothing to threshold).'
    {ones(8), struct('L', -1)},                'vantel:badOption', ...
        'vantelDenoise: the number of levels, L, must be a non-negative integer.'
    {ones(8), struct('MaximumIteration', 'a')}, 'vantel:badOption', ...
        'vantelDenoise: option ''MaximumIteration'' must be a real number (finite, within the 32-bit integer range).'
    {ones(8), struct('qmf', 'db0')},           'vantel:unknownFilter', ''
    {ones(8), struct('k', -1)},                'vantel:badOption', ...
        'vantelDenoise: option ''k'' must be a non-negative scalar or a vector of one value per scale (L = 3).'
    {ones(8), struct('k', [1 2])},             'vantel:badOption', ''
    {ones(8), struct('k', 'universal')},       'vantel:badOption', ''
    {ones(8), 3},                              'vantel:badOption', ...
        'vantelDenoise: the options argument must be a structure with at least one element.'
    {},                                        'vantel:usage', ''
  };
  for i = 1:rows(cases)
    expect_error(@() vantelDenoise(cases{i, 1}{:}), cases{i, 2}, cases{i, 3});
  end
end

function s = rmfield_if(s, name)
  if isfield(s, name)
    s = rmfield(s, name);
  end
end

function x = noisy_signal(seed, rows, columns)
  rng(seed);
  t = (0:columns - 1) / columns;
  x = repmat(double(t > 0.4) + sin(4 * pi * t), rows, 1) + 0.3 * randn(rows, columns);
end

function db = snr(clean, estimate)
  db = 10 * log10(sum(clean(:) .^ 2) / sum((estimate(:) - clean(:)) .^ 2));
end
