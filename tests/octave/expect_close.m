function expect_close(actual, expected, tolerance, what)
  % EXPECT_CLOSE  Fails unless ACTUAL has the size of EXPECTED and every
  % element lies within TOLERANCE times the largest magnitude of EXPECTED.
  if ~isequal(size(actual), size(expected))
    error('%s: size %s, expected %s', what, mat2str(size(actual)), mat2str(size(expected)));
  end
  scale = max([abs(expected(:)); 1]);
  difference = max([abs(actual(:) - expected(:)); 0]) / scale;
  if ~(difference <= tolerance)
    error('%s: relative difference %g above %g', what, difference, tolerance);
  end
end
