% Timings of the modules of the folder TOOLBOX at the thread count THREADS
% (0: the default count), for bench/peers.sh: the transform cases of the
% benchmark and vantelThresholding on a 512 x 512 image along both
% dimensions (L = 3, 24 iterations, every threshold 0.25). One line per
% case, name and best time in ms.
function peers_threads(toolbox, repeats, threads)
  cases = peer_cases(toolbox);
  for c = 1:rows(cases)
    [name, data, dims] = cases{c, :};
    options = struct('dimensions', dims, 'threads', threads);
    coefficients = vantel(data, 1, options);
    report_time([name ' forward'], best_ms(@() vantel(data, 1, options), repeats));
    report_time([name ' backward'], best_ms(@() vantel(coefficients, -1, options), repeats));
  end
  image = rand(512, 512) * 2 - 1;
  thresholds = 0.25 * ones(512 * 6, 1024);
  options = struct('dimensions', [1 2], 'L', 3, 'MaximumIteration', 24, 'threads', threads);
  report_time('thresholding 512x512 [1 2], 24 it.', ...
         best_ms(@() vantelThresholding(image, thresholds, options), repeats));
end
