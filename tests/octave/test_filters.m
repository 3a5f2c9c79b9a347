function tests = test_filters()
  % vantelFilter: every family's defining properties, the default filter,
  % and exact reconstruction through the modules.
  tests = {
    'every name: orthonormal, its vanishing moments, a round trip', @every_name;
    'db2 is the default filter; db1 is Haar; sym2, sym3 are db2, db3', @known_members;
    'symlets are closer to linear phase than Daubechies filters', @symlet_phase;
    'names listed by help and by the call without arguments; unknown names', @names;
  };
end

function every_name()
  % name pattern, taps per order, vanishing moments of the wavelet,
  % vanishing moments 1..m of the scaling filter (0: none required)
  families = {
    'db%d',   1:20, @(N) 2 * N, @(N) N,     @(N) 0
    'sym%d',  2:20, @(N) 2 * N, @(N) N,     @(N) 0
    'coif%d', 1:5,  @(N) 6 * N, @(N) 2 * N, @(N) 2 * N - 1
  };
  x = randn(3, 256);
  for f = 1:rows(families)
    [pattern, orders, taps, wavelet, scaling] = families{f, :};
    for N = orders
      name = sprintf(pattern, N);
      h = vantelFilter(name);
      n = numel(h);
      expect_true(isrow(h) && n == taps(N), '%s: %d taps', name, n);
      expect_true(abs(sum(h) - sqrt(2)) < 1e-12, '%s: sum %.15g', name, sum(h));
      expect_true(abs(sum(h .^ 2) - 1) < 1e-12, '%s: sum of squares off by %g', name, sum(h .^ 2) - 1);
      for m = 2:2:n - 1
        expect_true(abs(sum(h(1:n - m) .* h(1 + m:n))) < 1e-12, '%s: shift %d', name, m);
      end
      k = 0:n - 1;
      t = k / n;                              % scaled taps keep the sums near 1
      for p = 0:wavelet(N) - 1
        expect_true(abs(sum((-1) .^ k .* t .^ p .* h)) < 1e-10, '%s: wavelet moment %d', name, p);
      end
      % The scaling filter's moments vanish about its centre of mass.
      centre = sum(k .* h) / sum(h);
      for p = 1:scaling(N)
        expect_true(abs(sum(((k - centre) / n) .^ p .* h)) < 1e-10, '%s: scaling moment %d', name, p);
      end
      options = struct('qmf', h, 'L', 3);
      back = vantel(vantel(x, 1, options), -1, options);
      expect_close(back, x, 1e-10, sprintf('%s: round trip', name));
    end
  end
end

function known_members()
  expect_true(max(abs(vantelFilter('db2') - daubechies4())) < 1e-12, 'db2 is not the default filter');
  expect_true(max(abs(vantelFilter('db1') - [1 1] / sqrt(2))) < 1e-15, 'db1 is not Haar');
  % The closed form of Daubechies-4, (1 + sqrt(3), 3 + sqrt(3), 3 - sqrt(3), 1 - sqrt(3)) / (4 sqrt(2)).
  r = sqrt(3);
  expect_true(max(abs(vantelFilter('db2') - [1 + r, 3 + r, 3 - r, 1 - r] / (4 * sqrt(2)))) < 1e-15, ...
              'db2 differs from its closed form');
  % Up to three taps of zeros there is one choice of roots, up to reversal.
  for N = 2:3
    d = vantelFilter(sprintf('db%d', N));
    s = vantelFilter(sprintf('sym%d', N));
    expect_true(max(abs(s - d)) < 1e-12 || max(abs(s - fliplr(d))) < 1e-12, 'sym%d is not db%d', N, N);
  end
  % The Daubechies filter is minimum-phase: its zeros other than -1 lie inside the unit circle.
  z = roots(vantelFilter('db10'));
  expect_true(all(abs(z(abs(z + 1) > 0.2)) < 1), 'db10 has a zero outside the unit circle');
end

function symlet_phase()
  w = linspace(0, pi, 200);
  w = w(2:end - 1);
  for N = 4:2:20
    d = phase_deviation(vantelFilter(sprintf('db%d', N)), w);
    s = phase_deviation(vantelFilter(sprintf('sym%d', N)), w);
    expect_true(s < d / 2, 'sym%d: phase deviation %g, db%d: %g', N, s, N, d);
  end
end

function deviation = phase_deviation(h, w)
  % Least-squares distance of the unwrapped phase from its best straight
  % line through 0.
  phase = unwrap(angle(polyval(fliplr(h), exp(-1i * w))));
  slope = (w(:) \ phase(:));
  deviation = norm(phase - slope * w) / sqrt(numel(w));
end

function names()
  listed = vantelFilter();
  expected = [arrayfun(@(n) sprintf('db%d', n), 1:20, 'UniformOutput', false), ...
              arrayfun(@(n) sprintf('sym%d', n), 2:20, 'UniformOutput', false), ...
              arrayfun(@(n) sprintf('coif%d', n), 1:5, 'UniformOutput', false)];
  expect_true(isequal(listed, expected), 'the list of names differs');
  text = evalc('help vantelFilter');
  for word = {'db1', 'db20', 'sym2', 'sym20', 'coif1', 'coif5', 'Example:', 'See also'}
    expect_true(~isempty(strfind(text, word{1})), 'help vantelFilter: "%s" missing', word{1});
  end
  message = 'vantelFilter: unknown filter name; the names are db1 to db20, sym2 to sym20 and coif1 to coif5.';
  for bad = {'db0', 'db21', 'sym1', 'coif6', 'haar', 'DB2', 2, {'db2'}, ''}
    expect_error(@() vantelFilter(bad{1}), 'vantel:unknownFilter', message);
  end
end
