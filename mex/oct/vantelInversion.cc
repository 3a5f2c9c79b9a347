// The vantelInversion oct-file module: Octave calls the function defined here,
// which hands the call to the host-agnostic entry. Its help text is that of
// vantelInversion.m.
#include "entries.h"
#include "host_oct.h"
#include "vantelInversion_help.h"

// Octave looks the installer GvantelInversion up by name: the build hides every
// symbol by default, and the version script exports this one alone.
#pragma GCC visibility push(default)
DEFUN_DLD(vantelInversion, args, nargout, moduleHelp) {
    return hostCallEntry(vantelInversionEntry, args, nargout);
}
#pragma GCC visibility pop
