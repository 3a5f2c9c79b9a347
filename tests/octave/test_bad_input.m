function tests = test_bad_input()
  % Every kind of bad input, fed to each of the three modules: the exact
  % console text, and the output that shows that nothing ran (zeros, S0 for
  % the inversion, an empty array where the module has no size to give).
  % The same table runs under valgrind (make test-valgrind).
  tests = {
    'arrays that are not real full doubles, in every argument', @array_classes;
    'arrays of more than four dimensions, in every argument', @five_dimensions;
    'an extent 0 along a transform dimension', @empty_transform_dimension;
    'an extent 0 along another dimension keeps its defined answer', @empty_other_dimension;
    'directions that are no usable number', @directions;
    'option arguments that are not one structure', @option_arguments;
    'integer option fields that are no usable number', @integer_fields;
    'a negative thread count', @negative_threads;
    'dimension lists and filters that are no usable vector', @vector_fields;
    'what the option rules define stays as it is', @defined_option_rules;
    'sizes beyond the int range are refused before allocating', @too_large;
    'sizes that do not fit together, and what the solvers cannot serve', @unservable;
    'NaN and Inf in the data are data', @non_finite_data;
  };
end

% --- The three modules on a sound call, and what each returns when refused.

function c = sound_call(module)
  switch module
    case 'vantel'
      c.args = {reshape(1:256, 8, 32), 1};
      c.names = {'x'};
    case 'vantelThresholding'
      c.args = {reshape(1:256, 8, 32) / 64, 0.1 * ones(8, 128)};
      c.names = {'x', 'thresholds'};
    case 'vantelInversion'
      c.args = {reshape(1:64, 2, 32) / 16, [1 0.1; 0.1 1], reshape(64:-1:1, 2, 32) / 16, 0.1 * ones(2, 128)};
      c.names = {'S0', 'AtA', 'AtY', 'thresholds'};
  end
end

function modules = all_modules()
  modules = {'vantel', 'vantelThresholding', 'vantelInversion'};
end

% The output of a call whose error flag is up: refusedFirst when the first
% argument itself was refused at bridging.
function y = refused_output(module, args, refusedFirst)
  if refusedFirst
    y = zeros(0, 0);
    return;
  end
  switch module
    case 'vantel'
      y = zeros(0, 0);  % nothing sized: every extent 0
    case 'vantelThresholding'
      y = zeros(size(args{1}));
    case 'vantelInversion'
      y = args{1};
  end
end

function check(module, args, expected, y_expected, what)
  f = str2func(module);
  out = evalc('y = f(args{:});');
  expect_text(out, expected, sprintf('%s, %s', module, what));
  expect_true(isequal(size(y), size(y_expected)), '%s, %s: size %s, expected %s', module, what, ...
              mat2str(size(y)), mat2str(size(y_expected)));
  expect_true(isequaln(y, y_expected), '%s, %s: the output shows a computation', module, what);
  % Asked for info, the call prints the same, returns the same, and info
  % tells what it printed and whether it computed.
  out_info = evalc('[y_info, info] = f(args{:});');
  expect_text(out_info, out, sprintf('%s, %s, with info', module, what));
  expect_true(isequaln(y_info, y) && isequal(class(y_info), class(y)), '%s, %s: another output with info', ...
              module, what);
  expect_text(info.message, out, sprintf('%s, %s: info.message', module, what));
  expect_true((info.status ~= 0) == ~isempty(out), '%s, %s: info.status %d after "%s"', module, what, ...
              info.status, out);
end

% What follows the bridging message of an argument: the thresholds check of
% a refused thresholds array, the size check of a refused AtA or AtY.
function text = follow_up(module, name)
  text = '';
  if strcmp(name, 'thresholds')
    text = "ERROR: thresholds matrix must be of wavelet size.\n";
  elseif any(strcmp(name, {'AtA', 'AtY'}))
    text = "ERROR: Incompatible sizes between S0, AtA and AtY\n";
  end
