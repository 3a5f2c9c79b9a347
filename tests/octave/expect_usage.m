function expect_usage(module, too_few, expected)
  % EXPECT_USAGE  Each call of MODULE with an argument list of TOO_FEW (a cell
  % of cells) prints exactly the usage text EXPECTED, and a call that asks for
  % the result gets none.
  for k = 1:numel(too_few)
    args = too_few{k};
    expect_text(evalc('feval(module, args{:})'), expected, sprintf('%s with %d inputs', module, numel(args)));
  end
  args = too_few{1};
  assigned = true;
  try
    evalc('y = feval(module, args{:});');
  catch
    assigned = false;
  end
  expect_true(~assigned, '%s: an output was assigned', module);
end
