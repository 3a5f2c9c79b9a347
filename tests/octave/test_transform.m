function tests = test_transform()
  % Tests of the vantel module.
  tests = {
    'forward 64x64 gives 64x256 and the backward call 64x64', @forward_and_backward_sizes;
    'two dimensions with L 3 give 384x128', @two_dimensions;
    'rows agree with a plain re-implementation of the transform', @matches_reimplementation;
    'round trips along one and two dimensions, 2-D to 4-D', @round_trips;
    'round trip with an exactly orthonormal filter', @round_trip_orthonormal;
    'direction is truncated toward zero', @direction_truncated;
    'directions 0 and 2 print the message and give zeros', @direction_refused;
    'a repeated dimension gives an empty array', @repeated_dimension;
    'usage text and no output below two inputs', @usage;
    'verbose notices in order, after the direction message', @verbose_notices;
    'the input is left unchanged', @input_unchanged;
    'results of several megabytes equal those of their rows', @large_results;
  };
end

function forward_and_backward_sizes()
  x = randn(64, 64);
  out = evalc('wx = vantel(x, 1);');
  expect_text(out, '', 'forward');
  expect_true(isequal(size(wx), [64 256]), 'forward size %s', mat2str(size(wx)));
  out = evalc('xr = vantel(wx, -1);');
  expect_text(out, '', 'backward');
  expect_true(isequal(size(xr), [64 64]), 'backward size %s', mat2str(size(xr)));
end

function two_dimensions()
  x = randn(64, 64);
  wx = vantel(x, 1, struct('dimensions', [1 2], 'L', 3));
  expect_true(isequal(size(wx), [384 128]), 'size %s', mat2str(size(wx)));
  xr = vantel(wx, -1, struct('dimensions', [1 2], 'L', 3));
  expect_close(xr, x, 1e-11, 'round trip');
end

