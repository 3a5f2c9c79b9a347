function v = optionInteger(value, name, caller)
%OPTIONINTEGER  An integer option as the modules read it, or an error naming CALLER.
%   The modules read the first element, truncated toward zero, and refuse
%   values that are no real, finite number within the 32-bit integer range.
if ~(isnumeric(value) || islogical(value)) || isempty(value) || ~isreal(value) || issparse(value) || ...
    ~isfinite(double(value(1))) || fix(double(value(1))) > 2^31 - 1 || fix(double(value(1))) < -2^31
  error('vantel:badOption', ...
        '%s: option ''%s'' must be a real number (finite, within the 32-bit integer range).', caller, name);
end
v = fix(double(value(1)));
end
