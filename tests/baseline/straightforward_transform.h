// The transform loops of the library as they were before its fast paths,
// kept as the oracle of the tests and the benchmark's baseline: every vector through the plain filter
// pairs (a wrap test per tap), one slice after another.
#ifndef VANTEL_BASELINE_STRAIGHTFORWARD_TRANSFORM_H
#define VANTEL_BASELINE_STRAIGHTFORWARD_TRANSFORM_H

#include "wavelets/vantel.h"

// Uses the object's filters, L, dims and internal_work, like the methods.
void straightforwardSlice1D(Vantel& v, NdimData& xSlice, NdimData& wxSlice, int direction);
void straightforwardSlice2D(Vantel& v, NdimData& xSlice, NdimData& wxSlice, int direction);
void straightforwardSlice(Vantel& v, NdimData& xSlice, NdimData& wxSlice, int direction);
void straightforwardWavelets(Vantel& v, NdimData& x, NdimData& wx, int direction);

#endif
