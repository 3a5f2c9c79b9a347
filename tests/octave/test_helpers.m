function tests = test_helpers()
  % vantelMaxLevel and vantelBands: hand-made cases and the transform's own layout.
  tests = {
    'vantelMaxLevel counts the factors 2 of the wavelet sizes', @max_levels;
    'vantelMaxLevel refuses bad sizes and dimensions', @max_level_refusals;
    'vantelBands along two dimensions: blocks coarsest first, quadrants', @bands_2d;
    'vantelBands along one dimension: approximation, then details', @bands_1d;
    'vantelBands matches what vantel writes', @bands_match_transform;
    'help of the helpers, and the modules pointing to them', @help_texts;
  };
end

function max_levels()
  % size, dimensions (empty: the default), expected L, warns of a column vector
  cases = {
    [64 96],     [],     5,  false  % 96 = 3 * 2^5
    [48 64],     [1 2],  4,  false  % 48 = 3 * 2^4
    [64 1],      [],     0,  true   % size 1 along dimension 2
    [8 16 40],   3,      3,  false  % 40 = 5 * 2^3
    [8 32 48],   [],     4,  false  % default: dimensions 2 and 3
    [4 4],       3,      0,  false  % beyond the size vector: size 1
    [1024 6],    1,      10, false
    [7 1],       1,      0,  false
    [64 1],      2,      0,  false  % asked for: no hint
    [1 64],      [],     6,  false
  };
  for i = 1:size(cases, 1)
    lastwarn('', '');
    if isempty(cases{i, 2})
      evalc('got = vantelMaxLevel(cases{i, 1});');
    else
      evalc('got = vantelMaxLevel(cases{i, 1}, cases{i, 2});');
    end
    [~, id] = lastwarn();
    expect_true(got == cases{i, 3}, 'case %d gave %d', i, got);
    expect_true(strcmp(id, 'vantel:columnVector') == cases{i, 4}, 'case %d: warning "%s"', i, id);
  end
end

function max_level_refusals()
  dims = 'vantelMaxLevel: the wavelet dimensions must be one or two distinct integers from 1 to 4.';
  cases = {
    {[4 0]},          'vantel:badSize', 'vantelMaxLevel: the size along dimension 2 is 0; an empty array has no scales.'
    {[4 -4]},         'vantel:badSize', 'vantelMaxLevel: the size must be a vector of non-negative integers.'
    {[4 4.5]},        'vantel:badSize', ''
    {[4 4], [2 2]},   'vantel:badDimensions', dims
    {[4 4], [1 2 3]}, 'vantel:badDimensions', dims
    {[4 4], 5},       'vantel:badDimensions', dims
    {[4 4], 0},       'vantel:badDimensions', dims
    {[4 4], 1.5},     'vantel:badDimensions', dims
    {[4 4], []},      'vantel:badDimensions', dims
    {[2 2 2 2]},      'vantel:badDimensions', dims    % default: three dimensions
  };
  for i = 1:size(cases, 1)
    expect_error(@() vantelMaxLevel(cases{i, 1}{:}), cases{i, 2}, cases{i, 3});
  end
end

function bands_2d()
  % L = 2, 4 x 4: the scale-2 block takes rows 1..8, the scale-1 block rows
  % 9..16; HL lies N0 further down, LH N1 further right.
  [b, wxSize] = vantelBands([4 4], struct('dimensions', [1 2], 'L', 2));
  expect_true(isequal(wxSize, [16 8]), 'wavelet size %s', mat2str(wxSize));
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
  expect_true(numel(b) == size(expected, 1), '%d bands', numel(b));
  for i = 1:numel(b)
    expect_true(strcmp(b(i).name, expected{i, 1}) && strcmp(b(i).kind, expected{i, 2}) && ...
                b(i).scale == expected{i, 3} && isequal(b(i).index, expected(i, 4:5)), 'band %d', i);
  end
end

function bands_1d()
  % The second dimension of a 3-D array, L = 3, size 8 along it.
  [b, wxSize] = vantelBands([2 8 3], struct('dimensions', 2));
  expect_true(isequal(wxSize, [2 32 3]), 'wavelet size %s', mat2str(wxSize));
  expect_true(isequal({b.name}, {'approximation', 'detail', 'detail', 'detail'}) && ...
              isequal({b.kind}, {b.name}) && isequal([b.scale], [3 1 2 3]), 'names and scales');
  for j = 0:3
    expect_true(isequal(b(j + 1).index, {1:2, j * 8 + (1:8), 1:3}), 'band %d', j);
  end
end

function bands_match_transform()
  % A constant c has no detail, and every scale multiplies its approximation
  % by sqrt(2), the sum of the default filter, along each wavelet dimension.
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
    expect_true(isequal(size(w), wxSize), 'layout %d: size', i);
    along = 1 + strcmp(b(1).name, 'LL');   % number of wavelet dimensions
    for k = 1:numel(b)
      band = w(b(k).index{:});
      if strcmp(b(k).kind, 'detail')
        want = 0;
      else
        want = c * sqrt(2) ^ (along * b(k).scale);
      end
      expect_true(max(abs(band(:) - want)) < 1e-9, 'layout %d: band %d (%s)', i, k, b(k).name);
    end
  end
end

function help_texts()
  cases = {
    'vantelThresholds', 'Threshold array from the noise level of every band', ...
        {'sigma', 'thresholdApproximation', '0.6745', 'Example:', 'VANTELTHRESHOLDING'};
    'vantelBands', 'Where each band lies in the wavelet-domain array', ...
        {'WXSIZE', 'intermediate', 'HH', 'Example:', 'VANTELTHRESHOLDS'};
    'vantelMaxLevel', 'Largest number of scales allowed for an array size', ...
        {'DIMENSIONS', '2^L', 'Example:', 'VANTELBANDS'};
    'vantelDenoise', 'Denoising in one call', ...
        {'rule', 'universal', 'sigma', 'vantel:levelReduced', 'objective', 'Example:', 'VANTELFILTER'};
    'vantelFilter', 'Orthonormal low-pass filter of a wavelet family', ...
        {'db20', 'sym20', 'coif5', 'Example:', 'VANTELDENOISE'};
    'vantel', 'Redundant multi-scale wavelet transform', {'Band layout', 'VANTELBANDS', 'VANTELMAXLEVEL'};
    'vantelThresholding', 'Denoising with an analysis prior', {'VANTELTHRESHOLDS', 'VANTELBANDS'};
    'vantelInversion', 'Recovery of mixed sources', {'VANTELTHRESHOLDS', 'VANTELBANDS'};
  };
  for k = 1:rows(cases)
    text = evalc(['help ' cases{k, 1}]);
    expect_true(~isempty(strfind(text, [upper(cases{k, 1}) '  ' cases{k, 2}])), '%s: no H1 line', cases{k, 1});
    for word = cases{k, 3}
      expect_true(~isempty(strfind(text, word{1})), '%s: "%s" missing', cases{k, 1}, word{1});
    end
  end
end
