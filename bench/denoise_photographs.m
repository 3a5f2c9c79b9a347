function denoise_photographs(folder, timed)
%DENOISE_PHOTOGRAPHS  vantelDenoise beside its peers on the cases of FOLDER.
%   Denoises every case_*.mat of FOLDER (written by denoise_peers.py) with
%   vantelDenoise at its defaults, reads the peers' PSNR from
%   FOLDER/peers.txt and prints the mean PSNR per method and sigma, the
%   margin of vantelDenoise over non-local means, and the time of
%   vantelDenoise (default thread count, best of 3) on the case TIMED
%   beside that of non-local means (FOLDER/peer_time.txt, same run).
files = dir(fullfile(folder, 'case_*.mat'));
sigmas = [];
names = {};
rows_ = {};
for f = 1:numel(files)
  s = load(fullfile(folder, files(f).name));
  y = vantelDenoise(s.noisy);
  rows_(end + 1, :) = {'vantelDenoise', s.sigma, psnr255(s.clean, y)}; %#ok<AGROW>
  names{end + 1} = char(s.image); %#ok<AGROW>
end
fid = fopen(fullfile(folder, 'peers.txt'));
peers = textscan(fid, '%s %f %s %s %f');
fclose(fid);
for i = 1:numel(peers{1})
  rows_(end + 1, :) = {peers{1}{i}, peers{2}(i), peers{5}(i)}; %#ok<AGROW>
end
methods = {'vantelDenoise', 'nlmeans', 'bayesshrink', 'tv'};
labels = {'vantelDenoise, defaults', 'non-local means (h = 0.8 sigma est., fast, patch 5, distance 6)', ...
          'BayesShrink, cycle-spun (3 shifts)', 'total variation, best weight per image'};
sigmas = unique(cell2mat(rows_(:, 2)))';
printf('Photographs: %s (grey, 0..255), %d cases per sigma, noise not clipped, sigma estimated\n', ...
       strjoin(unique(names), ', '), numel(files) / numel(sigmas));
printf('%-66s', 'mean PSNR (dB), peak 255');
printf(' sigma %-4g', sigmas);
printf('\n');
means = zeros(numel(methods), numel(sigmas));
for m = 1:numel(methods)
  printf('%-66s', labels{m});
  for j = 1:numel(sigmas)
    pick = strcmp(rows_(:, 1), methods{m}) & cell2mat(rows_(:, 2)) == sigmas(j);
    means(m, j) = mean(cell2mat(rows_(pick, 3)));
    printf(' %10.2f', means(m, j));
  end
  printf('\n');
end
printf('%-66s', 'margin of vantelDenoise over non-local means');
printf(' %+10.2f', means(1, :) - means(2, :));
printf('\n');

s = load(fullfile(folder, timed));
vantelDenoise(s.noisy);
best = Inf;
for r = 1:3
  start = tic;
  vantelDenoise(s.noisy);
  best = min(best, toc(start));
end
peer = load(fullfile(folder, 'peer_time.txt'));
printf('Time on %s (%d x %d), best of 3: vantelDenoise %.3f s (default thread count), ', ...
       timed, rows(s.noisy), columns(s.noisy), best);
printf('non-local means %.3f s (one thread); ratio %.2f; %d cores\n', peer(1), best / peer(1), nproc());
end

function db = psnr255(clean, estimate)
db = 10 * log10(255 ^ 2 / mean((estimate(:) - clean(:)) .^ 2));
end
