function run_tests(toolbox, only)
  % RUN_TESTS  Runs every test_*.m beside this file (or only the one named
  % ONLY, e.g. 'test_bad_input') against the modules in the folder TOOLBOX;
  % prints one line per failure and a final line "N passed, M failed", and
  % exits with status 1 when a test failed.
  here = fileparts(mfilename('fullpath'));
  addpath(here);
  addpath(toolbox);
  if nargin < 2
    only = 'test_*';
  end
  files = dir(fullfile(here, [only '.m']));
  if isempty(files)
    error('run_tests: no test file %s.m', only);
  end
  passed = 0;
  failed = 0;
  for f = files'
    [~, suite] = fileparts(f.name);
    cases = feval(suite);
    for k = 1:rows(cases)
      try
        cases{k, 2}();
        passed = passed + 1;
      catch err
        failed = failed + 1;
        printf('FAILED %s: %s\n  %s\n', suite, cases{k, 1}, strrep(err.message, "\n", "\n  "));
      end
    end
  end
  printf('%d passed, %d failed\n', passed, failed);
  exit(failed > 0);
end
