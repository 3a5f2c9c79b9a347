function y = ref_thresholding_rows(x, thresholds, L, iterations)
  % REF_THRESHOLDING_ROWS  Analysis-prior denoising of every row of X (dual
  % FISTA with a fixed number of iterations), default filter, noise
  % normalized transform: the result is x - W'u for the dual variable u.
  qmf = daubechies4();
  W = @(a) ref_forward_rows(a, L, qmf, false);
  Wt = @(u) ref_backward_rows(u, L, qmf, false);
  u = W(x);
  v = u;
  u = ref_clip(u, thresholds);
  t = 1;
  for it = 1:iterations-1
    next = 0.5 * (sqrt(4 * t * t + 1) + 1);
    beta = (t - 1) / next;
    z = u;
    u = (1 + beta) * u - beta * v;
    v = z;
    z = u;
    residual = Wt(u) - x;
    u = ref_clip(z - W(residual), thresholds);
    t = next;
  end
  y = x - Wt(u);
end
