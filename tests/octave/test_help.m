function tests = test_help()
  % The help texts beside the modules.
  tests = {
    'help prints the H1 line, options and see-also of each module', @help_texts;
    'the user guide lists what the functions refuse as the bad-input table does, row for row', @guide_refusals;
  };
end

function help_texts()
  cases = {
    'vantel', 'Redundant multi-scale wavelet transform', ...
        {'isometric', 'dimensions', 'VANTEL_NUM_THREADS', 'VANTELTHRESHOLDING'};
    'vantelThresholding', 'Denoising with an analysis prior', {'MaximumIteration', 'as for VANTEL', 'VANTELINVERSION'};
    'vantelInversion', 'Recovery of mixed sources', {'nonNegative', 'AtA', 'as for VANTEL', 'VANTELTHRESHOLDING'};
  };
  for k = 1:rows(cases)
    text = evalc(['help ' cases{k, 1}]);
    expect_true(~isempty(strfind(text, [upper(cases{k, 1}) '  ' cases{k, 2}])), '%s: no H1 line', cases{k, 1});
    for word = cases{k, 3}
      expect_true(~isempty(strfind(text, word{1})), '%s: "%s" missing', cases{k, 1}, word{1});
    end
  end
end

% The bold lead of every item in the user guide's section "What the
% functions refuse" is the name of a row of test_bad_input, in the table's
% order.
function guide_refusals()
  here = fileparts(mfilename('fullpath'));
  guide = fileread(fullfile(here, '..', '..', 'docs', 'user-guide.md'));
  section = regexp(guide, '## What the functions refuse\n(.*?)(\n## |$)', 'tokens', 'once');
  expect_true(~isempty(section), 'the user guide has no section "What the functions refuse"');
  leads = regexp(section{1}, '(?m)^- \*\*([^*]+)\*\*', 'tokens');
  leads = cellfun(@(t) regexprep(t{1}, '\s+', ' '), leads, 'UniformOutput', false);
  rows = test_bad_input()(:, 1)';
  expect_true(numel(leads) == numel(rows), 'the user guide lists %d refusals, the table has %d rows', ...
              numel(leads), numel(rows));
  for k = 1:numel(rows)
    expect_true(strcmp(leads{k}, rows{k}), 'user guide item %d is "%s", table row %d is "%s"', k, leads{k}, k, ...
                rows{k});
  end
end
