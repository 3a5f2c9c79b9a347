// The vantelThresholding oct-file module: Octave calls the function defined here,
// which hands the call to the host-agnostic entry. Its help text is that of
// vantelThresholding.m.
#include "entries.h"
#include "host_oct.h"
#include "vantelThresholding_help.h"

// Octave looks the installer GvantelThresholding up by name: the build hides every
// symbol by default, and the version script exports this one alone.
#pragma GCC visibility push(default)
DEFUN_DLD(vantelThresholding, args, nargout, moduleHelp) {
    return hostCallEntry(vantelThresholdingEntry, args, nargout);
}
#pragma GCC visibility pop
