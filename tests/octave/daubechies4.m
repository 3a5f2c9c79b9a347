function h = daubechies4()
  % DAUBECHIES4  The modules' default filter, the Daubechies-4 coefficients
  % to twelve decimals.
  h = [.482962913145, .836516303738, .224143868042, -.129409522551];
end
