function checkData(x, caller)
%CHECKDATA  Refuses what the modules refuse as data, naming CALLER.
%   The modules work on real, full double arrays of up to four dimensions
%   in place; the message says how to convert anything else.
if ~isa(x, 'double') || ~isreal(x) || issparse(x)
  if issparse(x)
    hint = 'convert it with full(x)';
  elseif ~isreal(x)
    hint = 'keep the real part with real(x), or the magnitude with abs(x)';
  elseif isnumeric(x) || islogical(x) || ischar(x)
    hint = 'convert it with double(x)';
  else
    hint = 'give the data as a double array';
  end
  kind = class(x);
  if issparse(x)
    kind = ['sparse ' kind];
  elseif ~isreal(x)
    kind = ['complex ' kind];
  end
  error('vantel:badInput', '%s: x must be a real, non-sparse double array, not a %s array; %s.', ...
        caller, kind, hint);
end
if ndims(x) > 4
  error('vantel:badInput', '%s: only data up to 4 dimensions are supported (x has %d).', caller, ndims(x));
end
end
