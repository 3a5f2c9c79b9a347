function S = ref_inversion_rows(S0, AtA, AtY, thresholds, L, iterations, nonNegative)
  % REF_INVERSION_ROWS  Analysis-prior inversion with one source per row of
  % S0 (primal-dual iterations, step 0.975 and extrapolation weight 0.5 of
  % the 64-bit builds), default filter, noise normalized transform.
  tau = 0.975;
  theta = 0.5;
  qmf = daubechies4();
  W = @(a) ref_forward_rows(a, L, qmf, false);
  Wt = @(u) ref_backward_rows(u, L, qmf, false);
  M = inv(eye(rows(AtA)) + tau * AtA);
  primal = S0;
  S = S0;
  p = S0;
  u = ref_clip((1 + tau) * W(S), thresholds);
  if nonNegative
    p = min(p + tau * S, 0);
  end
  B = primal - tau * Wt(u) - tau * nonNegative * p + tau * AtY;
  for it = 1:iterations-1
    X = M.' * B;
    S = (1 + theta) * X - theta * primal;
    primal = X;
    u = ref_clip(u + tau * W(S), thresholds);
    if nonNegative
      p = min(p + tau * S, 0);
    end
    B = primal - tau * Wt(u) - tau * nonNegative * p + tau * AtY;
  end
  S = (1 + theta) * (M.' * B) - theta * primal;
  if nonNegative
    S = max(S, 0);
  end
end
