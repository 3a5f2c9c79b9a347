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
// With writtenWhole, the call is to write every element itself: the array
// is made with its elements not set (hostCreateUnsetDoubleArray), and a call
// that then does not compute sets them with clearOutput.
NdimData createOutput(HostArray** plhs, int numDims, const int* sizes, bool* error, bool memoryRanOut = false,
                      bool* outOfMemory = nullptr, bool writtenWhole = false);

// Sets every element of an output to 0, a part at a time, and stops when
// Ctrl-C is seen (the host then drops the output).
void clearOutput(NdimData& output);

// The empty 0x0 output that stands for an input refused at bridging.
NdimData createEmptyOutput(HostArray** plhs);

#endif
