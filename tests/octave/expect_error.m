function expect_error(f, identifier, message)
  % EXPECT_ERROR  Fails unless calling F raises an error with IDENTIFIER and,
  % when MESSAGE is not empty, exactly that message.
  try
    f();
  catch err
    expect_true(strcmp(err.identifier, identifier), 'identifier %s, expected %s', err.identifier, identifier);
    expect_true(isempty(message) || strcmp(err.message, message), 'message "%s"', err.message);
    return;
  end
  error('no error, expected %s', identifier);
end
