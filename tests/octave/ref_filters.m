function [fl, fh, bl, bh] = ref_filters(qmf, isometric)
  % REF_FILTERS  Forward and backward low- and high-pass filters of QMF.
  h = qmf(:)';
  m = numel(h);
  if isometric
    a = sqrt(2); b = sqrt(2);
  else
    a = 1; b = 2;
  end
  signs = (-1) .^ (0:m-1);
  fl = h / a;
  fh = signs .* (h(end:-1:1) / a);
  bl = h / b;
  bh = signs .* (h(end:-1:1) / b);
end
