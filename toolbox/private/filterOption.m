function options = filterOption(options, caller)
%FILTEROPTION  The qmf of OPTIONS as a filter vector, or an error naming CALLER.
%   A name (see VANTELFILTER) becomes its filter. A vector is kept; a
%   warning says when it is not orthonormal (sum of squares 1, orthogonal
%   to its own even shifts, to 1e-10), since only then is the backward
%   transform the exact inverse of the forward one.
if ~isfield(options, 'qmf')
  return;
end
qmf = options.qmf;
if isa(qmf, 'string') && isscalar(qmf)
  qmf = char(qmf);
end
if ischar(qmf)
  name = canonicalFilterName(qmf, vantelFilter());
  if isempty(name)
    error('vantel:unknownFilter', ...
          ['%s: option ''qmf'' names no filter (''%s''); the names are db1 to db20, sym2 to sym20 ' ...
           'and coif1 to coif5 (help vantelFilter).'], caller, qmf);
  end
  options.qmf = vantelFilter(name);
  return;
end
if ~isa(qmf, 'double') || ~isreal(qmf) || issparse(qmf) || isempty(qmf) || ~isvector(qmf)
  error('vantel:badOption', ...
        '%s: option ''qmf'' must be a filter name or a non-empty, real, non-sparse double vector.', caller);
end
h = qmf(:)';
n = numel(h);
worst = abs(sum(h .^ 2) - 1);
for m = 2:2:n - 1
  worst = max(worst, abs(sum(h(1:n - m) .* h(1 + m:n))));
end
if ~(worst <= 1e-10)
  warning('vantel:filterNotOrthonormal', ...
          ['%s: the filter qmf is not orthonormal (its sum of squares or an even shift product is off ' ...
           'by %.3g), so the backward transform does not invert the forward one; vantelFilter gives ' ...
           'orthonormal filters by name.'], caller, worst);
end
end
