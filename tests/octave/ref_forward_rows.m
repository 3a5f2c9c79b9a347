function wx = ref_forward_rows(x, L, qmf, isometric)
  % REF_FORWARD_ROWS  The redundant periodic transform of every row of the
  % matrix X: [approximation, detail of scale 1, ..., detail of scale L],
  % each band as long as a row, taps 2^(j-1) apart at scale j.
  [fl, fh] = ref_filters(qmf, isometric);
  n = columns(x);
  wx = zeros(rows(x), n * (L + 1));
  approximation = x;
  for j = 1:L
    s = 2 ^ (j - 1);
    low = zeros(rows(x), n);
    high = zeros(rows(x), n);
    for i = 0:n-1
      for k = 0:numel(fl)-1
        v = approximation(:, mod(i + k * s, n) + 1);
        low(:, i+1) = low(:, i+1) + v * fl(k+1);
        high(:, i+1) = high(:, i+1) + v * fh(k+1);
      end
    end
    wx(:, j*n+1:(j+1)*n) = high;
    approximation = low;
  end
  wx(:, 1:n) = approximation;
end
