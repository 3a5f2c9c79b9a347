function package_test(tarball, flags)
%PACKAGE_TEST  Installs the Octave package TARBALL into a temporary prefix and uses it.
%   Nothing global changes: the prefix and both package lists point into a
%   temporary folder, removed at the end. Errors on the first failed check.
%   FLAGS are the compiler flags of the build definition that every module
%   must have been compiled with (the last option of each kind given to the
%   compiler is the definition's).
root = tempname();
mkdir(root);
cleanup = onCleanup(@() removeFolder(root)); %#ok<NASGU>
pkg('prefix', fullfile(root, 'share'), fullfile(root, 'arch'));
pkg('local_list', fullfile(root, 'local_list'));
pkg('global_list', fullfile(root, 'global_list'));
pkg('install', '-local', tarball);
pkg('load', 'vantel');

names = {'vantel', 'vantelThresholding', 'vantelInversion', ...
         'vantelThresholds', 'vantelBands', 'vantelMaxLevel'};
for i = 1:numel(names)
  where = which(names{i});
  check(strncmp(where, root, numel(root)), sprintf('%s comes from %s', names{i}, where));
  % The modules are built as oct-files, which return results without a copy.
  [~, ~, extension] = fileparts(where);
  check(i > 3 || strcmp(extension, '.oct'), sprintf('%s is an oct-file: %s', names{i}, where));
  if i <= 3
    checkBuildFlags(where, strsplit(flags, ' '));
  end
  text = evalc(sprintf('help %s', names{i}));
  check(~isempty(strfind(text, upper(names{i}))) && ~isempty(strfind(text, 'See also')), ...
        sprintf('help %s prints its text', names{i}));
end

% A constant has no detail; each scale multiplies it by the sum of the
% filter, sqrt(2), so band 0 holds 2^(3/2) after three scales.
x = 3 * ones(4, 32);
w = vantel(x, 1);
check(isequal(size(w), [4 128]), 'vantel gives 4 x 128');
check(largest(w(:, 1:32) - 3 * 2 ^ 1.5) < 1e-9, 'vantel: approximation of a constant');
check(largest(w(:, 33:end)) < 1e-9, 'vantel: no detail in a constant');
check(largest(vantel(w, -1) - x) < 1e-10, 'vantel: backward after forward');

% Zero thresholds hold nothing down: the input comes back exactly.
y = magic(8);
check(isequal(vantelThresholding(y, zeros(8, 32)), y), 'vantelThresholding with zero thresholds');

% One source seen directly (A = 1), no prior: from a zero start the
% iteration contracts towards the source by 1/(1 + 0.975) per step.
source = [1:16; 16:-1:1];
s = vantelInversion(zeros(2, 16), eye(2), source, zeros(2, 64));
check(largest(s - source) < 1e-5, 'vantelInversion recovers an unmixed source');

t = vantelThresholds(zeros(4, 32), 2, struct('sigma', 0.5));
check(isequal(size(t), [4 128]) && largest(t(:, 1:32)) == 0 && ...
      largest(t(:, 33:end) - 1) < 1e-9, 'vantelThresholds: 2 x 0.5 on every detail');
b = vantelBands([4 32]);
check(numel(b) == 4 && isequal(b(2).index{2}, 33:64), 'vantelBands: detail of scale 1');
check(vantelMaxLevel([4 96]) == 5, 'vantelMaxLevel of 96 is 5');
pkg('unload', 'vantel');
fprintf('package test: installed, loaded, %d functions called and documented\n', numel(names));
end

% The options that the compiler recorded in the module (section
% .GCC.command.line, one line per set of options, each "GNU C++17 <version>
% <options>"): each line holds every flag of the definition as the last
% option of its kind, so that no later option undid it.
function checkBuildFlags(module, flags)
fid = fopen(module, 'r');
bytes = fread(fid, Inf, '*uint8')';
fclose(fid);
starts = strfind(char(bytes), 'GNU C++');
check(~isempty(starts), sprintf('%s records its compiler options', module));
for start = starts
  stop = start + find(bytes(start:end) == 0, 1) - 2;
  options = strsplit(char(bytes(start:stop)), ' ');
  kinds = cellfun(@optionKind, options, 'UniformOutput', false);
  for flag = flags
    given = options(strcmp(kinds, optionKind(flag{1})));
    check(~isempty(given) && strcmp(given{end}, flag{1}), ...
          sprintf('%s was compiled with %s: %s', module, flag{1}, char(bytes(start:stop))));
  end
end
end

% Options of one kind override each other: -O<level>, -f<name> and
% -fno-<name>, <name>=<value> for every value.
function kind = optionKind(option)
kind = regexprep(regexprep(regexprep(option, '=.*$', ''), '^-fno-', '-f'), '^-O.*$', '-O');
end

function check(ok, what)
if ~ok
  error('package_test:failed', 'failed: %s', what);
end
end

function m = largest(a)
m = max(abs(a(:)));
end

function removeFolder(folder)
confirm_recursive_rmdir(false);
rmdir(folder, 's');
end
