// The one output of an entry: created through the host, stored in the first
// output slot, and handed back as a borrowing view of its memory.
#ifndef VANTEL_MEX_ENTRY_OUTPUT_H
#define VANTEL_MEX_ENTRY_OUTPUT_H

#include "core/ndim_data.h"
#include "host.h"

// Creates a zero double array with numDims dimensions (more when one of the
// four given extents beyond them is above 1, so that the array holds every
// extent) and those extents. Extents that are negative or whose product exceeds the int
// range are refused with a message, and so is an array the host has not
// the memory for (the out-of-memory line, unless memoryRanOut says that the
// call has printed it already): the output is then 0x0 and *error is raised,
// and so is *outOfMemory (when given) in the second case.
NdimData createOutput(HostArray** plhs, int numDims, const int* sizes, bool* error, bool memoryRanOut = false,
                      bool* outOfMemory = nullptr);

// The empty 0x0 output that stands for an input refused at bridging.
NdimData createEmptyOutput(HostArray** plhs);

#endif
