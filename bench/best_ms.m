% The best time in ms of REPEATS calls of CALL, after one call to warm up.
function t = best_ms(call, repeats)
  call();
  t = Inf;
  for r = 1:repeats
    start = tic;
    call();
    t = min(t, toc(start));
  end
  t = t * 1e3;
end
