function tests = test_thresholding()
  % Tests of the vantelThresholding module.
  tests = {
    'zero thresholds give the input back exactly', @zero_thresholds;
    'rows agree with a plain re-implementation of the solver', @matches_reimplementation;
    'thresholds of the wrong size print the message and give zeros', @wrong_size;
    'usage text and no output below two inputs', @usage;
    'verbose notices in order, before sizing messages', @verbose_notices;
  };
end

function zero_thresholds()
  x = randn(16, 64);
  out = evalc('y = vantelThresholding(x, zeros(16, 256));');
  expect_text(out, '', 'console');
  expect_true(isequal(y, x), 'the result differs from x');
  y = vantelThresholding(x, zeros(96, 128), struct('dimensions', [1 2], 'L', 3));
  expect_true(isequal(y, x), 'two dimensions: the result differs from x');
end

function matches_reimplementation()
  x = randn(4, 32);
  thresholds = 0.3 * rand(4, 128);
  for iterations = [1 2 7]
    y = vantelThresholding(x, thresholds, struct('MaximumIteration', iterations));
    expect_close(y, ref_thresholding_rows(x, thresholds, 3, iterations), 1e-12, ...
                 sprintf('%d iterations', iterations));
  end
  y = vantelThresholding(x, thresholds);
  expect_close(y, ref_thresholding_rows(x, thresholds, 3, 24), 1e-12, 'default iterations');
end

function wrong_size()
  x = randn(64, 64);
  out = evalc('y = vantelThresholding(x, ones(64, 64));');
  expect_text(out, "ERROR: thresholds matrix must be of wavelet size.\n", 'message');
  expect_true(isequal(y, zeros(64, 64)), 'zeros of the size of x expected');
  out = evalc('y = vantelThresholding(x, ones(64, 256), struct(''dimensions'', [2 2]));');
  expect_text(out, ["ERROR: cannot perform more one wavelet transform on dimension 2.\n" ...
                    "C CODE ERROR: Sizes must be initialized before using wavelets" ...
                    "ERROR: thresholds matrix must be of wavelet size.\n"], 'refused sizing');
  expect_true(isequal(y, zeros(64, 64)), 'refused sizing: zeros expected');
end

function usage()
  expected = ["ERROR: At least 2 input parameters are required:\n- the input matrix.\n- the thresholds matrix.\n" ...
              "The optional 3rd input parameter structure can include fields:\n" ...
              "   - qmf: filter (default: Daubechies-4)\n" ...
              "   - dimensions: vector containing the wavelet dimension(s) (default: all but dimension 1)\n" ...
              "   - L: number of scales (default: 3)\n" ...
              "   - MaximumIteration: number of iterations (default: 24)\n" ...
              "   - isometric: using isometric transform or noise normalized transform (default = 0)\n"];
  expect_usage('vantelThresholding', {{ones(8)}, {}}, expected);
end

function verbose_notices()
  notices = ["Number of scales set to default value (3)\n" ...
             "Isometric mode ''isometric'' set to default value (0).\n" ...
             "Maximum number of iterations ''MaximumIteration'' set to default value (24).\n" ...
             "Filter ''qmf'' set to default value (Daubechies-4).\n" ...
             "Wavelet dimensions ''dimensions'' set to default value (all but 1).\n"];
  x = randn(8, 64);
  expect_text(evalc('y = vantelThresholding(x, zeros(8, 256), struct(''verbose'', 1));'), notices, 'notices');
  out = evalc('y = vantelThresholding(randn(8, 60), zeros(8, 240), struct(''verbose'', 1));');
  expect_text(out, [notices "ERROR: dimension 2 must be a multiple of 2^(L).\n(60 not a multiple of 8)\n" ...
                    "ERROR: thresholds matrix must be of wavelet size.\n"], 'notices, sizing, thresholds');
end
