% The cost of the second output: each case called with one output and with
% [y, info], at the default thread count, with the modules of the folder
% TOOLBOX; the two take turns call by call, each the best of REPEATS calls.
% Prints one line per case: name, then the best times in ms without and
% with info, tab-separated, for bench/records.sh.
function records(toolbox, repeats)
  if nargin < 2, repeats = 5; end
  addpath(toolbox);
  rand('seed', 3);
  cases = {};
  image = rand(512, 512);
  imageThresholds = 0.1 * ones(512 * 6, 1024);
  imageOptions = struct('dimensions', [1 2]);
  cases(end + 1, :) = {'thresholding 512x512 [1 2]', ...
                       @() vantelThresholding(image, imageThresholds, imageOptions), ...
                       @() record_thresholding(image, imageThresholds, imageOptions)};
  % Many slices, few of them per thread, then many more than a wave of
  % records' parts holds.
  for sizes = [64 4096; 4096 256]'
    rowsOf = rand(sizes(1), sizes(2));
    rowThresholds = 0.1 * ones(sizes(1), 4 * sizes(2));
    rowOptions = struct('dimensions', 2);
    cases(end + 1, :) = {sprintf('thresholding %dx%d dim 2', sizes(1), sizes(2)), ...
                         @() vantelThresholding(rowsOf, rowThresholds, rowOptions), ...
                         @() record_thresholding(rowsOf, rowThresholds, rowOptions)};
  end
  mixing = rand(12, 8);
  sources = rand(8, 65536);
  AtA = mixing' * mixing;
  AtY = AtA * sources + 0.01 * rand(8, 65536);
  sourceThresholds = 0.05 * ones(8, 4 * 65536);
  sourceOptions = struct('dimensions', 2);
  cases(end + 1, :) = {'inversion 8x65536 dim 2', ...
                       @() vantelInversion(AtY, AtA, AtY, sourceThresholds, sourceOptions), ...
                       @() record_inversion(AtY, AtA, AtY, sourceThresholds, sourceOptions)};
  for c = 1:rows(cases)
    [name, plain, recorded] = cases{c, :};
    plain();
    recorded();
    best = [Inf Inf];
    for r = 1:repeats
      start = tic;
      plain();
      best(1) = min(best(1), toc(start));
      start = tic;
      recorded();
      best(2) = min(best(2), toc(start));
    end
    printf('%s\t%.3f\t%.3f\n', name, best * 1e3);
    fflush(stdout);
  end
end

function record_thresholding(x, thresholds, options)
  [y, info] = vantelThresholding(x, thresholds, options);
end

function record_inversion(S0, AtA, AtY, thresholds, options)
  [S, info] = vantelInversion(S0, AtA, AtY, thresholds, options);
end
