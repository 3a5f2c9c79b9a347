// The three module entries, free of any host header: each takes the output
// slots, the input count and the input handles that mexFunction received.
#ifndef VANTEL_MEX_ENTRIES_H
#define VANTEL_MEX_ENTRIES_H

#include "host.h"

// vantel(x, direction[, options])
void vantelEntry(int nlhs, HostArray** plhs, int nrhs, const HostArray* const* prhs);

// vantelThresholding(x, thresholds[, options])
void vantelThresholdingEntry(int nlhs, HostArray** plhs, int nrhs, const HostArray* const* prhs);

// vantelInversion(S0, AtA, AtY, thresholds[, options])
void vantelInversionEntry(int nlhs, HostArray** plhs, int nrhs, const HostArray* const* prhs);

#endif
