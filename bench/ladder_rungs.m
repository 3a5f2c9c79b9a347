% The rungs of the per-call ladder, for bench/ladder.sh: a cell array with
% one row per rung {name, call}, where call(threads) makes one module call
% at that thread count (0: the default count, or 1). The data and the
% option structures are made once, seeded, outside the timed calls, as a
% caller in a loop makes them. Vectors are transformed along their
% length, images along both dimensions; the filter is the default one
% (4 taps), L = 3 and 24 iterations, as PyWavelets' 'db2' at level 3.
function rungs = ladder_rungs()
  rand('seed', 1);
  rungs = {};
  % along(dims){threads + 1}: the options of a call at that count.
  along = @(dims) {struct('dimensions', dims, 'threads', 0), struct('dimensions', dims, 'threads', 1)};
  for n = [256 4096]
    x = rand(1, n);
    o = along(2);
    rungs(end + 1, :) = {sprintf('vantel 1x%d', n), @(t) vantel(x, 1, o{t + 1})};
  end
  rungs(end + 1, :) = {'vantel 8x32 [1 2]', make_image_call(8, 32)};
  for n = [64 128 256 512 2048]
    rungs(end + 1, :) = {sprintf('vantel %dx%d [1 2]', n, n), make_image_call(n, n)};
  end
  columns = rand(256, 64);
  o = along(1);
  rungs(end + 1, :) = {'vantel 256x64 dim 1', @(t) vantel(columns, 1, o{t + 1})};
  for n = [256 4096]
    x = rand(1, n);
    thresholds = 0.1 * ones(1, 4 * n);
    o = along(2);
    rungs(end + 1, :) = {sprintf('thresholding 1x%d', n), @(t) vantelThresholding(x, thresholds, o{t + 1})};
  end
  for n = [128 512]
    x = rand(n, n);
    thresholds = 0.1 * ones(6 * n, 2 * n);
    o = along([1 2]);
    rungs(end + 1, :) = {sprintf('thresholding %dx%d [1 2]', n, n), @(t) vantelThresholding(x, thresholds, o{t + 1})};
  end
  for n = [1024 16384]
    mixing = rand(6, 4);
    sources = rand(4, n);
    AtA = mixing' * mixing;
    AtY = AtA * sources + 0.01 * rand(4, n);
    thresholds = 0.05 * ones(4, 4 * n);
    o = along(2);
    rungs(end + 1, :) = {sprintf('inversion 4x%d', n), @(t) vantelInversion(AtY, AtA, AtY, thresholds, o{t + 1})};
  end
  patches = rand(64, 64, 1000);
  patchThresholds = 0.1 * ones(64 * 6, 128);
  rungs(end + 1, :) = {'thresholding 1000 x 64x64 [1 2]', @(t) patch_loop(patches, patchThresholds, t)};
end

function call = make_image_call(m, n)
  x = rand(m, n);
  o = {struct('dimensions', [1 2], 'threads', 0), struct('dimensions', [1 2], 'threads', 1)};
  call = @(t) vantel(x, 1, o{t + 1});
end

function patch_loop(patches, thresholds, threads)
  options = struct('dimensions', [1 2], 'threads', threads);
  for p = 1:size(patches, 3)
    vantelThresholding(patches(:, :, p), thresholds, options);
  end
end
