function tests = test_info()
  % The second output of the modules, info: the status of a call and what
  % it printed; for the solvers the objective and the relative change after
  % every iteration, of the same result as without info.
  tests = {
    'the status of each kind of call, and the text it printed', @statuses;
    'the result with info is the result without it, to the bit', @same_result;
    'the objective of each iteration is that of the result with that many', @objective_of_results;
    'all thresholds 0: the result is x and every objective 0', @zero_thresholds;
    'thresholds above every coefficient of x: the optimum 0 at once', @thresholds_above_coefficients;
    'inversion without a prior: the least-squares optimum', @least_squares_optimum;
  };
end

% --- Problems, 1-D (rows) and 2-D (planes), with options and thresholds.

function x = signal(sizes, seed)
  n = prod(sizes);
  x = reshape(sin(0.37 * (1:n) + seed) + 0.5 * cos(1.3 * (1:n) .^ 1.1 + 2 * seed), sizes);
end

function problems = thresholding_problems()
  problems = {
    'rows', signal([4 64], 1), struct('MaximumIteration', 9);
    'planes', signal([32 32 2], 2), struct('dimensions', [1 2], 'L', 2, 'MaximumIteration', 7, 'isometric', 1);
  };
end

function problems = inversion_problems()
  AtA = [1.2 0.3 0.1; 0.3 0.9 0.2; 0.1 0.2 1.1];
  problems = {
    'rows', signal([3 64], 3), AtA, signal([3 64], 4), struct('MaximumIteration', 9);
    'planes', signal([16 16 3], 5), AtA, signal([16 16 3], 6), ...
        struct('dimensions', [1 2], 'L', 2, 'MaximumIteration', 6, 'nonNegative', 1);
  };
end

function t = thresholds_for(x, options, level)
  t = level * (0.5 + abs(signal(size(vantel(x, 1, options)), 7)));
end

function value = thresholding_objective(y, x, t, options)
  w = vantel(y, 1, options);
  value = 0.5 * sum((y(:) - x(:)) .^ 2) + sum(t(:) .* abs(w(:)));
end

