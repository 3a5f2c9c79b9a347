function tests = test_refused()
  % Inputs the modules refuse: a clear message, an empty or zero result,
  % no computation.
  tests = {
    'arrays that are not real full doubles', @not_real_doubles;
    'more than four dimensions', @five_dimensions;
    'unusable option values', @option_values;
    'an option argument that is not one structure', @not_a_structure;
    'a structure array is read from its first element', @structure_array;
    'unusable directions', @directions;
  };
end

function not_real_doubles()
  message = "ERROR: x must be a real, non-sparse double array.\n";
  inputs = {single(ones(8)), int32(ones(8)), true(8), 'abcdefgh', {1}, struct('a', 1), ...
            complex(ones(8), 1), sparse(ones(8))};
  for k = 1:numel(inputs)
    x = inputs{k};
    out = evalc('y = vantel(x, 1);');
    expect_text(out, message, class(x));
    expect_true(isequal(y, zeros(0, 0)), '%s: empty result expected', class(x));
  end
  out = evalc('y = vantelThresholding(ones(8, 8), single(ones(8, 32)));');
  expect_text(out, ["ERROR: thresholds must be a real, non-sparse double array.\n" ...
                    "ERROR: thresholds matrix must be of wavelet size.\n"], 'thresholds');
  expect_true(isequal(y, zeros(8, 8)), 'thresholds: zeros expected');
  S0 = ones(2, 8);
  out = evalc('y = vantelInversion(S0, int8(eye(2)), ones(2, 8), ones(2, 32));');
  expect_text(out, ["ERROR: AtA must be a real, non-sparse double array.\n" ...
                    "ERROR: Incompatible sizes between S0, AtA and AtY\n"], 'AtA');
  expect_true(isequal(y, S0), 'AtA: S0 expected');
end

function five_dimensions()
  x = ones(2, 2, 2, 2, 2);
  out = evalc('y = vantel(x, 1, struct(''dimensions'', [1 2]));');
  expect_text(out, "ERROR: only data up to 4 dimensions are supported.\n", 'message');
  expect_true(isequal(y, zeros(0, 0)), 'empty result expected');
end

function option_values()
  x = ones(8, 8);
  number = "' must be a real number (finite, within the 32-bit integer range).\n";
  cases = {
    'L', [], ["ERROR: option 'L" number];
    'L', NaN, ["ERROR: option 'L" number];
    'L', 'three', ["ERROR: option 'L" number];
    'isometric', 1 + 2i, ["ERROR: option 'isometric" number];
    'L', 1e12, ["ERROR: option 'L" number];
    'qmf', single([1 1]), "ERROR: option 'qmf' must be a non-empty, real, non-sparse double vector.\n";
    'dimensions', [2 Inf], ...
      "ERROR: option 'dimensions' must be a non-empty vector of real, finite dimension numbers.\n";
    'L', -1, "ERROR: The number of levels, L, must be a non-negative integer.\n";
  };
  for k = 1:rows(cases)
    options = struct(cases{k, 1}, cases(k, 2));
    out = evalc('y = vantel(x, 1, options);');
    expect_text(out, cases{k, 3}, cases{k, 1});
    expect_true(isequal(y, zeros(0, 0)), '%s: empty result expected', cases{k, 1});
  end
  out = evalc('y = vantel(x, 1, struct(''L'', int8(2), ''isometric'', true));');
  expect_text(out, '', 'integer and logical values are read');
  expect_true(isequal(size(y), [8 24]), 'int8 L: size %s', mat2str(size(y)));
end

function not_a_structure()
  message = "ERROR: the options argument must be a structure with at least one element.\n";
  for options = {[], 3, struct([]), {struct('L', 1)}}
    value = options{1};
    out = evalc('y = vantelThresholding(ones(8, 8), zeros(8, 32), value);');
    expect_text(out, message, class(value));
    expect_true(isequal(y, zeros(8, 8)), '%s: zeros expected', class(value));
  end
end

function structure_array()
  x = reshape(1:64, 8, 8);
  options = struct('L', {1, 2});
  out = evalc('y = vantel(x, 1, options);');
  expect_text(out, '', 'structure array');
  expect_true(isequal(y, vantel(x, 1, struct('L', 1))), 'the first element (L = 1) is read');
end

function directions()
  message = "ERROR: The directions must be 1 for forward and -1 for backward.\n";
  x = ones(8, 32);
  for direction = {[], NaN, Inf, 'f', {1}, 1i, 3e9}
    value = direction{1};
    out = evalc('y = vantel(x, value);');
    expect_text(out, message, mat2str(size(value)));
    expect_true(~any(y(:)), 'a refused direction computed something');
  end
end
