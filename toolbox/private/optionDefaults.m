function defaults = optionDefaults(sz)
%OPTIONDEFAULTS  What the modules take for each option field left out, for data of size SZ.
%   DEFAULTS = OPTIONDEFAULTS(SZ) has one field per option field of the
%   modules, holding the value they use when it is absent; dimensions
%   depends on the number of dimensions of SZ (every one but the first).
%   The values are those of the modules' option table, and the C++ suite
%   compares the two line by line, so that a default changes in the table
%   and here together. The filter is left out: the helpers hand qmf on only
%   when it is given, and the modules make their own default.
if nargin < 1
  sz = [1 1];
end
defaults.verbose = 0;
defaults.L = 3;
defaults.isometric = 0;
defaults.MaximumIteration = 24;
defaults.nonNegative = 0;
defaults.dimensions = 2:max(numel(sz), 2);
defaults.threads = 0;
end
