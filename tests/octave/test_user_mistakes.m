function tests = test_user_mistakes()
  % What a new user gets wrong on a first try, and what the helpers now
  % answer: an error or a warning with an identifier and a message that
  % says what to do, or a call that does the right thing.
  tests = {
    'each mistake gets its error, warning or right result', @mistakes;
    'the helpers word option refusals as the modules do', @same_wording_as_modules;
  };
end

function mistakes()
  image = kron(magic(4) / 16, ones(16)) + 0.1 * seeded_noise(64, 64);
  column = seeded_noise(4096, 1);
  legall = [-1 2 6 2 -1] * sqrt(2) / 8;      % a biorthogonal low-pass filter
  useDouble = 'convert it with double(x).';
  % what, call, 'error' / 'warning' / 'result', identifier or predicate, message
  cases = {
    'an integer image to denoise', @() vantelDenoise(uint8(255 * image)), 'error', 'vantel:badInput', ...
        ['vantelDenoise: x must be a real, non-sparse double array, not a uint8 array; ' useDouble]
    'a single image for the thresholds', @() vantelThresholds(single(image), 1.5), 'error', 'vantel:badInput', ...
        ['vantelThresholds: x must be a real, non-sparse double array, not a single array; ' useDouble]
    'a refused module call, seen in info.status', @() refused_status(single(image)), 'result', ...
        @(status) status ~= 0, ''
    'a column vector for the thresholds', @() vantelThresholds(column, 1.5), 'error', 'vantel:badSize', ...
        ['vantelThresholds: the size along dimension 2 (1) is not a multiple of 2^L = 8; the largest L ' ...
         'here is 0. x is a column vector: give dimensions 1 to transform along its 4096 samples (they ' ...
         'allow L up to 12).']
    'the levels of a column vector', @() vantelMaxLevel(size(column)), 'warning', 'vantel:columnVector', ...
        ['vantelMaxLevel: a column vector has size 1 along dimension 2, the default, which allows L = 0; ' ...
         'give dimensions 1 to transform along its 4096 samples (they allow L up to 12).']
    'a column vector to denoise', @() denoised_dimensions(column), 'result', @(d) isequal(d, 1), ''
    'an image to denoise', @() denoised_dimensions(image), 'result', @(d) isequal(d, [1 2]), ''
    'the filter [1 1]', @() vantelDenoise(image, struct('qmf', [1 1])), 'warning', ...
        'vantel:filterNotOrthonormal', ''
    'a biorthogonal filter', @() vantelThresholds(image, 1.5, struct('qmf', legall)), 'warning', ...
        'vantel:filterNotOrthonormal', ''
    'a filter by name', @() round_trip_error(image, 'sym4'), 'result', @(e) e < 1e-10, ''
    'a misspelt filter name', @() vantelDenoise(image, struct('qmf', 'sym 4')), 'error', ...
        'vantel:unknownFilter', ''
    'the universal threshold', @() vantelThresholds(image, 'universal', struct('sigma', 1, 'L', 1)), ...
        'result', @(t) abs(max(t(:)) - sqrt(2 * log(64))) < 1e-9, ''
  };
  for i = 1:rows(cases)
    [what, call, kind, expected, message] = cases{i, :};
    switch kind
      case 'error'
        try
          call();
          error('%s: no error', what);
        catch err
          expect_true(strcmp(err.identifier, expected), '%s: identifier "%s"', what, err.identifier);
          expect_true(isempty(message) || strcmp(err.message, message), '%s: message "%s"', what, err.message);
        end
      case 'warning'
        lastwarn('', '');
        evalc('call();');
        [text, id] = lastwarn();
        expect_true(strcmp(id, expected), '%s: warning "%s"', what, id);
        expect_true(isempty(message) || strcmp(text, message), '%s: message "%s"', what, text);
      case 'result'
        evalc('value = call();');
        expect_true(expected(value), '%s: not the right result', what);
    end
  end
end

function same_wording_as_modules()
  % An option refused by both: the helper's message after its name is the
  % module's message after "ERROR: ", but for its first letter and, for
  % qmf, the filter names the helpers take besides vectors.
  x = zeros(8, 32);
  thresholds = zeros(8, 128);
  helpers = {
    'vantelThresholds', @(o) vantelThresholds(x, 1.5, o)
    'vantelDenoise',    @(o) vantelDenoise(x, o)
  };
  options = {
    struct('L', 'a'), struct('L', NaN), struct('isometric', {{1}}), struct('MaximumIteration', 2^40), ...
    struct('L', -1), struct('dimensions', 'ab'), struct('dimensions', []), struct('qmf', {{1}}), 3, struct([])
  };
  for i = 1:numel(options)
    printed = evalc('vantelThresholding(x, thresholds, options{i});');
    expect_true(strncmp(printed, 'ERROR: ', 7) && sum(printed == "\n") == 1, ...
                'option %d: the module printed "%s"', i, printed);
    wanted = strtrim(printed(8:end));
    for h = 1:rows(helpers)
      [name, call] = helpers{h, :};
      if i == 4 && h == 1
        continue;                               % vantelThresholds does not read MaximumIteration
      end
      try
        call(options{i});
        error('option %d: %s raised no error', i, name);
      catch err
        said = strrep(err.message(numel(name) + 3:end), 'a filter name or ', '');
        expect_true(strcmpi(said, wanted), 'option %d, %s: "%s", the module "%s"', i, name, said, wanted);
      end
    end
  end
end

function status = refused_status(x)
  [~, info] = vantelThresholding(x, zeros(size(x, 1), 4 * size(x, 2)));
  status = info.status;
end

function d = denoised_dimensions(x)
  [~, info] = vantelDenoise(x);
  d = info.dimensions;
end

function e = round_trip_error(x, name)
  options = struct('qmf', vantelFilter(name));
  e = max(max(abs(vantel(vantel(x, 1, options), -1, options) - x)));
end

function x = seeded_noise(rows, columns)
  rng(9);
  x = randn(rows, columns);
end
