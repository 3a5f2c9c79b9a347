function tests = test_filters()
  % vantelFilter: every family's defining properties, the default filter,
  % and exact reconstruction through the modules.
  tests = {
    'every name: orthonormal, its vanishing moments, a round trip', @every_name;
    'db2 is the default filter; db1 is Haar; sym2, sym3 are db2, db3', @known_members;
    'symlets are closer to linear phase than Daubechies filters', @symlet_phase;
    'symlets: of all choices of the Daubechies zeros, the least asymmetric phase', @symlet_least_asymmetric;
    'coiflets: of the solutions of their conditions, the largest centre tap', @coiflet_largest_centre;
    'names listed by help and by the call without arguments; unknown names', @names;
    'names in any case, and haar for db1', @names_any_case;
    'taps and their order as published (rec_lo) for members of each family', @published_taps;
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
    expect_true(s < d, 'sym%d: phase deviation %g, db%d: %g', N, s, N, d);
  end
end

function symlet_least_asymmetric()
  % Every filter with the magnitude response of dbN is dbN with some of its
  % zeros other than -1 (a real zero, or a conjugate pair) mirrored to
  % 1/conj(z). symN is one of them, the one whose phase is the closest, in
  % least squares over (0, pi), to a line -d w of a whole or half number d
  % of samples.
  w = pi * ((1:400)' - 1 / 2) / 400;
  for N = 4:20
    z = nonTrivialZeros(vantelFilter(sprintf('db%d', N)), N);
    z = [z(imag(z) == 0); z(imag(z) > 0)];
    zs = nonTrivialZeros(vantelFilter(sprintf('sym%d', N)), N);
    % The phase of sum_k h(k) exp(-i k w), 0 at w = 0, is a sum over the
    % zeros: each zero's part kept and mirrored (with its conjugate).
    kept = zeros(numel(w), numel(z));
    moved = kept;
    mirrored = false(1, numel(z));
    for g = 1:numel(z)
      group = unique([z(g), conj(z(g))]);
      kept(:, g) = zeroPhase(group, w);
      moved(:, g) = zeroPhase(1 ./ conj(group), w);
      mirrored(g) = min(abs(zs - 1 / conj(z(g)))) < min(abs(zs - z(g)));
    end
    choices = dec2bin(0:2 ^ numel(z) - 1, numel(z)) == '1';
    phases = sum(kept, 2)' + choices * (moved - kept)' - N * w' / 2;
    asymmetries = asymmetry(phases, w', 2 * N);
    symlet = asymmetries(all(choices == mirrored, 2));
    expect_true(symlet <= min(asymmetries) * (1 + 1e-9), ...
                'sym%d: asymmetry %.12g, least over the choices %.12g', N, symlet, min(asymmetries));
  end
end

function z = nonTrivialZeros(h, N)
  z = roots(h);
  z = z(abs(z + 1) > 0.5);                  % not the N zeros at -1, found in a ring about it
  expect_true(numel(z) == N - 1, '%d zeros apart from -1, not %d', numel(z), N - 1);
end

function phase = zeroPhase(zeros_, w)
  factors = unwrap(angle(1 - exp(-1i * w) * zeros_(:).'));
  factors = factors - angle(1 - zeros_(:).');
  factors = factors - 2 * pi * round(factors(1, :) / (2 * pi));   % angle(-1 - 0i) is -pi
  phase = sum(factors, 2);
end

function a = asymmetry(phase, w, n)
  % Rows of PHASE: the least mean square of phase + d w over the whole and
  % half numbers d of samples within a filter of N taps.
  a = Inf(rows(phase), 1);
  for d = 0:0.5:n - 1
    a = min(a, mean((phase + d * w) .^ 2, 2));
  end
end

function coiflet_largest_centre()
  % The coiflet conditions have many solutions. Newton's method on them,
  % from the interpolating filter with the same moments and from it
  % perturbed in a few directions, finds several; none has a larger centre
  % tap than coifN.
  for N = 2:5
    % Reversed: the published direction has the centre tap at 0-based 2N.
    h = fliplr(vantelFilter(sprintf('coif%d', N)));
    n = 6 * N;
    g = interpolating(N);
    j = (1:12)';
    directions = cos(pi * j * ((0:n - 1) + 1 / 2) / n) * sqrt(2 / n);
    starts = [g; g + 0.1 * directions; g + 0.2 * directions];
    found = 0;
    for i = 1:rows(starts)
      [x, solved] = coiflet_newton(starts(i, :), N);
      if solved
        found = found + 1;
        expect_true(x(4 * N) <= h(4 * N) + 1e-6, 'coif%d: a solution with the centre tap %.6f, coif%d %.6f', ...
                    N, x(4 * N), N, h(4 * N));
      end
    end
    expect_true(found > 0, 'coif%d: Newton found no solution', N);
  end
end

function g = interpolating(N)
  % The interpolating filter of 4N-1 taps about the tap 4N-1 (0-based) of
  % 6N: no taps at even offsets from the centre but the centre, 2N
  % vanishing moments of the wavelet; sum sqrt(2).
  n = 6 * N;
  taps = 2 * N:6 * N - 2;
  taps = taps(taps == 4 * N - 1 | mod(taps - (4 * N - 1), 2) == 1);
  A = [((-1) .^ taps) .* (((taps' - (4 * N - 1)) / n) .^ (0:2 * N - 1))'; double(taps == 4 * N - 1)];
  g = zeros(1, n);
  g(taps + 1) = A \ [zeros(2 * N, 1); 1];
  g = g * sqrt(2) / sum(g);
end

function [h, solved] = coiflet_newton(h, N)
  % Gauss-Newton on orthonormality, sum sqrt(2), 2N vanishing moments of
  % the wavelet and 2N-1 of the scaling filter about its tap 4N-1; the
  % first steps may go far before it settles.
  n = numel(h);
  k = 0:n - 1;
  solved = false;
  for iteration = 1:80
    f = sum(h) - sqrt(2);
    J = ones(1, n);
    for m = 0:2:n - 1
      f(end + 1, 1) = sum(h(1:n - m) .* h(1 + m:n)) - (m == 0); %#ok<AGROW>
      row = zeros(1, n);
      row(1:n - m) = h(1 + m:n);
      row(1 + m:n) = row(1 + m:n) + h(1:n - m);
      J(end + 1, :) = row; %#ok<AGROW>
    end
    % The wavelet's moment 0 follows from the rest (it is left out: stated,
    % it slows Newton's method down to a crawl near the solution).
    M = [((-1) .^ k) .* (((k - (n - 1) / 2) / n)' .^ (1:2 * N - 1))'; (((k - (4 * N - 1)) / n)' .^ (1:2 * N - 1))'];
    f = [f; M * h(:)];
    J = [J; M];
    if norm(f) < 1e-12
      solved = true;
      return;
    end
    h = h - (pinv(J) * f)';
    if ~all(isfinite(h))
      return;
    end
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
  for bad = {'db0', 'db21', 'sym1', 'coif6', 'haar2', 'DB', 2, {'db2'}, ''}
    expect_error(@() vantelFilter(bad{1}), 'vantel:unknownFilter', message);
  end
end

function names_any_case()
  cases = {'DB4', 'db4'; 'Sym8', 'sym8'; 'COIF2', 'coif2'; 'haar', 'db1'; 'Haar', 'db1'};
  for i = 1:rows(cases)
    expect_true(isequal(vantelFilter(cases{i, 1}), vantelFilter(cases{i, 2})), '%s is not %s', cases{i, :});
  end
  x = randn(2, 64);
  expected = vantel(x, 1, struct('qmf', vantelFilter('sym4'), 'L', 2));
  [t, sigma] = vantelThresholds(x, 1, struct('qmf', 'SYM4', 'L', 2));
  expect_true(isequal(t, vantelThresholds(x, 1, struct('qmf', vantelFilter('sym4'), 'L', 2))), ...
              'vantelThresholds reads SYM4 as another filter');
  expect_true(sigma > 0 && isequal(size(t), size(expected)), 'thresholds of SYM4');
  haar = vantelDenoise(x, struct('qmf', 'Haar'));
  expect_true(isequal(haar, vantelDenoise(x, struct('qmf', vantelFilter('db1')))), ...
              'vantelDenoise reads Haar as another filter');
end

function published_taps()
  % PyWavelets' rec_lo (the low-pass reconstruction filter of the tables
  % the names come from), to the digits it prints.
  published = {
    'db3', [0.33267055295008263 0.80689150931109255 0.45987750211849154 -0.13501102001025458 ...
            -0.085441273882026658 0.035226291885709533]
    'db6', [0.11154074335010947 0.49462389039845306 0.75113390802109536 0.31525035170919763 ...
            -0.22626469396543983 -0.12976686756726194 0.097501605587323043 0.027522865530305727 ...
            -0.03158203931748603 0.00055384220116149613 0.0047772575109455108 -0.0010773010853084796]
    'sym4', [0.032223100604042702 -0.012603967262037833 -0.099219543576847216 0.29785779560527736 ...
            0.80373875180591614 0.49761866763201545 -0.02963552764599851 -0.075765714789273325]
    'sym5', [0.019538882735286728 -0.021101834024758855 -0.17532808990845047 0.016602105764522319 ...
            0.63397896345821192 0.72340769040242059 0.1993975339773936 -0.039134249302383094 ...
            0.029519490925774643 0.027333068345077982]
    'sym7', [0.010268176708511255 0.0040102448715336634 -0.10780823770381774 -0.14004724044296152 ...
            0.28862963175151463 0.76776431700316405 0.5361019170917628 0.017441255086855827 ...
            -0.049552834937127255 0.067892693501372697 0.03051551316596357 -0.01263630340325193 ...
            -0.0010473848886829163 0.0026818145682578781]
    'sym8', [0.0018899503327594609 -0.0003029205147213668 -0.014952258337048231 0.0038087520138906151 ...
            0.049137179673607506 -0.027219029917056003 -0.051945838107709037 0.3644418948353314 ...
            0.77718575170052351 0.48135965125837221 -0.061273359067658524 -0.14329423835080971 ...
            0.0076074873249176054 0.031695087811492981 -0.00054213233179114812 -0.0033824159510061256]
    'coif1', [-0.07273261951252645 0.33789766245748182 0.85257202021160039 0.38486484686485778 ...
            -0.07273261951252645 -0.015655728135791993]
    'coif3', [-0.0037935128643808019 0.0077825964256727463 0.023452696142077168 -0.065771911281469364 ...
            -0.061123390002972552 0.40517690240911824 0.79377722262608719 0.42848347637737 ...
            -0.071799821619154838 -0.082301927106299827 0.034555027573297738 0.015880544863669452 ...
            -0.0090079761367306242 -0.0025745176881367972 0.0011175187708306303 0.00046621695982040288 ...
            -7.0983302506379004e-05 -3.4599773197272781e-05]
  };
  for i = 1:rows(published)
    [name, taps] = published{i, :};
    h = vantelFilter(name);
    expect_true(isequal(size(h), size(taps)) && max(abs(h - taps)) < 1e-10, ...
                '%s: off by %g from the published taps', name, max(abs(h(:) - taps(:))));
  end
end
