function expect_text(actual, expected, what)
  % EXPECT_TEXT  Fails unless the console text ACTUAL is exactly EXPECTED.
  if ~ischar(actual) || ~strcmp(actual, expected)
    error('%s: console text differs\n  got:      "%s"\n  expected: "%s"', what, ...
          escape(actual), escape(expected));
  end
end

function s = escape(text)
  s = strrep(char(text), "\n", '\n');
end
