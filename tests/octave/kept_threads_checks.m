function kept_threads_checks(check)
  % KEPT_THREADS_CHECKS  One check of test_kept_threads, run in a session of
  % its own; prints "ok" or what failed and exits with status 1. Calls ask
  % for 3 threads, so that every machine starts workers.
  try
    feval(check);
    disp('ok');
  catch err
    disp(err.message);
    exit(1);
  end
end

function y = call()
  x = reshape(sin(1:256^2), 256, 256);
  y = vantelThresholding(x, 0.2 * ones(6 * 256, 512), struct('dimensions', [1 2], 'threads', 3));
end

function same(a, b, what)
  if ~isequal(typecast(a(:), 'uint64'), typecast(b(:), 'uint64'))
    error('%s: the result changed', what);
  end
end

function kept_between_calls()
  call();
  first = library_threads();
  if isempty(first), error('no thread of the library after a call of 3 threads'); end
  for k = 1:5
    call();
  end
  if ~isequal(library_threads(), first)
    error('later calls started threads: [%s] after the first, [%s] after five more', ...
          num2str(first), num2str(library_threads()));
  end
end

function cleared()
  fid = fopen(expected_file(), 'w');
  fwrite(fid, call(), 'double');
  fclose(fid);
  ways = {'clear functions', 'clear all', 'clear vantelThresholding', 'clear mex'};
  for k = 1:numel(ways)
    clear_and_call(ways{k});
  end
  delete(expected_file());
end

% 'clear all' clears the variables of the function that says it: what the
% check needs after it is found again.
function clear_and_call(way)
  call();
  eval([way ';']);
  way = evalin('caller', 'ways{k}');
  % A joined thread leaves /proc a moment after its join returns.
  left = library_threads();
  waited = tic;
  while ~isempty(left) && toc(waited) < 2
    pause(0.001);
    left = library_threads();
  end
  % In Octave 'clear mex' names no module (its way is 'clear functions'):
  % the threads may stay, the bits must.
  if ~isempty(left) && ~strcmp(way, 'clear mex')
    error('after %s, %d threads of the library are left', way, numel(left));
  end
  fid = fopen(expected_file(), 'r');
  expected = fread(fid, Inf, 'double');
  fclose(fid);
  same(call(), expected, way);
end

function name = expected_file()
  name = sprintf('%s/vantel-kept-threads-%d.bin', tempdir(), getpid());
end

function forked()
  expected = call();
  file = [tempname() '.bin'];
  pid = fork();
  if pid == 0
    y = call();
    fid = fopen(file, 'w');
    fwrite(fid, y, 'double');
    fclose(fid);
    % Leaves at once: the child has nothing of the session to end.
    kill(getpid(), 9);
  end
  waitpid(pid);
  fid = fopen(file, 'r');
  if fid < 0, error('the forked child wrote no result'); end
  y = fread(fid, Inf, 'double');
  fclose(fid);
  delete(file);
  same(y, expected, 'a forked child');
end

function memory()
  x = reshape(sin(1:64^2), 64, 64);
  t = 0.2 * ones(6 * 64, 128);
  o = struct('dimensions', [1 2], 'threads', 3);
  vantelThresholding(x, t, o);
  after_first = resident_kb();
  for k = 1:2000
    vantelThresholding(x, t, o);
  end
  grown = resident_kb() - after_first;
  if grown > 4096
    error('2000 calls grew the session by %d kB', grown);
  end
end

function kb = resident_kb()
  fid = fopen('/proc/self/statm');
  pages = fscanf(fid, '%d', 2);
  fclose(fid);
  kb = pages(2) * 4;
end
