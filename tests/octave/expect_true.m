function expect_true(condition, what, varargin)
  % EXPECT_TRUE  Fails with the message WHAT (a printf format) unless CONDITION holds.
  if ~(isscalar(condition) && condition)
    error(what, varargin{:});
  end
end
