function d = checkDimensions(d, caller)
%CHECKDIMENSIONS  Wavelet dimensions as a row of doubles, or an error naming CALLER.
%   The modules transform along one or two distinct dimensions among the
%   first four.
if ~isnumeric(d) || ~isreal(d) || isempty(d) || ~isvector(d) || numel(d) > 2 || ...
    any(~isfinite(d)) || any(d ~= fix(d)) || any(d < 1) || any(d > 4) || ...
    numel(unique(d)) ~= numel(d)
  error('vantel:badDimensions', ...
        '%s: the wavelet dimensions must be one or two distinct integers from 1 to 4.', caller);
end
d = double(d(:)');
end
