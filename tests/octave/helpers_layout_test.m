function helpers_layout_test()
%HELPERS_LAYOUT_TEST  vantelMaxLevel and vantelBands against hand-made cases and the transform.

% vantelMaxLevel: size, dimensions (empty: default), expected L.
cases = {
  [64 96],      [],     5    % 96 = 3 * 2^5
  [48 64],      [1 2],  4    % 48 = 3 * 2^4
  [64 1],       [],     0    % size 1 along dimension 2
  [8 16 40],    3,      3    % 40 = 5 * 2^3
  [8 32 48],    [],     4    % default: dimensions 2 and 3
  [4 4],        3,      0    % beyond the size vector: size 1
  [1024 6],     1,      10
  [7 1],        1,      0
};
for i = 1:size(cases, 1)
  if isempty(cases{i, 2})
    got = vantelMaxLevel(cases{i, 1});
  else
    got = vantelMaxLevel(cases{i, 1}, cases{i, 2});
  end
  check(got == cases{i, 3}, sprintf('vantelMaxLevel case %d gave %d', i, got));
end

% Refusals: arguments, identifier, message.
refusals = {
  {[4 0]},         'vantel:badSize', 'vantelMaxLevel: the size along dimension 2 is 0; an empty array has no scales.'
  {[4 -4]},        'vantel:badSize', 'vantelMaxLevel: the size must be a vector of non-negative integers.'
  {[4 4.5]},       'vantel:badSize', 'vantelMaxLevel: the size must be a vector of non-negative integers.'
  {[4 4], [2 2]},  'vantel:badDimensions', 'vantelMaxLevel: the wavelet dimensions must be one or two distinct integers from 1 to 4.'
  {[4 4], [1 2 3]}, 'vantel:badDimensions', ''
  {[4 4], 5},      'vantel:badDimensions', ''
  {[4 4], 0},      'vantel:badDimensions', ''
  {[4 4], 1.5},    'vantel:badDimensions', ''
  {[4 4], []},     'vantel:badDimensions', ''
  {[2 2 2 2]},      'vantel:badDimensions', ''   % default: three dimensions
};
for i = 1:size(refusals, 1)
  expectError(@() vantelMaxLevel(refusals{i, 1}{:}), refusals{i, 2}, refusals{i, 3});
end

% vantelBands, two dimensions, L = 2, 4 x 4: the scale-2 block takes rows
% 1..8, the scale-1 block rows 9..16; HL lies N0 further down, LH N1
% further right.
[b, wxSize] = vantelBands([4 4], struct('dimensions', [1 2], 'L', 2));
check(isequal(wxSize, [16 8]), '2-D wavelet size');
expected = {
  'LL', 'approximation', 2, 1:4,   1:4
  'HL', 'detail',        2, 5:8,   1:4
  'LH', 'detail',        2, 1:4,   5:8
  'HH', 'detail',        2, 5:8,   5:8
  'LL', 'intermediate',  1, 9:12,  1:4
  'HL', 'detail',        1, 13:16, 1:4
  'LH', 'detail',        1, 9:12,  5:8
  'HH', 'detail',        1, 13:16, 5:8
};
check(numel(b) == size(expected, 1), '2-D band count');
for i = 1:numel(b)
  check(strcmp(b(i).name, expected{i, 1}) && strcmp(b(i).kind, expected{i, 2}) && ...
        b(i).scale == expected{i, 3} && isequal(b(i).index, expected(i, 4:5)), ...
        sprintf('2-D band %d', i));
end

% One dimension (the second of a 3-D array), L = 3, size 8 along it.
[b, wxSize] = vantelBands([2 8 3], struct('dimensions', 2));
check(isequal(wxSize, [2 32 3]), '1-D wavelet size');
check(isequal({b.name}, {'approximation', 'detail', 'detail', 'detail'}) && ...
      isequal([b.scale], [3 1 2 3]), '1-D names and scales');
for j = 0:3
  check(isequal(b(j + 1).index, {1:2, j * 8 + (1:8), 1:3}), sprintf('1-D band %d', j));
end

% The layout is the one the transform writes: a constant c has no detail,
% and every scale multiplies its approximation by sqrt(2) along each
% dimension (the sum of the default filter).
c = 3;
layouts = {
  [8 16],     struct()
  [8 16 2],   struct('dimensions', 1, 'L', 2)
  [8 16 2],   struct('dimensions', [1 2], 'L', 3)
  [8 16],     struct('dimensions', [2 1], 'L', 2)
  [8 16 2],   struct('dimensions', [3 2], 'L', 1)
  [2 4 2 8],  struct('dimensions', 4, 'L', 3)
};
for i = 1:size(layouts, 1)
  x = c * ones(layouts{i, 1});
  w = vantel(x, 1, layouts{i, 2});
  [b, wxSize] = vantelBands(size(x), layouts{i, 2});
  check(isequal(size(w), wxSize), sprintf('layout %d: size', i));
  along = 1 + strcmp(b(1).name, 'LL');   % number of wavelet dimensions
  for k = 1:numel(b)
    band = w(b(k).index{:});
    if strcmp(b(k).kind, 'detail')
      want = 0;
    else
      want = c * sqrt(2) ^ (along * b(k).scale);
    end
    check(max(abs(band(:) - want)) < 1e-9, sprintf('layout %d: band %d (%s)', i, k, b(k).name));
  end
end
end

function check(ok, what)
if ~ok
  error('test:failed', 'failed: %s', what);
end
end

function expectError(f, identifier, message)
try
  f();
catch err
  check(strcmp(err.identifier, identifier), sprintf('identifier %s, wanted %s', err.identifier, identifier));
  check(isempty(message) || strcmp(err.message, message), sprintf('message "%s"', err.message));
  return;
end
error('test:failed', 'failed: no error, wanted %s', identifier);
end
