% The transform cases of the peer comparison, one per row: name, data (random
% values in [-1, 1)) and wavelet dimensions. Makes sure that the vantel of
% the folder TOOLBOX is the one called, not one of the same name elsewhere.
function cases = peer_cases(toolbox)
  addpath(toolbox);
  assert(strncmp(which('vantel'), toolbox, numel(toolbox)), 'vantel is not the one in %s', toolbox);
  square = rand(1024, 1024) * 2 - 1;
  cube = rand(128, 128, 64) * 2 - 1;
  cases = {'1024x1024 dim 1', square, 1; '1024x1024 dim 2', square, 2; ...
           '1024x1024 dims [1 2]', square, [1 2]; '128x128x64 dim 3', cube, 3};
end
