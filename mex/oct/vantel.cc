// The vantel oct-file module: Octave calls the function defined here,
// which hands the call to the host-agnostic entry. Its help text is that of
// vantel.m.
#include "entries.h"
#include "host_oct.h"
#include "vantel_help.h"

// Octave looks the installer Gvantel up by name: the build hides every
// symbol by default, and the version script exports this one alone.
#pragma GCC visibility push(default)
DEFUN_DLD(vantel, args, nargout, moduleHelp) {
    return hostCallEntry(vantelEntry, args, nargout);
}
#pragma GCC visibility pop
