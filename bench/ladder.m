% Per-call times of the ladder's rungs (ladder_rungs) with the modules of
% the folder TOOLBOX, at the default thread count and at threads = 1, for
% bench/ladder.sh. Each rung is timed as the best of LOOPS loops of calls,
% each loop at least MINSECONDS long; the two counts take turns loop by
% loop, so that a machine busy for a while weighs on both alike. Prints
% one line per rung: name, then the per-call time in microseconds at the
% default count and at one thread, tab-separated.
function ladder(toolbox, loops, minSeconds)
  if nargin < 2, loops = 5; end
  if nargin < 3, minSeconds = 0.2; end
  addpath(toolbox);
  rungs = ladder_rungs();
  for r = 1:rows(rungs)
    [name, call] = rungs{r, :};
    calls = calls_per_loop(call, minSeconds);
    best = [Inf Inf];
    counts = [0 1];
    for l = 1:loops
      for c = 1:2
        start = tic;
        for k = 1:calls
          call(counts(c));
        end
        best(c) = min(best(c), toc(start) / calls);
      end
    end
    printf('%s\t%.3f\t%.3f\n', name, best(1) * 1e6, best(2) * 1e6);
    fflush(stdout);
  end
end

% How many calls make a loop of at least MINSECONDS (at one thread, the
% slower count where sharing helps; both counts run the same number).
function calls = calls_per_loop(call, minSeconds)
  call(0);
  call(1);
  calls = 1;
  while true
    start = tic;
    for k = 1:calls
      call(1);
    end
    elapsed = toc(start);
    if elapsed >= minSeconds, return; end
    calls = max(calls + 1, ceil(calls * 1.2 * minSeconds / max(elapsed, 1e-6)));
  end
end
