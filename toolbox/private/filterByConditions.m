function qmf = filterByConditions(name)
% FILTERBYCONDITIONS  The filter of a canonical name (db1..db20, sym2..sym20,
% coif1..coif5) computed from its defining conditions: spectral factorisation
% and Newton steps on the orthonormality and vanishing-moment conditions.
% vantelFilter hands out the table these computations wrote
% (filterTable.m, by scripts/write-filter-tables.sh), whose bits do not
% depend on the BLAS and LAPACK beneath Octave as these computations do.
family = regexprep(name, '\d+$', '');
N = str2double(name(numel(family) + 1:end));
switch family
  case 'db'
    qmf = spectralFactor(N, @insideZeros);
    conditions = @(h) daubechiesConditions(h, N);
  case 'sym'
    qmf = spectralFactor(N, @leastAsymmetricZeros);
    conditions = @(h) daubechiesConditions(h, N);
  case 'coif'
    qmf = fliplr(coiflet(N));
    return;
end
qmf = newtonSolve(qmf, conditions);
if strcmp(family, 'sym') && any(N == reversedSymlets)
  qmf = fliplr(qmf);
end
end

function orders = reversedSymlets()
% The least asymmetric choice leaves the filter's direction open (a filter
% and its time reverse are equally asymmetric); the published tables take,
% for these orders, the reverse of the one the choice below keeps.
orders = [4 5 7 8 11 17];
end


% --- Daubechies filters and symlets: spectral factorisation.

function h = spectralFactor(N, choose)
% H(z) = (1 + 1/z)^N Q(z) with |Q|^2 = P(sin(w/2)^2). Every root y of P
% gives the pair z, 1/z of z + 1/z = 2 - 4y; CHOOSE picks one of each pair
% (conjugate pairs alike, so that the filter is real).
y = halfBandRoots(N);
pairs = zeros(numel(y), 1);
for k = 1:numel(y)
  b = 1 - 2 * y(k);
  z = b + sqrt(b ^ 2 - 1);
  if abs(z) > 1
    z = 1 / z;                 % the zero inside the unit circle
  end
  pairs(k) = z;