end

% --- The rows.

function array_classes()
  kinds = {
    'single', @(a) single(a);
    'int8', @(a) int8(a);
    'uint8', @(a) uint8(a);
    'int16', @(a) int16(a);
    'uint16', @(a) uint16(a);
    'int32', @(a) int32(a);
    'uint32', @(a) uint32(a);
    'int64', @(a) int64(a);
    'uint64', @(a) uint64(a);
    'logical', @(a) a ~= 0;
    'char', @(a) repmat('a', size(a));
    'cell', @(a) num2cell(a);
    'struct', @(a) struct('values', a);
    'function handle', @(a) @sin;
    'sparse', @(a) sparse(a);
    'complex', @(a) complex(a, 1);
    'complex with zero imaginary part', @(a) complex(a, 0);
  };
  for m = all_modules()
    module = m{1};
    c = sound_call(module);
    for p = 1:numel(c.names)
      for k = 1:rows(kinds)
        args = c.args;
        args{p} = kinds{k, 2}(args{p});
        expected = [sprintf("ERROR: %s must be a real, non-sparse double array.\n", c.names{p}) ...
                    follow_up(module, c.names{p})];
        check(module, args, expected, refused_output(module, c.args, p == 1), [c.names{p} ' ' kinds{k, 1}]);
      end
    end
  end
end

function five_dimensions()
  for m = all_modules()
    module = m{1};
    c = sound_call(module);
    for p = 1:numel(c.names)
      args = c.args;
      args{p} = repmat(args{p}, [1 1 1 1 2]);
      expected = ["ERROR: only data up to 4 dimensions are supported.\n" follow_up(module, c.names{p})];
      check(module, args, expected, refused_output(module, c.args, p == 1), [c.names{p} ' of five dimensions']);
    end
  end
  % A dimension list does not change it: the refused view is never sized.
  check('vantel', {ones(2, 2, 2, 2, 2), 1, struct('dimensions', [1 2])}, ...
        "ERROR: only data up to 4 dimensions are supported.\n", zeros(0, 0), 'with a dimension list');
end

function empty_transform_dimension()
  message = "ERROR: dimension 2 is empty and cannot be transformed.\n";
  check('vantel', {zeros(8, 0), 1}, message, zeros(0, 0), 'forward');
  check('vantel', {zeros(8, 0), -1}, message, zeros(0, 0), 'backward');
  check('vantel', {zeros(0, 8), 1, struct('dimensions', 1)}, ...
        "ERROR: dimension 1 is empty and cannot be transformed.\n", zeros(0, 0), 'the first dimension');
  check('vantelThresholding', {zeros(8, 0), zeros(8, 0)}, message, zeros(8, 0), 'x 8x0');
  check('vantelInversion', {zeros(2, 0), zeros(0, 0), zeros(2, 0), zeros(2, 0)}, message, zeros(2, 0), 'S0 2x0');
  check('vantel', {zeros(8, 16, 0), 1, struct('dimensions', [2 3])}, ...
        "ERROR: dimension 3 is empty and cannot be transformed.\n", zeros(0, 0, 0), 'the second of two');
end

function empty_other_dimension()
  unsized = 'C CODE ERROR: Sizes must be initialized before using wavelets';
  thresholds = "ERROR: thresholds matrix must be of wavelet size.\n";
  check('vantel', {zeros(0, 8), 1}, unsized, zeros(0, 32), 'forward');
  check('vantel', {zeros(0, 32), -1}, unsized, zeros(0, 8), 'backward');
  check('vantelThresholding', {zeros(0, 8), zeros(0, 32)}, [unsized thresholds], zeros(0, 8), 'x 0x8');
  check('vantelInversion', {zeros(0, 8), zeros(0, 0), zeros(0, 8), zeros(0, 32)}, [unsized thresholds], ...
        zeros(0, 8), 'S0 0x8');
end

