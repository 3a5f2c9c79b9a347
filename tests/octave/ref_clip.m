function u = ref_clip(v, t)
  % REF_CLIP  V clipped element by element to [-T, T].
  m = min(t, v);
  u = max(-t, m);
end
