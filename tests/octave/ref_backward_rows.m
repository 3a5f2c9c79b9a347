function x = ref_backward_rows(wx, L, qmf, isometric)
  % REF_BACKWARD_ROWS  The backward transform of REF_FORWARD_ROWS.
  [~, ~, bl, bh] = ref_filters(qmf, isometric);
  n = columns(wx) / (L + 1);
  approximation = wx(:, 1:n);
  for j = L:-1:1
    s = 2 ^ (j - 1);
    band = wx(:, j*n+1:(j+1)*n);
    out = zeros(rows(wx), n);
    for i = 0:n-1
      for k = 0:numel(bl)-1
        p = mod(i - k * s, n) + 1;
        out(:, i+1) = out(:, i+1) + approximation(:, p) * bl(k+1);
        out(:, i+1) = out(:, i+1) + band(:, p) * bh(k+1);
      end
    end
    approximation = out;
  end
  x = approximation;
end
