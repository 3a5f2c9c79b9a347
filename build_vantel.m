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
%   The sources are compiled as C++17 without floating-point contraction,
%   so that every sum is formed exactly in the order the library gives.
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
library = [listSources(fullfile(root, 'core')), listSources(fullfile(root, 'wavelets')), ...
           listSources(fullfile(root, 'fast_transform')), listSources(fullfile(root, 'solvers'))];
shared = fullfile(root, 'mex', {'host_mex.cpp', 'bridge.cpp', 'host_values.cpp', 'options.cpp', ...
                                'entry_output.cpp'});
modules = {'vantel', 'vantel_entry.cpp';
           'vantelThresholding', 'vantel_thresholding_entry.cpp';
           'vantelInversion', 'vantel_inversion_entry.cpp'};
includes = {['-I' root], ['-I' fullfile(root, 'mex')]};

for k = 1:size(modules, 1)
  name = modules{k, 1};
  sources = [{fullfile(root, 'mex', [name '.cpp']), fullfile(root, 'mex', modules{k, 2})}, shared, library];
  fprintf('Building %s\n', name);
  if isOctave
    buildWithOctave(name, sources, includes, outputFolder);
  else
    buildWithMatlab(name, sources, includes, outputFolder);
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

function buildWithOctave(name, sources, includes, outputFolder)
flags = '-O2 -std=c++17 -ffp-contract=off -fno-fast-math -fvisibility=hidden -fvisibility-inlines-hidden';
previous = getenv('CXXFLAGS');
setenv('CXXFLAGS', flags);
cleanup = onCleanup(@() setenv('CXXFLAGS', previous));
exports = fullfile(fileparts(sources{1}), 'exports.map');
linkOptions = {};
if ~ispc() && ~ismac()
  linkOptions = {['-Wl,--version-script=' exports]};
end
mex(includes{:}, linkOptions{:}, '-o', fullfile(outputFolder, [name '.' mexext()]), sources{:});
end

function buildWithMatlab(name, sources, includes, outputFolder)
compiler = mex.getCompilerConfigurations('C++', 'Selected');
if ~isempty(compiler) && ~isempty(strfind(compiler(1).ShortName, 'MSVC'))
  flags = {'COMPFLAGS=$COMPFLAGS /std:c++17 /fp:precise'};
else
  flags = {'CXXFLAGS=$CXXFLAGS -std=c++17 -ffp-contract=off -fno-fast-math'};
end
mex('-compatibleArrayDims', flags{:}, includes{:}, '-outdir', outputFolder, '-output', name, sources{:});
end
