function warnUnknownOptions(options, known, caller)
%WARNUNKNOWNOPTIONS  Warns of every field of OPTIONS that CALLER does not read.
%   The warning vantel:unknownOption names the field and the nearest known
%   one: the field a user of other wavelet toolboxes means by that name
%   (wavelet, level, ...) or else the known name fewest letters away.
%   The field is ignored, as the modules ignore fields they do not read.
meant = {'wavelet', 'qmf'; 'wname', 'qmf'; 'filter', 'qmf'; 'level', 'L'; 'levels', 'L'; ...
         'nlevels', 'L'; 'scales', 'L'; 'dims', 'dimensions'; 'dim', 'dimensions'; ...
         'maxiter', 'MaximumIteration'; 'iterations', 'MaximumIteration'; 'noise', 'sigma'; ...
         'mode', 'boundary'; 'extension', 'boundary'};
for field = fieldnames(options)'
  name = field{1};
  if any(strcmp(name, known))
    continue;
  end
  row = find(strcmpi(name, meant(:, 1)), 1);
  if ~isempty(row) && any(strcmp(meant{row, 2}, known))
    nearest = meant{row, 2};
  else
    distances = cellfun(@(k) editDistance(lower(name), lower(k)), known);
    [~, best] = min(distances);
    nearest = known{best};
  end
  warning('vantel:unknownOption', '%s: options has no field ''%s'' (ignored); did you mean ''%s''?', ...
          caller, name, nearest);
end
end

function d = editDistance(a, b)
% Levenshtein distance: insertions, deletions and substitutions of letters.
previous = 0:numel(b);
for i = 1:numel(a)
  current = [i, zeros(1, numel(b))];
  for j = 1:numel(b)
    current(j + 1) = min([previous(j + 1) + 1, current(j) + 1, previous(j) + (a(i) ~= b(j))]);
  end
  previous = current;
end
d = previous(end);
end