end
chosen = choose(pairs, N);
h = real(poly([-ones(1, N), chosen(:).']));
h = h * sqrt(2) / sum(h);
end

function y = halfBandRoots(N)
% Roots of P(y) = sum_k nchoosek(N-1+k, k) y^k, polished by Newton's
% method on P itself.
if N == 1
  y = zeros(0, 1);
  return;
end
c = arrayfun(@(k) nchoosek(N - 1 + k, k), 0:N - 1);
p = fliplr(c);                 % descending powers, as polyval takes them
dp = polyder(p);
y = roots(p);
for iteration = 1:20
  step = polyval(p, y) ./ polyval(dp, y);
  y = y - step;
  if all(abs(step) <= 4 * eps * abs(y))
    break;
  end
end
% Conjugate pairs exactly conjugate, real roots exactly real.
real_ = abs(imag(y)) <= 1e-12 * abs(y);
y(real_) = real(y(real_));
y = sortRoots(y);
end

function y = sortRoots(y)
% Real roots first, then one of each conjugate pair followed by its mate.
realRoots = y(imag(y) == 0);
upper = y(imag(y) > 0);
y = [realRoots; reshape([upper.'; conj(upper).'], [], 1)];
end

function z = insideZeros(pairs, ~)
z = pairs;
end

function z = leastAsymmetricZeros(pairs, N)
% Groups: a real zero, or a conjugate pair, is kept inside the unit circle
% or moved outside as a whole. Moving every group gives the reversed
% filter, so the last group stays inside. Of the 2^(groups-1) choices, the
% one with the least asymmetry (see phaseAsymmetry).
groups = {};
k = 1;
while k <= numel(pairs)
  if imag(pairs(k)) == 0
    groups{end + 1} = k; %#ok<AGROW>
    k = k + 1;
  else
    groups{end + 1} = [k, k + 1]; %#ok<AGROW>
    k = k + 2;
  end
end
% The phase is the sum of the phases of the zeros' factors, each kept
% inside or moved outside: the phase of every choice at once is a product
% of the choice bits with the change of phase per group.
w = pi * ((1:256) - 1 / 2) / 256;           % midpoints of (0, pi)
inside = zeros(numel(groups), numel(w));
outside = inside;
for g = 1:numel(groups)
  for r = pairs(groups{g}).'
    inside(g, :) = inside(g, :) + zeroPhase(r, w);
    outside(g, :) = outside(g, :) + zeroPhase(1 / r, w);
  end
end
choices = 2 ^ (numel(groups) - 1);
bits = double(dec2bin(0:choices - 1, numel(groups)) == '1');
bits = fliplr(bits);                        % column g: group g moved outside
phase = -N * w / 2 + sum(inside, 1) + bits * (outside - inside);
[~, best] = min(phaseAsymmetry(phase, w, 2 * N));
z = pairs;
moved = logical(bits(best, :));
for g = find(moved)
  z(groups{g}) = 1 ./ z(groups{g});
end
end

function phase = zeroPhase(r, w)
% Phase of the factor 1 - r exp(-i w) of the transfer function
% sum_k h(k) exp(-i k w), continuous in w and 0 at w = 0.
if abs(r) < 1
  phase = angle(1 - r * exp(-1i * w)) - angle(1 - r);
else
  phase = angle(1 - exp(1i * w) / r) - angle(1 - 1 / r) - w;
end
end

function asymmetry = phaseAsymmetry(phase, w, n)
% Rows of PHASE: phases over the midpoints W of (0, pi) of filters of N
% taps, 0 at w = 0. A filter symmetric about one of its taps or about the
% midpoint between two has the phase -d w, d = 0, 1/2, .., N-1 (up to
% jumps of pi where its amplitude changes sign). The asymmetry is the
% least-squares distance to the nearest of these lines: the mean of
% (phase + d w)^2 over (0, pi), minimal over d. As a function of d it is
% a parabola, so the nearest half-integer to its vertex minimises it.
ww = sum(w .^ 2);
d = -(phase * w') / ww;
d = min(max(round(2 * d) / 2, 0), n - 1);
asymmetry = mean((phase + d .* w) .^ 2, 2);
end

function [f, J] = daubechiesConditions(h, N)
% Orthonormality, sum sqrt(2), and the moments 0..N-1 of the wavelet. The
% moment 0 follows from the others, but only as the square root of their
% residual: stated on its own, it holds to rounding too.
[f, J] = orthonormality(h);
n = numel(h);
A = legendreRows(0:n - 1, (n - 1) / 2, N - 1) .* (-1) .^ (0:n - 1);
f = [f; A * h(:)];
J = [J; A];
end

% --- Coiflets.

function [f, J] = coifletConditions(h, N, withMomentZero)
% Orthonormality, sum sqrt(2), 2N vanishing moments of the wavelet and
% moments 1..2N-1 of the scaling filter about the tap 4N-1 (0-based). The
% wavelet's moment 0 follows from the others (to the square root of their
% residual): the search for solutions leaves it out, the final refinement
% states it.
[f, J] = orthonormality(h);
n = numel(h);
k = 0:n - 1;
t = (k - (n - 1) / 2) / n;                  % centred and scaled
s = (k - (4 * N - 1)) / n;
A = zeros(4 * N - 2, n);
for p = 1:2 * N - 1
  A(2 * p - 1, :) = (-1) .^ k .* t .^ p;
  A(2 * p, :) = s .^ p;
end
if withMomentZero
  A = [(-1) .^ k; A];
end
f = [f; A * h(:)];
J = [J; A];
end

function h = coiflet(N)
% The coiflet conditions have many solutions; the coiflet is the one with
% the largest centre tap (0-based 4N-1), the one most concentrated at its
% centre: the regular, single-peaked one. Newton's method from a start
% converges to one of them, and which one depends on the start and the
% length of the first steps, in no simple way. Starts: the interpolating
% filter, and the same made orthonormal (divided in frequency by the root
% of its power complementary sum); from each, full steps, and first steps
% of a half and of a quarter. Of the solutions found, the one with the
% largest centre tap.
conditions = @(h) coifletConditions(h, N, false);
interpolating = interpolatingStart(N);
starts = {interpolating, orthonormalised(interpolating)};
h = [];
centre = -Inf;
for i = 1:numel(starts)
  for fraction = [1, 1 / 2, 1 / 4]
    [candidate, solved] = newtonSolve(starts{i}, conditions, 0, fraction);
    if solved && candidate(4 * N) > centre
      h = candidate;
      centre = candidate(4 * N);
    end
  end
end
if isempty(h)
  error('vantel:filterNotFound', 'vantelFilter: the coiflet conditions of order %d were not solved.', N);
end
h = newtonSolve(h, @(h) rowsScaled(@coifletConditions, h, N, true), 1e-10);
end

function [f, J] = rowsScaled(conditions, h, varargin)
% CONDITIONS with each row of the Jacobian scaled to norm 1: the same
% solutions, but the powers of high degree in the moments no longer make
% the Jacobian look almost singular, so that the final steps refine the
% filter in every direction the conditions determine.
[f, J] = conditions(h, varargin{:});
scale = sqrt(sum(J .^ 2, 2));
f = f ./ scale;
J = J ./ scale;
end

function h = orthonormalised(h)
% H(w) / sqrt((|H(w)|^2 + |H(w + pi)|^2) / 2), on 1024 frequencies, cut
% back to the taps of H: orthonormal but for the small part cut off.
M = 1024;
H = fft(h, M);
G = H ./ sqrt((abs(H) .^ 2 + abs(circshift(H, M / 2)) .^ 2) / 2);
g = real(ifft(G));
h = g(1:numel(h));
end

function P = legendreRows(k, centre, degree)
% Rows p = 0..DEGREE: the Legendre polynomial of degree p at the taps K
% mapped to [-1, 1] about CENTRE. A moment condition of every degree below
% some m holds for monomials exactly when it holds for these; they keep the
% conditions well scaled for long filters.
t = (k - centre) / max(abs(k - centre));
P = zeros(degree + 1, numel(k));
P(1, :) = 1;
if degree > 0
  P(2, :) = t;
end
for p = 2:degree
  P(p + 1, :) = ((2 * p - 1) * t .* P(p, :) - (p - 1) * P(p - 1, :)) / p;
end
end

function h = interpolatingStart(N)
% The interpolating (Deslauriers-Dubuc) half-band filter of 4N-1 taps has
% the two sets of vanishing moments a coiflet has; centred on the tap 4N-1
% of 6N and scaled to the sum sqrt(2), it starts Newton's method close to
% the coiflet. Its centre tap is 1/2, its taps at the odd offsets
% +-(2j-1) half the Lagrange weights at 0 of the interpolation through the
% 2N nodes +-(j-1/2).
nodes = (1:N) - 1 / 2;
weights = zeros(1, N);
for j = 1:N
  others = [nodes([1:j - 1, j + 1:N]), -nodes];
  weights(j) = prod(others) / prod(others - nodes(j));
end
taps = zeros(1, 4 * N - 1);
centre = 2 * N;
taps(centre) = 1 / 2;
taps(centre + 2 * (1:N) - 1) = weights / 2;
taps(centre - 2 * (1:N) + 1) = weights / 2;
h = zeros(1, 6 * N);
h(2 * N + (1:4 * N - 1)) = taps;            % centre at 0-based tap 4N-1
h = h * sqrt(2) / sum(h);
end

% --- Shared: orthonormality and Newton's method.

function [f, J] = orthonormality(h)
% sum h = sqrt(2) and sum_k h(k) h(k+2m) = (m == 0) for m = 0 .. n/2-1,
% with their Jacobian.
h = h(:)';
n = numel(h);
shifts = 0:2:n - 1;
f = zeros(numel(shifts) + 1, 1);
J = zeros(numel(shifts) + 1, n);
f(1) = sum(h) - sqrt(2);
J(1, :) = 1;
for i = 1:numel(shifts)
  m = shifts(i);
  f(i + 1) = sum(h(1:n - m) .* h(1 + m:n)) - (m == 0);
  J(i + 1, 1:n - m) = J(i + 1, 1:n - m) + h(1 + m:n);
  J(i + 1, 1 + m:n) = J(i + 1, 1 + m:n) + h(1:n - m);
end
end

function [h, solved] = newtonSolve(h, conditions, cut, fraction)
% Gauss-Newton steps on the (consistent) conditions: each step is the
% least-squares solution of least norm of the linearised system (the
% coiflet conditions are more than the taps, and not independent). With
% FRACTION below 1, the first round(10 / FRACTION) steps go only that
% fraction of the way. Stops when a step no longer reduces the residual
% near rounding; returns the best iterate, SOLVED when it meets the
% conditions to 1e-12. CUT (default 1e-3): see truncatedSolve; 0 keeps
% every direction.
if nargin < 3
  cut = 1e-3;
end
h = h(:);
if nargin > 3 && fraction < 1
  for iteration = 1:round(10 / fraction)
    [f, J] = conditions(h);
    h = h - fraction * truncatedSolve(J, f, cut);
  end
end
best = h;
bestResidual = Inf;
for iteration = 1:100
  [f, J] = conditions(h);
  residual = norm(f);
  if residual < bestResidual
    best = h;
    bestResidual = residual;
  elseif bestResidual < 1e-13 || iteration > 60
    break;                                  % rounding level reached, or no convergence
  end
  h = h - truncatedSolve(J, f, cut);
end
h = best(:)';
solved = bestResidual < 1e-12;
end

function step = truncatedSolve(J, f, cut)
% Least-squares solution of least norm, ignoring directions whose singular
% value is below CUT times the largest. A spectral factor comes accurate to
% about 1e-13; in the directions the conditions hardly determine (two
% zeros almost meet), a step would only carry the rounding of the
% conditions into the filter, magnified. The cut 1e-3 keeps the spectral
% factor there and refines the rest.
if cut > 0
  step = pinv(J, cut * norm(J)) * f;
else
  step = pinv(J) * f;
end
end
