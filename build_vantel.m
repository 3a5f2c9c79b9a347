function build_vantel(outputFolder)
%BUILD_VANTEL  Builds the vantel, vantelThresholding and vantelInversion modules.
%   BUILD_VANTEL builds the three modules, in MATLAB or in GNU Octave, with
%   the compiler that MEX is set up to use, into the folder toolbox beside
%   this file, where their help files are. Then add that folder to the path:
%
%     addpath(fullfile(pwd, 'toolbox'))
%
%   BUILD_VANTEL(FOLDER) builds them into FOLDER and copies the help files
%   there.
%
%   The sources and the compiler flags are those of the build definition,
%   build.mk beside this file, which every other build reads too: C++17
%   without floating-point contraction, so that every sum is formed exactly
%   in the order the library gives, optimised as the other builds are.
%
%   See also VANTEL, VANTELTHRESHOLDING, VANTELINVERSION.

root = fileparts(mfilename('fullpath'));
toolbox = fullfile(root, 'toolbox');
if nargin < 1
  outputFolder = toolbox;
end
if ~exist(outputFolder, 'dir')
  mkdir(outputFolder);
end

isOctave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
definition = readDefinition(fullfile(root, 'build.mk'));
library = {};
for folder = definition.VANTEL_LIBRARY_FOLDERS
  library = [library, listSources(fullfile(root, folder{1}))]; %#ok<AGROW>
end
% Every source in mex/ but the module entry points is shared; the MEX host
% layer among them.
modules = definition.VANTEL_MODULES;
shared = setdiff(listSources(fullfile(root, 'mex')), fullfile(root, 'mex', strcat(modules, '.cpp')));
includes = {['-I' root], ['-I' fullfile(root, 'mex')]};

for k = 1:numel(modules)
  name = modules{k};
  sources = [{fullfile(root, 'mex', [name '.cpp'])}, shared, library];
  fprintf('Building %s\n', name);
  if isOctave
    buildWithOctave(name, sources, includes, outputFolder, definition, root);
  else
    buildWithMatlab(name, sources, includes, outputFolder, definition);
  end
  if ~strcmp(outputFolder, toolbox)
    copyfile(fullfile(toolbox, [name '.m']), outputFolder);
  end
end
fprintf('The modules are in %s; add that folder to the path to use them.\n', outputFolder);
end

function files = listSources(folder)
listing = dir(fullfile(folder, '*.cpp'));
files = fullfile(folder, {listing.name});
end

% The lines NAME := words of the build definition, as fields NAME holding
% cell arrays of the words.
function definition = readDefinition(file)
definition = struct();
lines = regexp(fileread(file), '^([A-Z0-9_]+) :=([^\n]*)$', 'tokens', 'lineanchors');
for k = 1:numel(lines)
  words = regexp(strtrim(lines{k}{2}), '\s+', 'split');
  definition.(lines{k}{1}) = words(~cellfun('isempty', words));
end
end

% The GCC or clang flags of the definition for this target but the
% optimisation level and defines, as one string.
function flags = compilerFlags(definition, is32BitX86)
words = definition.VANTEL_CXXFLAGS;
if is32BitX86
  words = [words, definition.VANTEL_X86_32_CXXFLAGS];
end
if ~ispc() && ~ismac()
  words = [words, definition.VANTEL_RECORD_FLAGS];
end
flags = strjoin(words, ' ');
end

function words = optimization(definition)
words = [definition.VANTEL_OPTIMIZE, definition.VANTEL_DEFINES];
end

function buildWithOctave(name, sources, includes, outputFolder, definition, root)
is32BitX86 = ~isempty(regexp(computer(), '^i[3-6]86', 'once'));
flags = strjoin([optimization(definition), {compilerFlags(definition, is32BitX86)}, ...
                 definition.VANTEL_MODULE_CXXFLAGS], ' ');
previous = getenv('CXXFLAGS');
setenv('CXXFLAGS', flags);
cleanup = onCleanup(@() setenv('CXXFLAGS', previous));
linkOptions = {};
if ~ispc() && ~ismac()
  linkOptions = {['-Wl,--version-script=' fullfile(root, definition.VANTEL_MEX_EXPORTS{1})]};
end
mex(includes{:}, linkOptions{:}, '-o', fullfile(outputFolder, [name '.' mexext()]), sources{:});
end

% MATLAB's mex takes the language and arithmetic flags beside its own, and
% the optimisation level and defines in place of its own.
function buildWithMatlab(name, sources, includes, outputFolder, definition)
compiler = mex.getCompilerConfigurations('C++', 'Selected');
if ~isempty(compiler) && ~isempty(strfind(compiler(1).ShortName, 'MSVC'))
  flags = {['COMPFLAGS=$COMPFLAGS ' strjoin(definition.VANTEL_MSVC_CXXFLAGS, ' ')]};
else
  flags = {['CXXFLAGS=$CXXFLAGS ' compilerFlags(definition, strcmp(computer(), 'PCWIN'))], ...
           ['CXXOPTIMFLAGS=' strjoin(optimization(definition), ' ')]};
end
mex('-compatibleArrayDims', flags{:}, includes{:}, '-outdir', outputFolder, '-output', name, sources{:});
end