function matches_reimplementation()
  x = randn(5, 32);
  for L = [1 3]
    for isometric = [0 1]
      options = struct('L', L, 'isometric', isometric);
      wx = vantel(x, 1, options);
      expect_close(wx, ref_forward_rows(x, L, daubechies4(), isometric), 1e-14, 'forward');
      expect_close(vantel(wx, -1, options), ref_backward_rows(wx, L, daubechies4(), isometric), 1e-14, 'backward');
    end
  end
  % The columns of a matrix: the same numbers as the rows of its transpose.
  wx = vantel(x', 1, struct('dimensions', 1, 'L', 2));
  expect_close(wx', ref_forward_rows(x, 2, daubechies4(), false), 1e-14, 'columns');
  % A filter of the caller's own, longer than the shortest slice.
  qmf = [0.1 -0.3 0.5 0.7 0.2 -0.1];
  wx = vantel(x(:, 1:8), 1, struct('qmf', qmf, 'L', 3));
  expect_close(wx, ref_forward_rows(x(:, 1:8), 3, qmf, false), 1e-14, 'own filter');
end

function round_trips()
  cases = {
    [16 32], 2, 3;
    [16 32], 1, 2;
    [16 32], [2 1], 2;
    [8 16 8], 2, 3;
    [8 16 8], [2 3], 3;
    [8 16 8], [3 1], 2;
    [8 8 4 8], 4, 3;
    [8 8 4 8], [1 4], 2;
    [4 8 8 16], [4 3], 3;
  };
  for k = 1:rows(cases)
    [sizes, dims, L] = cases{k, :};
    x = randn(sizes);
    for isometric = [0 1]
      options = struct('dimensions', dims, 'L', L, 'isometric', isometric);
      out = evalc('xr = vantel(vantel(x, 1, options), -1, options);');
      expect_text(out, '', 'round trip');
      % The default filter carries twelve decimals: an error of about 1e-12.
      expect_close(xr, x, 1e-11, sprintf('sizes %s, dimensions %s', mat2str(sizes), mat2str(dims)));
    end
  end
end

function round_trip_orthonormal()
  r = sqrt(3);
  qmf = [1 + r, 3 + r, 3 - r, 1 - r] / (4 * sqrt(2));
  x = randn(8, 16, 8);
  for dims = {2, [3 2]}
    options = struct('dimensions', dims{1}, 'L', 3, 'qmf', qmf);
    expect_close(vantel(vantel(x, 1, options), -1, options), x, 1e-12, mat2str(dims{1}));
  end
  x = randn(64, 64);
  expect_close(vantel(vantel(x, 1, struct('qmf', qmf)), -1, struct('qmf', qmf)), x, 1e-12, '64x64');
end

function direction_truncated()
  x = randn(16, 32);
  expect_true(isequal(vantel(x, 1.9), vantel(x, 1)), '1.9 differs from 1');
  wx = vantel(x, 1);
  expect_true(isequal(vantel(wx, -1.5), vantel(wx, -1)), '-1.5 differs from -1');
end

function direction_refused()
  x = randn(64, 64);
  message = "ERROR: The directions must be 1 for forward and -1 for backward.\n";
  out = evalc('y = vantel(x, 0);');
  expect_text(out, message, 'direction 0');
  expect_true(isequal(y, zeros(64, 16)), 'direction 0: zeros of the backward size expected');
  out = evalc('y = vantel(x, 2);');
  expect_text(out, message, 'direction 2');
  expect_true(isequal(y, zeros(64, 256)), 'direction 2: zeros of the forward size expected');
end

function repeated_dimension()
  x = randn(64, 64);
  out = evalc('y = vantel(x, 1, struct(''dimensions'', [2 2]));');
  expect_text(out, "ERROR: cannot perform more one wavelet transform on dimension 2.\n", 'message');
  expect_true(isequal(size(y), [0 0]), 'size %s', mat2str(size(y)));
end

function usage()
  expected = ["ERROR: At least 2 input parameters are required:\n- the input matrix.\n" ...
              "- the direction(1 for forward and -1 for backward).\n" ...
              "The optional 3rd input parameter structure can include fields:\n" ...
              "   - qmf: filter (default: Daubechies-4)\n" ...
              "   - dimensions: vector containing the wavelet dimension(s) (default: all but dimension 1)\n" ...
              "   - L: number of scales (default: 3)\n" ...
              "   - isometric: using isometric transform or noise normalized transform (default = 0)\n"];
  expect_usage('vantel', {{randn(8, 8)}, {}}, expected);
end

function verbose_notices()
  x = randn(64, 64);
  notices = ["Number of scales set to default value (3)\n" ...
             "Isometric mode ''isometric'' set to default value (0).\n" ...
             "Filter ''qmf'' set to default value (Daubechies-4).\n" ...
             "Wavelet dimensions ''dimensions'' set to default value (all but 1).\n"];
  expect_text(evalc('y = vantel(x, 1, struct(''verbose'', 1));'), notices, 'notices');
  out = evalc('y = vantel(randn(64, 60), 3, struct(''verbose'', 1));');
  expect_text(out, ["ERROR: The directions must be 1 for forward and -1 for backward.\n" notices ...
                    "ERROR: dimension 2 in the direct domain should have been a multiple of 2^(L).\n"], ...
              'direction, notices, sizing');
  expect_text(evalc('y = vantel(x, 1, struct(''verbose'', 0));'), '', 'verbose 0');
end

function input_unchanged()
  x = randn(16, 32);
  copy = x;
  wx = vantel(x, 1);
  expect_true(isequal(x, copy), 'forward changed its input');
  copy = wx;
  vantel(wx, -1);
  expect_true(isequal(wx, copy), 'backward changed its input');
end

function large_results()
  % 16 MB forward and 4 MB backward results (the module may allocate large
  % results its own way): every row equals the transform of that row alone.
  x = randn(8, 65536);
  wx = vantel(x, 1);
  expect_true(isequal(size(wx), [8 262144]), 'forward size %s', mat2str(size(wx)));
  xr = vantel(wx, -1);
  for r = [1 5 8]
    expect_true(isequal(wx(r, :), vantel(x(r, :), 1)), 'forward row %d', r);
    expect_true(isequal(xr(r, :), vantel(wx(r, :), -1)), 'backward row %d', r);
  end
  expect_close(xr, x, 1e-10, 'round trip');
end