% The sources are the slices over the wavelet dimensions: rows with one
% dimension, the third dimension with two.
function value = inversion_objective(S, AtA, AtY, t, options)
  n = rows(AtA);
  if isfield(options, 'dimensions')
    Sm = reshape(S, [], n);
  else
    Sm = S.';
  end
  w = vantel(S, 1, options);
  value = 0.5 * sum(sum(Sm .* (Sm * AtA.'))) - sum(S(:) .* AtY(:)) + sum(t(:) .* abs(w(:)));
end

function change = relative_change(current, previous)
  change = norm(current(:) - previous(:)) / norm(current(:));
end

% --- The rows.

function statuses()
  x = signal([8 32], 1);
  S0 = signal([2 32], 2);
  cases = {
    'vantel', {x, 1}, 0;
    'vantel', {x, 1, struct('verbose', 1)}, 0;
    'vantel', {single(x), 1}, 1;
    'vantel', {x, 0}, 1;
    'vantel', {x, 1, struct('L', -1)}, 2;
    'vantel', {x, 1, 'options'}, 2;
    'vantel', {x(:, 1:12), 1}, 3;
    'vantel', {zeros(0, 32), 1}, 5;
    'vantel', {ones(2, 8, 8, 8), 1}, 5;
    'vantelThresholding', {x, zeros(8, 128)}, 0;
    'vantelThresholding', {x, zeros(8, 32)}, 3;
    'vantelThresholding', {x, zeros(8, 32), struct('L', 0)}, 5;
    'vantelThresholding', {ones(8, 8, 8), zeros(16, 16, 16), struct('dimensions', [1 2 3], 'L', 1)}, 5;
    'vantelInversion', {S0, eye(2), S0, zeros(2, 128)}, 0;
    'vantelInversion', {S0, eye(3), S0, zeros(2, 128)}, 3;
    'vantelInversion', {S0, eye(2), S0, zeros(2, 128), struct('qmf', [])}, 2;
  };
  for k = 1:rows(cases)
    f = str2func(cases{k, 1});
    args = cases{k, 2};
    what = sprintf('%s, case %d', cases{k, 1}, k);
    out = evalc('[y, info] = f(args{:});');
    expect_true(isstruct(info) && isscalar(info), '%s: info is no 1x1 structure', what);
    expect_true(isequal(info.status, cases{k, 3}) && isa(info.status, 'double'), '%s: status %g, expected %d', ...
                what, info.status, cases{k, 3});
    expect_text(info.message, out, [what ': message']);
    expect_true(isequal(size(info.message), size(out)), '%s: message of size %s', what, mat2str(size(info.message)));
    names = {'status'; 'message'};
    if ~strcmp(cases{k, 1}, 'vantel')
      names = [names; {'iterations'; 'objective'; 'relativeChange'}];
      runs = 24 * (cases{k, 3} == 0);
      expect_true(isequal(info.iterations, runs), '%s: %g iterations', what, info.iterations);
      expect_true(isequal(size(info.objective), [1 runs]) && isequal(size(info.relativeChange), [1 runs]), ...
                  '%s: records of sizes %s and %s', what, mat2str(size(info.objective)), ...
                  mat2str(size(info.relativeChange)));
    end
    expect_true(isequal(fieldnames(info), names), '%s: fields %s', what, strjoin(fieldnames(info)', ' '));
  end
end

function same_result()
  p = thresholding_problems();
  for k = 1:rows(p)
    [x, o] = p{k, 2:3};
    t = thresholds_for(x, o, 0.3);
    y = vantelThresholding(x, t, o);
    [y_info, info] = vantelThresholding(x, t, o);
    expect_true(isequal(y_info, y) && info.status == 0, 'thresholding, %s: another result with info', p{k, 1});
  end
  p = inversion_problems();
  for k = 1:rows(p)
    [S0, AtA, AtY, o] = p{k, 2:5};
    t = thresholds_for(S0, o, 0.05);
    for nonNegative = [0 1]
      o.nonNegative = nonNegative;
      S = vantelInversion(S0, AtA, AtY, t, o);
      [S_info, info] = vantelInversion(S0, AtA, AtY, t, o);
      expect_true(isequal(S_info, S) && info.status == 0, 'inversion, %s, nonNegative %d: another result', ...
                  p{k, 1}, nonNegative);
    end
  end
end

% The last record belongs to the returned result; record k to the result
% of a call with MaximumIteration k, and so does its change from record
% k - 1 (from the input before the first).
function objective_of_results()
  tolerance = 1e-10;
  p = thresholding_problems();
  for k = 1:rows(p)
    [x, o] = p{k, 2:3};
    t = thresholds_for(x, o, 0.3);
    [y, info] = vantelThresholding(x, t, o);
    expect_true(info.iterations == o.MaximumIteration, 'thresholding, %s: %d iterations', p{k, 1}, info.iterations);
    expect_close(info.objective(end), thresholding_objective(y, x, t, o), tolerance, ...
                 sprintf('thresholding, %s: last objective', p{k, 1}));
    previous = x;
    for n = 1:3
      yn = vantelThresholding(x, t, setfield(o, 'MaximumIteration', n));
      what = sprintf('thresholding, %s, iteration %d', p{k, 1}, n);
      expect_close(info.objective(n), thresholding_objective(yn, x, t, o), tolerance, [what ': objective']);
      expect_close(info.relativeChange(n), relative_change(yn, previous), tolerance, [what ': change']);
      previous = yn;
    end
  end
  p = inversion_problems();
  for k = 1:rows(p)
    [S0, AtA, AtY, o] = p{k, 2:5};
    t = thresholds_for(S0, o, 0.05);
    [S, info] = vantelInversion(S0, AtA, AtY, t, o);
    expect_true(info.iterations == o.MaximumIteration, 'inversion, %s: %d iterations', p{k, 1}, info.iterations);
    expect_close(info.objective(end), inversion_objective(S, AtA, AtY, t, o), tolerance, ...
                 sprintf('inversion, %s: last objective', p{k, 1}));
    previous = S0;
    for n = 1:3
      Sn = vantelInversion(S0, AtA, AtY, t, setfield(o, 'MaximumIteration', n));
      what = sprintf('inversion, %s, iteration %d', p{k, 1}, n);
      expect_close(info.objective(n), inversion_objective(Sn, AtA, AtY, t, o), tolerance, [what ': objective']);
      expect_close(info.relativeChange(n), relative_change(Sn, previous), tolerance, [what ': change']);
      previous = Sn;
    end
  end
end

% Every projection onto the box of half-width 0 gives u = 0, so every
% iterate is x itself: no distance from x, no coefficient weighed, no change.
function zero_thresholds()
  p = thresholding_problems();
  for k = 1:rows(p)
    [x, o] = p{k, 2:3};
    [y, info] = vantelThresholding(x, zeros(size(vantel(x, 1, o))), o);
    expect_true(isequal(y, x), '%s: the result is not x', p{k, 1});
    expect_true(isequal(info.objective, zeros(1, o.MaximumIteration)), '%s: objective %s', p{k, 1}, ...
                mat2str(info.objective));
    expect_true(isequal(info.relativeChange, zeros(1, o.MaximumIteration)), '%s: change %s', p{k, 1}, ...
                mat2str(info.relativeChange));
  end
end

% With an orthonormal filter the isometric transform W is a tight frame
% (W'W = I, W' its adjoint). When every threshold lies above the magnitude
% of its coefficient of W x, the dual point u = W x lies inside the box and
% W'u = x, so s = 0 meets the optimality condition x in W' [-l, l]: the
% optimum is s = 0 with the objective 1/2 |x|^2. The solver's first
% projection leaves W x as it is, and every gradient W (W'u - x) is 0 up to
% rounding: the optimum is reached at once and kept.
function thresholds_above_coefficients()
  cases = {
    'rows', signal([4 64], 8), struct('qmf', [1 1] / sqrt(2), 'isometric', 1, 'MaximumIteration', 12);
    'planes', signal([16 32], 9), struct('qmf', [1 1] / sqrt(2), 'isometric', 1, 'dimensions', [1 2], 'L', 2, ...
                                         'MaximumIteration', 12);
  };
  for k = 1:rows(cases)
    [x, o] = cases{k, 2:3};
    t = abs(vantel(x, 1, o)) + 0.25;
    [y, info] = vantelThresholding(x, t, o);
    optimum = 0.5 * sum(x(:) .^ 2);
    expect_true(max(abs(y(:))) <= 1e-12 * max(abs(x(:))), '%s: the result is not 0 (%g)', cases{k, 1}, ...
                max(abs(y(:))));
    expect_close(info.objective, optimum * ones(1, o.MaximumIteration), 1e-10, [cases{k, 1} ': objective']);
  end
end

% Thresholds 0 hold u at 0: every primal step is the proximal point step
% x <- M (x + tau AtY) of 1/2 <S, AtA S> - <S, AtY>, which converges to
% S* = AtA \ AtY, with the objective -1/2 <S*, AtY>.
function least_squares_optimum()
  p = inversion_problems();
  [S0, AtA, AtY] = p{1, 2:4};
  o = struct('MaximumIteration', 200);
  [S, info] = vantelInversion(S0, AtA, AtY, zeros(size(vantel(S0, 1))), o);
  optimum = AtA \ AtY;
  expect_close(S, optimum, 1e-10, 'the result');
  expect_close(info.objective(end), -0.5 * sum(optimum(:) .* AtY(:)), 1e-10, 'the last objective');
  expect_true(info.relativeChange(end) < 1e-12, 'still changing by %g', info.relativeChange(end));
  expect_true(all(diff(info.objective(2:end)) <= 1e-12 * abs(info.objective(end))), 'the objective rises');
end
