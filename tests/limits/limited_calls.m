function limited_calls(toolbox, host)
  % LIMITED_CALLS  Runs in a child Octave session started by run.sh: each
  % call of the table runs with the session's address space limited
  % (RLIMIT_AS, as `ulimit -v` sets it) to its size just before the call plus
  % room for the memory the call takes before the buffer that must fail, plus
  % half of that buffer. The size is read by the command that sets the
  % limit, while the session waits for it, and the session runs at one
  % thread (run.sh pins the modules and the BLAS), so that nothing maps or
  % unmaps memory between the measure and the call. Every buffer of the calls is a whole number of units
  % (one 2048 x 2048 array), so the room is far from what the host and the
  % small allocations need. The call must print exactly the one line that
  % names the buffer (or, in the MEX host, which allocates the result itself
  % and copies inputs, end with the host's own error), return what a refused
  % call returns, and leave a session that still computes, under the same
  % limit. HOST is 'mex' or 'oct'. Prints "N passed, M failed" and exits
  % with status 1 on a failure.
  addpath(toolbox);
  pinned = {'VANTEL_NUM_THREADS', 'OPENBLAS_NUM_THREADS', 'OMP_NUM_THREADS'};
  for k = 1:numel(pinned)
    if ~strcmp(getenv(pinned{k}), '1')
      error('vantel:test', ['%s is not 1: the limits are measured for a session at one thread ' ...
                            '(a threaded BLAS maps memory of its own); run this through run.sh'], pinned{k});
    end
  end
  unit = 2048^2 * 8;
  x = reshape(sin(1:2048^2), 2048, 2048);
  t = 0.1 * ones(4096, 4096);  % wavelet size along both dimensions, L = 1
  both = struct('dimensions', [1 2], 'L', 1, 'MaximumIteration', 2);
  signed = both;
  signed.nonNegative = 1;
  % module, arguments, room before the failing buffer (units), the failing
  % buffer (units; 0: none fails), what a refused call returns, whether the
  % failing buffer is the result.
  % vantel: work 2, result 4. vantelThresholding: work 2, wx 4, x 1, result
  % 1, previous 4, saved 4. vantelInversion: work 2, wx 4, x 1, result 1,
  % primal 1, proxInput 1, signDual 1, dual 4.
  cases = {
    'vantel', {x, 1, both}, 0, 2, zeros(0, 0), false;
    'vantel', {x, 1, both}, 2, 4, zeros(0, 0), true;
    'vantelThresholding', {x, t, both}, 0, 2, zeros(size(x)), false;
    'vantelThresholding', {x, t, both}, 2, 4, zeros(size(x)), false;
    'vantelThresholding', {x, t, both}, 6, 1, zeros(size(x)), false;
    'vantelThresholding', {x, t, both}, 7, 1, zeros(0, 0), true;
    'vantelThresholding', {x, t, both}, 8, 4, zeros(size(x)), false;
    'vantelThresholding', {x, t, both}, 12, 4, zeros(size(x)), false;
    'vantelInversion', {x, 1, x, t, signed}, 0, 2, x, false;
    'vantelInversion', {x, 1, x, t, signed}, 2, 4, x, false;
    'vantelInversion', {x, 1, x, t, signed}, 6, 1, x, false;
    'vantelInversion', {x, 1, x, t, signed}, 7, 1, zeros(0, 0), true;
    'vantelInversion', {x, 1, x, t, signed}, 8, 1, x, false;
    'vantelInversion', {x, 1, x, t, signed}, 9, 1, x, false;
    'vantelInversion', {x, 1, x, t, signed}, 10, 1, x, false;
    'vantelInversion', {x, 1, x, t, signed}, 11, 4, x, false;
    'vantelThresholding', {x, t, both}, 40, 0, [], false;
  };
  % The modules loaded before any size is taken.
  probe = vantel(ones(1, 8), 1);
  vantelThresholding(ones(8, 8), ones(8, 32));
  vantelInversion(ones(2, 8), eye(2), ones(2, 8), ones(2, 32));
  passed = 0;
  failed = 0;
  for k = 1:rows(cases)
    [module, args, before, buffer, refused, result] = cases{k, :};
    what = sprintf('%s, buffer of %d units after %d', module, buffer, before);
    f = str2func(module);
    limit_address_space_beyond_size((before + max(buffer, 1) / 2) * unit);
    hostError = '';
    try
      text = evalc('y = f(args{:});');
    catch err
      text = '';
      hostError = err.message;
      y = [];
    end
    % The session under the same limit.
    after = vantel(ones(1, 8), 1);
    limit_address_space(Inf);
    problem = check(host, module, buffer, result, unit, text, hostError, y, refused);
    if isempty(problem) && ~isequal(after, probe)
      problem = 'the session computes differently afterwards';
    end
    if isempty(problem)
      passed = passed + 1;
    else
      failed = failed + 1;
      printf('FAILED %s host, %s: %s\n', host, what, problem);
    end
    clear y;
  end
  printf('%d passed, %d failed\n', passed, failed);
  exit(failed > 0);
end

% The problem with a call's console text, host error and output, or ''.
function problem = check(host, module, buffer, result, unit, text, hostError, y, refused)
  problem = '';
  line = sprintf("ERROR: out of memory: %d bytes could not be allocated.\n", buffer * unit);
  hostErrors = {'out of memory or dimension too large for Octave''s index type', ...
                sprintf('%s: failed to allocate %d bytes of memory', module, buffer * unit)};
  if buffer == 0
    if ~isempty(text) || ~isempty(hostError) || nnz(y) == 0
      problem = sprintf('a call with room for everything did not compute [%s%s]', text, hostError);
    end
    return;
  end
  % The MEX host ends the call itself when it cannot allocate the result,
  % and may when it cannot copy an input for the call.
  if strcmp(host, 'mex') && (result || ~isempty(hostError))
    if ~isempty(text) || ~any(strcmp(hostError, hostErrors(1 + result:end)))
      problem = sprintf('printed [%s], the host''s error [%s] is not the documented one', text, hostError);
    end
    return;
  end
  if ~isempty(hostError)
    problem = sprintf('error [%s] instead of the out-of-memory line', hostError);
  elseif ~strcmp(text, line)
    problem = sprintf('printed [%s], expected [%s]', text, line);
  elseif ~isequal(y, refused)
    problem = sprintf('output %s is not that of a refused call', mat2str(size(y)));
  end
end

% Limits the session's address space to its size (VmSize) plus room bytes,
% the size read by the same command that sets the limit.
function limit_address_space_beyond_size(room)
  pid = getpid();
  command = sprintf(['size=$(sed -n ''s/^VmSize:[[:space:]]*\\([0-9]*\\) kB$/\\1/p'' /proc/%d/status) && ' ...
                     'prlimit --pid %d --as=$((size * 1024 + %d)):'], pid, pid, round(room));
  [status, out] = system(command);
  if status ~= 0
    error('vantel:test', 'prlimit failed: %s', out);
  end
end

% The soft limit of the session's address space, in bytes (Inf: none).
function limit_address_space(bytes)
  if isinf(bytes)
    value = 'unlimited';
  else
    value = sprintf('%d', round(bytes));
  end
  [status, out] = system(sprintf('prlimit --pid %d --as=%s:', getpid(), value));
  if status ~= 0
    error('vantel:test', 'prlimit failed: %s', out);
  end
end