function directions()
  message = "ERROR: The directions must be 1 for forward and -1 for backward.\n";
  x = reshape(1:256, 8, 32);
  % An unusable value counts as 0, which sizes backward: 8 x 8 zeros.
  unusable = {[], zeros(1, 0), NaN, Inf, -Inf, single(NaN), 'a', {1}, struct('d', 1), 1i, complex(1, 0), ...
              3e9, -3e9, 2^31, uint64(2^40), @sin, sparse(1)};
  for k = 1:numel(unusable)
    check('vantel', {x, unusable{k}}, message, zeros(8, 8), sprintf('direction %d of the unusable', k));
  end
  check('vantel', {x, 2}, message, zeros(8, 128), 'direction 2');
  check('vantel', {x, int8(-2)}, message, zeros(8, 8), 'direction int8(-2)');
  check('vantel', {x, 0.99}, message, zeros(8, 8), 'direction 0.99');
end

function option_arguments()
  message = "ERROR: the options argument must be a structure with at least one element.\n";
  values = {[], 3, 'abc', true, {struct('L', 1)}, struct([]), @sin};
  for m = all_modules()
    module = m{1};
    c = sound_call(module);
    for k = 1:numel(values)
      check(module, [c.args values(k)], message, refused_output(module, c.args, false), ...
            sprintf('options %d (%s)', k, class(values{k})));
    end
  end
end

function values = unusable_numbers()
  values = {[], zeros(1, 0), 'a', {1}, struct('a', 1), 1i, complex(1, 0), NaN, Inf, -Inf, 3e9, -3e9, ...
            2^31, -2^31 - 1, uint64(2^40), @sin, sparse(1)};
end

function integer_fields()
  fields.vantel = {'verbose', 'L', 'isometric', 'threads'};
  fields.vantelThresholding = [fields.vantel {'MaximumIteration'}];
  fields.vantelInversion = [fields.vantelThresholding {'nonNegative'}];
  values = unusable_numbers();
  for m = all_modules()
    module = m{1};
    c = sound_call(module);
    for f = fields.(module)
      for k = 1:numel(values)
        options = struct(f{1}, values(k));
        expected = sprintf("ERROR: option '%s' must be a real number (finite, within the 32-bit integer range).\n", f{1});
        check(module, [c.args {options}], expected, refused_output(module, c.args, false), ...
              sprintf('%s value %d', f{1}, k));
      end
    end
  end
end

function negative_threads()
  expected = "ERROR: option 'threads' must be a non-negative integer (0: the default count).\n";
  for m = all_modules()
    module = m{1};
    c = sound_call(module);
    for value = [-1, -2.5, -2^31]
      check(module, [c.args {struct('threads', value)}], expected, refused_output(module, c.args, false), ...
            sprintf('threads %g', value));
    end
  end
end

function vector_fields()
  dimensions = "ERROR: option 'dimensions' must be a non-empty vector of real, finite dimension numbers.\n";
  qmf = "ERROR: option 'qmf' must be a non-empty, real, non-sparse double vector.\n";
  badDimensions = {[], zeros(1, 0), NaN, Inf, [2 NaN], [1 -Inf], 3e9, -3e9, -2^31, 'ab', {2}, 2i, ...
                   sparse(2), @sin, struct('d', 2)};
  badQmf = {[], zeros(0, 1), single([1 1]), int8([1 1]), true(1, 2), 'ab', {1}, [1 1] + 1i, sparse([1 1]), ...
            @sin, struct('h', [1 1])};
  for m = all_modules()
    module = m{1};
    c = sound_call(module);
    y = refused_output(module, c.args, false);
    for k = 1:numel(badDimensions)
      check(module, [c.args {struct('dimensions', badDimensions(k))}], dimensions, y, sprintf('dimensions %d', k));
    end
    for k = 1:numel(badQmf)
      check(module, [c.args {struct('qmf', badQmf(k))}], qmf, y, sprintf('qmf %d', k));
    end
  end
