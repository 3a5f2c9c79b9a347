function yes = isColumnAlongRows(sz, dims)
%ISCOLUMNALONGROWS  True for a column vector of size SZ asked to be transformed along dimension 2.
sz(end + 1:2) = 1;
yes = numel(sz) == 2 && sz(1) > 1 && sz(2) == 1 && any(dims == 2);
end
