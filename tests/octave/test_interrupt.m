function tests = test_interrupt()
  % Ctrl-C on long calls, in a second Octave session driven through pipes:
  % SIGINT a second into the call ends it within a second, assigns no
  % output, keeps no memory (the session's resident size stays put over
  % repeated interrupted calls), and the session answers the next call as a
  % fresh one would.
  tests = {
    'Ctrl-C ends a long vantelThresholding', @() interrupted_calls(thresholding_case());
    'Ctrl-C ends a long vantelInversion', @() interrupted_calls(inversion_case());
    'Ctrl-C ends a vantel call with a result of 1.5 GB at once', @() interrupted_calls(large_result_case());
  };
end

% The setup of the child's data, the long call, and a short call whose
% result the parent computes too. Each long call holds tens of MB of its
% own (output and work arrays), which a leak would add at every round.
function c = thresholding_case()
  c.setup = ['x = reshape(sin(1:1024^2), 1024, 1024); t = 0.1 * ones(1024, 4096); ' ...
             'o = struct(''MaximumIteration'', 100000);'];
  c.delay = 1;
  c.limit = 1;
  c.call = 'y = vantelThresholding(x, t, o);';
  c.check = @() vantelThresholding(reshape(sin(1:256), 8, 32), 0.1 * ones(8, 128), struct('MaximumIteration', 5));
  c.checkCall = ['vantelThresholding(reshape(sin(1:256), 8, 32), 0.1 * ones(8, 128), ' ...
                 'struct(''MaximumIteration'', 5))'];
end

function c = inversion_case()
  c.setup = ['S = reshape(cos(1:64 * 8192), 64, 8192); A = eye(64) + 0.01; t = 0.1 * ones(64, 32768); ' ...
             'o = struct(''MaximumIteration'', 100000, ''nonNegative'', 1);'];
  c.delay = 1;
  c.limit = 1;
  % With info asked for: neither output is assigned.
  c.call = '[y, details] = vantelInversion(S, A, S, t, o);';
  c.check = @() vantelInversion(reshape(1:64, 2, 32) / 16, [1 0.1; 0.1 1], reshape(64:-1:1, 2, 32) / 16, ...
                                0.1 * ones(2, 128), struct('MaximumIteration', 5));
  c.checkCall = ['vantelInversion(reshape(1:64, 2, 32) / 16, [1 0.1; 0.1 1], reshape(64:-1:1, 2, 32) / 16, ' ...
                 '0.1 * ones(2, 128), struct(''MaximumIteration'', 5))'];
end

% A result of 49152 x 4096 doubles (1.5 GB) on memory not touched before:
% Ctrl-C soon after the call begins, while its pages are first written, is
% answered at once; a result set to zeros on the calling thread before the
% computation would keep it waiting for that. One thread, so that the call
% lasts well beyond the interruption on any machine.
function c = large_result_case()
  c.setup = ['x = reshape(sin(1:4096 * 2048), 4096, 2048); ' ...
             'o = struct(''dimensions'', [1 2], ''L'', 6, ''threads'', 1);'];
  c.call = 'y = vantel(x, 1, o);';
  c.check = @() vantel(reshape(sin(1:256), 16, 16), 1, struct('dimensions', [1 2], 'L', 2));
  c.checkCall = 'vantel(reshape(sin(1:256), 16, 16), 1, struct(''dimensions'', [1 2], ''L'', 2))';
  c.delay = 0.3;
  c.limit = 0.5;
end

function interrupted_calls(c)
  rounds = 4;
  toolbox = fileparts(which('vantel'));
  octave = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
  % At the default count, a large call takes the cores other processes
  % leave as it starts, so its count (and the memory its threads' allocators
  % keep) moves with the machine's load: the child runs at the count the
  % default is on a quiet machine.
  pinned = isempty(getenv('VANTEL_NUM_THREADS'));
  if pinned
    setenv('VANTEL_NUM_THREADS', sprintf('%d', nproc()));
  end
  [in, out, pid] = popen2(octave, {'--norc', '--no-history', '--quiet', '--interactive', '--no-line-editing'});
  if pinned
    unsetenv('VANTEL_NUM_THREADS');
  end
  session = onCleanup(@() end_session(in, out, pid));
  send(in, sprintf('addpath(''%s''); %s disp(''ready'');', toolbox, c.setup));
  wait_for(out, 'ready', 60);
  rss = zeros(1, rounds);
  for k = 1:rounds
    send(in, ['clear y details; disp(''started''); ' c.call ' disp(''finished'');']);
    wait_for(out, 'started', 30);
    pause(c.delay);
    kill(pid, SIG().INT);
    started = tic();
    send(in, 'disp(sprintf(''back %d'', exist(''y'') + exist(''details'')));');
    text = wait_for(out, 'back', 10);
    ended = toc(started);
    expect_true(isempty(strfind(text, 'finished')), ['round %d: the call ran to its end before Ctrl-C ' ...
                'came, %g s after it began (a check of behaviour under a slow child: it needs the call to ' ...
                'be still running then)'], k, c.delay);
    expect_true(ended < c.limit, ['round %d: the call ended %.2f s after Ctrl-C, beyond %g s (a check of ' ...
                'behaviour that needs the child scheduled promptly: a machine loaded far beyond its cores ' ...
                'can fail it)'], k, ended, c.limit);
    back = regexp(text, 'back (\d)', 'tokens', 'once');
    expect_true(strcmp(back{1}, '0'), 'round %d: an interrupted call assigned its output', k);
    rss(k) = resident_kb(pid);
  end
  % The first round settles what the session keeps anyway (the modules,
  % the host's own caches); later rounds must not add to it.
  grown = rss(end) - rss(2);
  expect_true(grown < 4096, 'the session grew by %d kB over %d interrupted calls (%s kB)', grown, rounds - 2, ...
              mat2str(rss));
  send(in, ['disp([''answer '' sprintf(''%.17g '', ' c.checkCall ')]);']);
  text = wait_for(out, 'answer', 30);
  answer = regexp(text, 'answer ([^\n]*)', 'tokens', 'once');
  expected = strtrim(sprintf('%.17g ', c.check()));
  expect_true(strcmp(strtrim(answer{1}), expected), 'the call after the interruptions answers differently');
end

function send(in, command)
  fputs(in, [command ' fflush(stdout);' "\n"]);
  fflush(in);
end

% The child's output up to the first line holding marker; an error after
% timeout seconds without it.
function text = wait_for(out, marker, timeout)
  text = '';
  waited = tic();
  while isempty(strfind(text, marker))
    line = fgets(out);
    if ischar(line)
      text = [text line];
    else
      expect_true(toc(waited) < timeout, 'no "%s" from the child after %g s: %s', marker, timeout, text);
      fclear(out);
      pause(0.01);
    end
  end
  % The rest of the marker's line.
  while text(end) ~= "\n"
    line = fgets(out);
    if ischar(line)
      text = [text line];
    else
      fclear(out);
      pause(0.01);
    end
  end
end

function kb = resident_kb(pid)
  status = fileread(sprintf('/proc/%d/status', pid));
  kb = str2double(regexp(status, 'VmRSS:\s*(\d+)', 'tokens', 'once'){1});
end

% A child that does not end within 10 s of its exit command (a call that
% ignored Ctrl-C) is killed.
function end_session(in, out, pid)
  fputs(in, "exit\n");
  fclose(in);
  fclose(out);
  waited = tic();
  while waitpid(pid, WNOHANG()) == 0
    if toc(waited) > 10
      kill(pid, SIG().KILL);
      waitpid(pid);
      return;
    end
    pause(0.05);
  end
end
