function tests = test_inversion()
  % Tests of the vantelInversion module.
  tests = {
    'ten sources of 64 samples: the solver runs', @ten_sources;
    'rows agree with a plain re-implementation of the solver', @matches_reimplementation;
    'non-negative sources', @non_negative;
    'AtA 10x9 prints the size message once and returns S0', @incompatible_AtA;
    'thresholds of the wrong size print their message and return S0', @wrong_thresholds;
    'usage text and no output below four inputs', @usage;
    'verbose notices in order, before sizing messages', @verbose_notices;
  };
end

function [S0, AtA, AtY, thresholds] = problem(sources, samples)
  A = randn(sources + 3, sources);
  S = cumsum(randn(sources, samples), 2);
  Y = A * S;
  S0 = zeros(sources, samples);
  AtA = A' * A;
  AtY = A' * Y;
  thresholds = 0.05 * ones(sources, 4 * samples);
end

function ten_sources()
  [S0, AtA, AtY, thresholds] = problem(10, 64);
  out = evalc('S = vantelInversion(S0, AtA, AtY, thresholds);');
  expect_text(out, '', 'console');
  expect_true(isequal(size(S), [10 64]), 'size %s', mat2str(size(S)));
  expect_true(any(S(:) ~= 0), 'nothing computed');
end

function matches_reimplementation()
  [S0, AtA, AtY, thresholds] = problem(3, 32);
  S0 = randn(size(S0));
  for iterations = [1 2 9]
    for nonNegative = [0 1]
      options = struct('MaximumIteration', iterations, 'nonNegative', nonNegative);
      S = vantelInversion(S0, AtA, AtY, thresholds, options);
      expected = ref_inversion_rows(S0, AtA, AtY, thresholds, 3, iterations, nonNegative);
      expect_close(S, expected, 1e-12, sprintf('%d iterations, nonNegative %d', iterations, nonNegative));
    end
  end
  expect_close(vantelInversion(S0, AtA, AtY, thresholds), ...
               ref_inversion_rows(S0, AtA, AtY, thresholds, 3, 24, 0), 1e-12, 'defaults');
end

function non_negative()
  [S0, AtA, AtY, thresholds] = problem(4, 64);
  S = vantelInversion(randn(size(S0)), AtA, -AtY, thresholds, struct('nonNegative', 1));
  expect_true(all(S(:) >= 0), 'a negative element');
  S = vantelInversion(randn(size(S0)), AtA, -AtY, thresholds);
  expect_true(any(S(:) < 0), 'without the constraint the sources should go negative');
end

function incompatible_AtA()
  [S0, AtA, AtY, thresholds] = problem(10, 64);
  S0 = randn(size(S0));
  out = evalc('S = vantelInversion(S0, AtA(:, 1:9), AtY, thresholds);');
  expect_text(out, "ERROR: Incompatible sizes between S0, AtA and AtY\n", 'console');
  expect_true(isequal(S, S0), 'S0 expected back unchanged');
  out = evalc('S = vantelInversion(S0, AtA, AtY(:, 1:32), thresholds);');
  expect_text(out, "ERROR: Incompatible sizes between S0, AtA and AtY\n", 'AtY');
  expect_true(isequal(S, S0), 'AtY: S0 expected back unchanged');
end

function wrong_thresholds()
  [S0, AtA, AtY] = problem(10, 64);
  S0 = randn(size(S0));
  out = evalc('S = vantelInversion(S0, AtA, AtY, ones(10, 64));');
  expect_text(out, "ERROR: thresholds matrix must be of wavelet size.\n", 'console');
  expect_true(isequal(S, S0), 'S0 expected back unchanged');
  out = evalc('S = vantelInversion(S0, AtA, AtY, ones(10, 256), struct(''L'', -1));');
  expect_text(out, "ERROR: The number of levels, L, must be a non-negative integer.\n", 'negative L');
  expect_true(isequal(S, S0), 'negative L: S0 expected back unchanged');
end

function usage()
  expected = ["ERROR: At least 4 input parameters are required:\n- the input matrix.\n- A' * A.\n- A' * Y.\n" ...
              "- the thresholds.\n" ...
              "The optional 5th input parameter structure can include fields:\n" ...
              "   - qmf: filter (default: Daubechies-4)\n" ...
              "   - dimensions: vector containing the wavelet dimension(s) (default: all but dimension 1)\n" ...
              "   - L: number of scales (default: 3)\n" ...
              "   - MaximumIteration: number of iterations (default: 24)\n" ...
              "   - nonNegative: find non-negative sources only (default: 0)\n" ...
              "   - isometric: using isometric transform or noise normalized transform (default = 0)\n"];
  expect_usage('vantelInversion', {{ones(2, 8), eye(2), ones(2, 8)}, {}}, expected);
end

function verbose_notices()
  notices = ["Number of scales set to default value (3)\n" ...
             "Isometric mode ''isometric'' set to default value (0).\n" ...
             "Maximum number of iterations ''MaximumIteration'' set to default value (24).\n" ...
             "Non-negative mode ''nonNegative'' set to default value (0).\n" ...
             "Filter ''qmf'' set to default value (Daubechies-4).\n" ...
             "Wavelet dimensions ''dimensions'' set to default value (all but 1).\n"];
  [S0, AtA, AtY, thresholds] = problem(2, 64);
  expect_text(evalc('S = vantelInversion(S0, AtA, AtY, thresholds, struct(''verbose'', 1));'), notices, 'notices');
  out = evalc('S = vantelInversion(zeros(2, 60), AtA, zeros(2, 60), zeros(2, 240), struct(''verbose'', 1));');
  expect_text(out, [notices "ERROR: dimension 2 must be a multiple of 2^(L).\n(60 not a multiple of 8)\n" ...
                    "ERROR: thresholds matrix must be of wavelet size.\n"], 'notices, sizing, thresholds');
end
