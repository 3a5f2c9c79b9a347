function tests = test_help()
  % The help texts beside the modules.
  tests = {
    'help prints the H1 line, options and see-also of each module', @help_texts;
  };
end

function help_texts()
  cases = {
    'vantel', 'Redundant multi-scale wavelet transform', {'isometric', 'dimensions', 'VANTELTHRESHOLDING'};
    'vantelThresholding', 'Denoising with an analysis prior', {'MaximumIteration', 'VANTELINVERSION'};
    'vantelInversion', 'Recovery of mixed sources', {'nonNegative', 'AtA', 'VANTELTHRESHOLDING'};
  };
  for k = 1:rows(cases)
    text = evalc(['help ' cases{k, 1}]);
    expect_true(~isempty(strfind(text, [upper(cases{k, 1}) '  ' cases{k, 2}])), '%s: no H1 line', cases{k, 1});
    for word = cases{k, 3}
      expect_true(~isempty(strfind(text, word{1})), '%s: "%s" missing', cases{k, 1}, word{1});
    end
  end
end
