% One of the processes of bench/processes.sh: CALLS calls of
% vantelThresholding on an N x N image along both dimensions (L = 3, 24
% iterations), with the modules of the folder TOOLBOX at the count the
% environment gives. Prints the time of the calls in seconds.
function processes(toolbox, n, calls)
  addpath(toolbox);
  rand('seed', 5);
  x = rand(n, n);
  thresholds = 0.1 * ones(6 * n, 2 * n);
  options = struct('dimensions', [1 2]);
  start = tic;
  for k = 1:calls
    vantelThresholding(x, thresholds, options);
  end
  printf('%.3f\n', toc(start));
end
