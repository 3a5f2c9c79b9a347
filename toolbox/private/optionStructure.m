function options = optionStructure(options, caller)
%OPTIONSTRUCTURE  The first element of an option structure, or an error naming CALLER.
%   The modules read the first element of any structure that has one.
if ~isstruct(options) || isempty(options)
  error('vantel:badOption', '%s: the options argument must be a structure with at least one element.', ...
        caller);
end
options = options(1);
end
