// Host arrays as NdimData views over the host's own memory, without copying
// an element.
#ifndef VANTEL_MEX_BRIDGE_H
#define VANTEL_MEX_BRIDGE_H

#include "core/ndim_data.h"
#include "host.h"

// A borrowing view of the array's dimensions, extents and real data, with
// the default column-major steps. An array of more than four dimensions, one
// that is not a real, non-sparse double array, and one whose extents or
// element count do not fit in an int are refused with a message naming the
// argument, and give the empty view.
NdimData matlabArrayToNdimData(const HostArray* array, const char* name);

// True for the empty view of a refused array (every host array has at least
// two dimensions).
bool isRefused(const NdimData& view);

// A borrowing view with the default steps; a null data (an empty array) is
// borrowed as it is, never allocated.
NdimData borrowDense(int numDims, const int* sizes, double* data);

#endif