end

function defined_option_rules()
  x = reshape(1:256, 8, 32);
  y = vantel(x, 1, struct('L', 2));
  check('vantel', {x, 1, struct('L', 2.7)}, '', y, 'L 2.7 is 2');
  check('vantel', {x, 1, struct('dimensions', 2.9)}, '', vantel(x, 1), 'dimensions 2.9 is dimension 2');
  check('vantel', {x, 1, struct('dimensions', 5)}, ...
        "ERROR: Wavelets can only be performed on dimensions 1 to 4.\n", zeros(0, 0), 'dimension 5');
  check('vantel', {x, 1, struct('dimensions', [2 2])}, ...
        "ERROR: cannot perform more one wavelet transform on dimension 2.\n", zeros(0, 0), 'dimension 2 twice');
  check('vantel', {x, 1, struct('dimensions', 2^31 - 1)}, ...
        "ERROR: Wavelets can only be performed on dimensions 1 to 4.\n", zeros(0, 0), 'the largest dimension');
  % A filter of 40 taps on slices of 32 wraps around.
  h = [0.5 0.5 zeros(1, 38)];
  out = evalc('w = vantel(x, 1, struct(''qmf'', h));');
  expect_text(out, '', 'a filter longer than a slice');
  expect_true(isequal(size(w), [8 128]) && all(isfinite(w(:))), 'a filter longer than a slice computes');
  check('vantel', {w, -1, struct('qmf', h)}, '', vantel(w, -1, struct('qmf', h)), 'and back');
  % A matrix as qmf or dimensions: its first max(rows, columns) elements,
  % in column-major order.
  check('vantel', {x, 1, struct('qmf', [0.5 0.5; 0.1 0.2])}, '', vantel(x, 1, struct('qmf', [0.5 0.1])), ...
        'a 2x2 qmf is its first two elements');
  check('vantel', {x, 1, struct('qmf', [0.5 0.2 0.3; 0.5 0.4 0.1])}, '', ...
        vantel(x, 1, struct('qmf', [0.5 0.5 0.2])), 'a 2x3 qmf is its first three elements');
  x3 = reshape(1:512, 8, 8, 8);
  check('vantel', {x3, 1, struct('dimensions', [3 1; 2 2])}, '', vantel(x3, 1, struct('dimensions', [3 2])), ...
        'a 2x2 dimensions is its first two elements');
  % No scale: the transform computes no band and returns zeros.
  check('vantel', {x, 1, struct('L', 0)}, '', zeros(8, 32), 'L 0 forward');
  check('vantel', {x, -1, struct('L', 0)}, '', zeros(8, 32), 'L 0 backward');
end

function unservable()
  thresholds = "ERROR: thresholds matrix must be of wavelet size.\n";
  incompatible = "ERROR: Incompatible sizes between S0, AtA and AtY\n";
  c = sound_call('vantelThresholding');
  check('vantelThresholding', {c.args{1}, c.args{1}}, thresholds, zeros(8, 32), 'thresholds of x''s size');
  c = sound_call('vantelInversion');
  S0 = c.args{1};
  check('vantelInversion', {S0, c.args{2}, c.args{3}, S0}, thresholds, S0, 'thresholds of S0''s size');
  % eye gives a diagonal matrix, which Octave's MEX layer converts on access.
  check('vantelInversion', {S0, eye(3), c.args{3}, c.args{4}}, incompatible, S0, 'AtA 3x3 for 2 sources');
  check('vantelInversion', {S0, c.args{2}, c.args{3}(:, 1:16), c.args{4}}, incompatible, S0, 'AtY 2x16');
  % The solvers need a scale and at most two wavelet dimensions.
  noScale = "ERROR: the solvers need at least one scale (L = 0).\n";
  check('vantelThresholding', {c.args{1}, 0.1 * ones(2, 32), struct('L', 0)}, noScale, zeros(2, 32), 'L 0');
  check('vantelInversion', {S0, c.args{2}, c.args{3}, 0.1 * ones(2, 32), struct('L', 0)}, noScale, S0, 'L 0');
  three = struct('dimensions', [2 3 4], 'L', 1);
  x = reshape(1:4096, 8, 8, 8, 8) / 512;
  t = 0.1 * ones(8, 16, 16, 16);
  message = "ERROR: Only wavelets up to 2 dimensions are implemented.\n";
  check('vantelThresholding', {x, t, three}, message, zeros(size(x)), 'three wavelet dimensions');
  check('vantelInversion', {x, eye(8), x, t, three}, message, x, 'three wavelet dimensions');
  % The transform itself says so for every slice and returns zeros.
  check('vantel', {x, 1, three}, repmat(message, 1, 8), zeros(8, 16, 16, 16), 'three wavelet dimensions');
