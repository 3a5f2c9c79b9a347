// What the oct-file module sources need: one call that runs an entry over
// Octave's own values and hands its output back without a copy.
#ifndef VANTEL_MEX_HOST_OCT_H
#define VANTEL_MEX_HOST_OCT_H

#include <octave/oct.h>

#include "host.h"

// Runs entry over args; the list holds the entry's output, or nothing when
// the entry stored none (the usage text below the minimum input count).
octave_value_list hostCallEntry(HostEntry entry, const octave_value_list& args, int nargout);

#endif
