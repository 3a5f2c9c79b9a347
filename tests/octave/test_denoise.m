function tests = test_denoise()
  % vantelDenoise: the three calls its one-pass periodic form stands for,
  % the dimensions it picks, what it returns in info, the mirrored borders,
  % and what it refuses.
  tests = {
    'one pass, periodic: the result of the three calls it makes, bit for bit', @same_as_three_calls;
    'a column and a row give the same result, transposed', @column_and_row;
    'dimensions and L that fit the data; a warning when L is lowered', @fitting_dimensions;
    'info: the solver''s fields, then rule, sigma, dimensions, L', @info_fields;
    'at least the SNR of the three-call form on the signals of the user guide and the demo image', @snr_not_worse;
    'refusals raise errors with identifiers', @refusals;
    'odd and prime sizes and vectors of any length: their size back, finite, denoised', @any_size;
    'an image bright at the top and dark at the bottom keeps its top rows', @top_rows_kept;
    'unknown option fields warn and name the nearest known field', @unknown_options;
    'NaN or Inf: vantel:nonFinite with their count', @non_finite;
    'the same result with and without info, and at any thread count', @same_without_info;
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
    options = one_pass_periodic(options);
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
    options = one_pass_periodic(options);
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
  expect_error(@() vantelDenoise(zeros(12, 64), one_pass_periodic(struct('dimensions', [1 2]))), 'vantel:badSize', ...
               ['vantelDenoise: the size along dimension 1 (12) is not a multiple of 2^L = 8; the ' ...
                'largest L here is 2 (dimension 1 allows 2, dimension 2 allows 6).']);
end

function info_fields()
  x = noisy_signal(5, 16, 64);
  [y, sinfo] = vantelThresholding(x, vantelThresholds(x, 1.5, struct('dimensions', [1 2])), ...
                                  struct('dimensions', [1 2]));
  [~, info] = vantelDenoise(x, one_pass_periodic(struct()));
  solver = fieldnames(sinfo)';
  expect_true(isequal(fieldnames(info)', [solver, {'rule', 'sigma', 'dimensions', 'L'}]), ...
              'fields %s', strjoin(fieldnames(info)', ', '));
  for f = solver
    expect_true(isequal(info.(f{1}), sinfo.(f{1})), 'info.%s is not the solver''s', f{1});
  end
  [~, estimated] = vantelThresholds(x, 1, struct('dimensions', [1 2]));
  expect_true(strcmp(info.rule, 'bands') && info.sigma == estimated && info.L == 3, 'rule, sigma, L');
  [~, info] = vantelDenoise(x, struct('sigma', 0.25, 'rule', 'universal'));
  expect_true(info.L == 2 && isequal(info.dimensions, [1 2]), 'default L %d', info.L);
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
    {ones(1, 63), struct('boundary', 'periodic')}, 'vantel:badSize', ...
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
    {ones(8), struct('k', -1, 'L', 3)},        'vantel:badOption', ...
        'vantelDenoise: option ''k'' must be a non-negative scalar or a vector of one value per scale (L = 3).'
    {ones(8), struct('k', [1 2], 'L', 3)},     'vantel:badOption', ''
    {ones(8), struct('k', 'universal')},       'vantel:badOption', ''
    {ones(8), struct('boundary', 'mirror')},   'vantel:badOption', ...
        'vantelDenoise: option ''boundary'' must be ''symmetric'' or ''periodic''.'
    {ones(8), struct('passes', 3)},            'vantel:badOption', 'vantelDenoise: option ''passes'' must be 1 or 2.'
    {ones(8), 3},                              'vantel:badOption', ...
        'vantelDenoise: the options argument must be a structure with at least one element.'
    {},                                        'vantel:usage', ''
  };
  for i = 1:rows(cases)
    expect_error(@() vantelDenoise(cases{i, 1}{:}), cases{i, 2}, cases{i, 3});
  end
end

function any_size()
  % sizes with odd, prime and tiny extents; the noise 0.3 on a step and a sine
  sizes = {[37 53], [31 8], [1 97], [101 1], [1 5], [2 3], [17 19 2]};
  for i = 1:numel(sizes)
    sz = sizes{i};
    [clean, noisy] = noisy_pair(7, sz);
    [y, info] = vantelDenoise(noisy);
    expect_true(isequal(size(y), size(noisy)) && all(isfinite(y(:))), 'size %s: result %s', ...
                mat2str(sz), mat2str(size(y)));
    if numel(noisy) >= 97
      expect_true(norm(y(:) - clean(:)) < 0.8 * norm(noisy(:) - clean(:)), 'size %s: not denoised', mat2str(sz));
    end
    expect_true(info.status == 0, 'size %s: status %d', mat2str(sz), info.status);
  end
end

function top_rows_kept()
  % Bright above, dark below, some texture; the periodic boundary would
  % pull the dark bottom rows into the top ones.
  [c, r] = meshgrid(1:256, 1:90);
  clean = 130 + 70 * tanh((45 - r) / 6) + 20 * sin(c / 5) .* cos(r / 7);
  rng(8);
  noisy = clean + 20 * randn(size(clean));
  y = vantelDenoise(noisy);
  whole = psnr255(clean, y);
  top = psnr255(clean(1:8, :), y(1:8, :));
  expect_true(abs(top - whole) <= 1, 'top 8 rows %.2f dB, whole image %.2f dB', top, whole);
  expect_true(whole > psnr255(clean, noisy) + 4, 'denoised %.2f dB, noisy %.2f dB', whole, psnr255(clean, noisy));
  % The same image wrapped: its top rows lose what the mirror keeps.
  wrapped = vantelDenoise(noisy(1:88, :), struct('boundary', 'periodic'));
  expect_true(psnr255(clean(1:8, :), wrapped(1:8, :)) < top - 1, 'periodic top rows %.2f dB', ...
              psnr255(clean(1:8, :), wrapped(1:8, :)));
end

function unknown_options()
  x = noisy_signal(9, 1, 64);
  % field, nearest known field
  cases = {'wavelet', 'qmf'; 'level', 'L'; 'Levels', 'L'; 'sigam', 'sigma'; 'boundry', 'boundary'; ...
           'maxIter', 'MaximumIteration'};
  for i = 1:rows(cases)
    lastwarn('', '');
    options = struct(cases{i, 1}, 3);
    text = evalc('y = vantelDenoise(x, options);');
    [message, id] = lastwarn();
    expect_true(strcmp(id, 'vantel:unknownOption'), '%s: warning "%s"', cases{i, 1}, id);
    expect_text(message, sprintf('vantelDenoise: options has no field ''%s'' (ignored); did you mean ''%s''?', ...
                                 cases{i, :}), cases{i, 1});
    expect_true(~isempty(strfind(text, message)) && isequal(y, vantelDenoise(x)), '%s: not ignored', cases{i, 1});
  end
  lastwarn('', '');
  vantelDenoise(x, struct('qmf', 'db2', 'L', 2, 'boundary', 'periodic', 'passes', 1, 'threads', 1));
  expect_true(isempty(lastwarn()), 'a known field warned: %s', lastwarn());
  % The helpers that take the modules' options: their fields, and these.
  calls = {'vantelThresholds', @(o) vantelThresholds(x, 1, o); 'vantelBands', @(o) vantelBands(size(x), o)};
  for i = 1:rows(calls)
    lastwarn('', '');
    evalc('calls{i, 2}(struct(''wavelet'', ''db2'', ''MaximumIteration'', 5, ''verbose'', 0));');
    expect_text(lastwarn(), sprintf('%s: options has no field ''wavelet'' (ignored); did you mean ''qmf''?', ...
                                    calls{i, 1}), calls{i, 1});
  end
end

function non_finite()
  cases = {[1 NaN zeros(1, 6)], 1; [Inf -Inf NaN 0], 3; [ones(8), NaN(8)], 64};
  for i = 1:rows(cases)
    [x, count] = cases{i, :};
    for options = {struct(), struct('sigma', 0.1)}
      expect_error(@() vantelDenoise(x, options{1}), 'vantel:nonFinite', ...
                   sprintf('vantelDenoise: x holds %d NaN or Inf value(s); replace or remove them before denoising.', ...
                           count));
    end
  end
end

function same_without_info()
  [~, x] = noisy_pair(10, [45 70]);
  for options = {struct(), struct('passes', 1), struct('L', 3, 'rule', 'universal'), struct('qmf', 'sym4')}
    [withInfo, info] = vantelDenoise(x, options{1});
    expect_true(isequal(withInfo, vantelDenoise(x, options{1})), 'with info and without differ');
    for threads = [1 4]
      o = options{1};
      o.threads = threads;
      expect_true(isequal(withInfo, vantelDenoise(x, o)), '%d threads differ', threads);
    end
    expect_true(numel(info.objective) == info.iterations, 'info of the last pass');
  end
end

function [clean, noisy] = noisy_pair(seed, sz)
  rng(seed);
  n = prod(sz);
  t = (0:n - 1) / n;
  clean = reshape(double(t > 0.4) + sin(4 * pi * t), sz);
  if sum(sz > 1) > 1
    [c, r] = meshgrid(1:sz(2), 1:sz(1));
    clean = repmat(double(r > sz(1) / 2) + sin(c / 4), [1 1 sz(3:end)]);
  end
  noisy = clean + 0.3 * randn(sz);
end

function p = psnr255(clean, estimate)
  p = 10 * log10(255 ^ 2 / mean((estimate(:) - clean(:)) .^ 2));
end

function options = one_pass_periodic(options)
  % The form of one call of vantelThresholding without extension, at the
  % three scales of the modules where no L is given.
  options.boundary = 'periodic';
  options.passes = 1;
  if ~isfield(options, 'L')
    options.L = 3;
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