end

function too_large()
  message = ["ERROR: the wavelet domain of this array would be too large (L = 1): extents, element counts " ...
             "and work buffers up to 2147483647 elements are supported.\n"];
  % Empty arrays whose one-slice buffers would hold 2^34 elements.
  options = struct('dimensions', [1 2], 'L', 1);
  x = zeros(65536, 65536, 0);
  check('vantel', {x, 1, options}, message, zeros(0, 0, 0), 'forward');
  check('vantel', {zeros(131072, 131072, 0), -1, options}, message, zeros(0, 0, 0), 'backward');
  check('vantelThresholding', {x, zeros(0, 0), options}, message, x, 'thresholding');
  check('vantelInversion', {x, zeros(0, 0), x, zeros(0, 0), options}, message, x, 'inversion');
  % 2^L beyond the int range.
  L31 = "ERROR: the number of scales L must lie between 0 and 30 (L = 31).\n";
  for m = all_modules()
    module = m{1};
    c = sound_call(module);
    check(module, [c.args {struct('L', 31)}], L31, refused_output(module, c.args, false), 'L 31');
  end
  check('vantel', {ones(8, 8), 1, struct('L', 30)}, ...
        "ERROR: dimension 2 must be a multiple of 2^(L).\n(8 not a multiple of 1073741824)\n", zeros(0, 0), 'L 30');
end

function non_finite_data()
  c = sound_call('vantelThresholding');
  for value = [NaN Inf -Inf]
    args = c.args;
    args{2}(3, 5:9) = value;
    out = evalc('y = vantelThresholding(args{:});');
    expect_text(out, '', sprintf('thresholds with %g', value));
    expect_true(isequal(size(y), [8 32]), 'thresholds with %g: size', value);
  end
  args = c.args;
  args{2}(:) = Inf;
  y = vantelThresholding(args{:});
  expect_true(max(abs(y(:))) < 1e-12, 'infinite thresholds hold every coefficient: nothing is left');
  % A NaN threshold clips nothing, as +Inf does.
  for rows = {3, ':'}
    nans = c.args;
    nans{2}(rows{1}, :) = NaN;
    infinite = c.args;
    infinite{2}(rows{1}, :) = Inf;
    expect_true(isequal(vantelThresholding(nans{:}), vantelThresholding(infinite{:})), 'NaN thresholds act as Inf');
  end
  c = sound_call('vantelInversion');
  for value = [NaN Inf]
    for p = [2 4]
      args = c.args;
      args{p}(1) = value;
      out = evalc('y = vantelInversion(args{:});');
      expect_text(out, '', sprintf('argument %d with %g', p, value));
      expect_true(isequal(size(y), [2 32]), 'argument %d with %g: size', p, value);
    end
  end
  x = reshape(1:256, 8, 32);
  x(2, 7) = NaN;
  out = evalc('w = vantel(x, 1);');
  expect_text(out, '', 'x with NaN');
  expect_true(any(isnan(w(2, :))) && ~any(isnan(w(1, :))), 'NaN stays in its row');
end
