function L = optionLevels(options, caller)
%OPTIONLEVELS  The number of scales L of OPTIONS (the modules' default when absent), or an error naming CALLER.
defaults = optionDefaults();
L = defaults.L;
if isfield(options, 'L')
  L = optionInteger(options.L, 'L', caller);
  if L < 0
    error('vantel:badOption', '%s: the number of levels, L, must be a non-negative integer.', caller);
  end
end
end
