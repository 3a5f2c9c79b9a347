// The library's plain transform loops, kept as the oracle of the tests and
// the benchmark's baseline: the object is kept to its plain loops for the
// call (every vector through the plain filter pairs, a wrap test per tap),
// one slice after another. The plain loops themselves are proved against the
// independent reference of tests/support/reference_wavelets.h.
#ifndef VANTEL_BASELINE_STRAIGHTFORWARD_TRANSFORM_H
#define VANTEL_BASELINE_STRAIGHTFORWARD_TRANSFORM_H

#include "wavelets/vantel.h"

// Uses the object's filters, L, dims and internal_work, like the methods.
void straightforwardSlice(Vantel& v, NdimData& xSlice, NdimData& wxSlice, int direction);
void straightforwardWavelets(Vantel& v, NdimData& x, NdimData& wx, int direction);

#endif
