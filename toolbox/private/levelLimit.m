function [L, extents] = levelLimit(sz, dims, caller)
%LEVELLIMIT  Largest L with every size along DIMS a multiple of 2^L.
%   [L, EXTENTS] = LEVELLIMIT(SZ, DIMS, CALLER) also returns the sizes
%   along DIMS; a dimension beyond the length of SZ has size 1. An empty
%   extent is an error naming CALLER.
extents = ones(1, numel(dims));
inside = dims <= numel(sz);
extents(inside) = sz(dims(inside));
L = Inf;
for i = 1:numel(extents)
  e = extents(i);
  if e == 0
    error('vantel:badSize', ...
          '%s: the size along dimension %d is 0; an empty array has no scales.', caller, dims(i));
  end
  count = 0;
  while mod(e, 2) == 0
    e = e / 2;
    count = count + 1;
  end
  L = min(L, count);
end
end
