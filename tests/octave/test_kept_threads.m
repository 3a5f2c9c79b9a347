function tests = test_kept_threads()
  % The library's threads are kept between calls and end when the modules
  % are cleared, in a second Octave session of the modules under test: a
  % second call starts no thread, the modules compute the same bits after
  % each way of clearing them, a forked child computes them with threads of
  % its own, and many calls keep the session's memory where the first left
  % it.
  tests = {
    'a second call starts no thread', @() in_session('kept_between_calls');
    'clearing ends the threads and the bits stay', @() in_session('cleared');
    'a forked child computes the same bits', @() in_session('forked');
    'many calls keep the memory of the first', @() in_session('memory');
  };
end

% Runs one check in a fresh session (clearing functions in this one would
% clear the test runner's own); the session prints "ok" or what failed.
function in_session(check)
  here = fileparts(mfilename('fullpath'));
  toolbox = fileparts(which('vantel'));
  octave = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
  script = sprintf('addpath(''%s''); addpath(''%s''); kept_threads_checks(''%s'');', here, toolbox, check);
  [status, text] = system(sprintf('env -u VANTEL_NUM_THREADS "%s" --norc --no-history --quiet --eval "%s" 2>&1', ...
                                  octave, script));
  expect_true(status == 0 && ~isempty(strfind(text, 'ok')), '%s: the session said [%s] (status %d)', ...
              check, strtrim(text), status);
end
