function tests = test_value_kinds()
  % Values Octave holds in other forms than a full matrix (ranges, diagonal
  % and permutation matrices, scalars, integer and logical options) give the
  % results of the same numbers held as full matrices; results are ordinary
  % arrays that copy on write.
  tests = {
    'ranges, diagonal and permutation matrices as inputs', @special_inputs;
    'ranges and integers as option values', @special_options;
    'special matrices as solver inputs', @special_solver_inputs;
    'a result copies on write and the input stays unchanged', @copy_on_write;
  };
end

% full(v) is the same numbers as v in a full matrix; v + 0 alone may keep a
% range a range.
function special_inputs()
  permutation = eye(8)(:, [2 1 3:8]);
  cases = {
    'row range', 1:64, 1, struct();
    'column range', (1:64)', 1, struct('dimensions', 1);
    'range with a step', 0:0.5:31.5, 1, struct('L', 2);
    'range, backward', 1:256, -1, struct();
    'diagonal matrix', 3 * eye(8), 1, struct();
    'permutation matrix', permutation, 1, struct('dimensions', [1 2], 'L', 2);
  };
  for k = 1:rows(cases)
    [what, value, direction, options] = cases{k, :};
    expected = vantel(full(value), direction, options);
    out = evalc('actual = vantel(value, direction, options);');
    expect_text(out, '', what);
    expect_true(isequal(actual, expected), '%s: result differs', what);
  end
end

function special_options()
  x = randn(16, 16);
  cases = {
    'dimensions as a range', struct('dimensions', 1:2), struct('dimensions', [1 2]);
    'qmf as a range', struct('qmf', 1:4), struct('qmf', [1 2 3 4]);
    'L as int16, isometric as logical', struct('L', int16(2), 'isometric', true), struct('L', 2, 'isometric', 1);
    'direction as int8', struct(), struct();
  };
  for k = 1:rows(cases)
    [what, special, plain] = cases{k, :};
    direction = 1;
    if k == rows(cases), direction = int8(1); end
    out = evalc('actual = vantel(x, direction, special);');
    expect_text(out, '', what);
    expect_true(isequal(actual, vantel(x, 1, plain)), '%s: result differs', what);
  end
end

function special_solver_inputs()
  x = 2 * eye(16);
  thresholds = ones(16, 64) * 0.1;
  expect_true(isequal(vantelThresholding(x, thresholds), vantelThresholding(full(x), thresholds)), ...
              'thresholding of a diagonal matrix differs');
  S0 = ones(2, 8);
  AtY = [1:8; 8:-1:1];
  options = struct('MaximumIteration', 5);
  expected = vantelInversion(S0, full(eye(2)), full(AtY), ones(2, 32), options);
  out = evalc('actual = vantelInversion(S0, eye(2), AtY, ones(2, 32), options);');
  expect_text(out, '', 'inversion');
  expect_true(isequal(actual, expected), 'inversion with a diagonal AtA differs');
end

function copy_on_write()
  x = randn(32, 8);
  kept = x;
  y = vantel(x, 1);
  copy = y;
  copy(1) = copy(1) + 1;
  expect_true(copy(1) ~= y(1), 'a change to a copy reached the result');
  again = vantel(x, 1);
  expect_true(isequal(again, y), 'a second call differs');
  again(:) = 0;
  expect_true(any(y(:)), 'a change to a second result reached the first');
  expect_true(isequal(x, kept), 'the input changed');
end
