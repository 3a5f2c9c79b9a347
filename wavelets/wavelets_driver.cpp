// The whole-array transform: matching slices of x and wx, one after another.
#include "vantel.h"

#include "../core/interruption.h"
#include "../core/nan_scan.h"

int Vantel::wavelets(NdimData& x, NdimData& wx, const int& direction) {
    if (refuseUnsized()) return REFUSED;
    // The input decides, before any slice, how the fast kernels form NaN.
    formNaNInTapOrder(inputHoldsNaN(direction > 0 ? x : wx));
    // Chunks of slices on several threads when there is enough work.
    if (parallelWavelets(x, wx, direction)) return interruptionSeen() ? INTERRUPTED : RAN;
    // Neighbouring one-dimensional slices together when everything fits.
    if (fastWavelets1D(x, wx, direction)) return interruptionSeen() ? INTERRUPTED : RAN;
    for (int s = 0; s < numSlices; ++s) {
        if (interruptRequested()) return INTERRUPTED;
        NdimData xSlice = x.getSlice(*dims, s);
        NdimData wxSlice = wx.getSlice(*dims, s);
        transformSlice(xSlice, wxSlice, direction);
    }
    return RAN;
}

bool Vantel::inputHoldsNaN(const NdimData& input) {
    return holdsNaN(input, nanScanShared(threadCount(), input.numel) ? pool() : nullptr);
}

void Vantel::transformSlice(NdimData& xSlice, NdimData& wxSlice, int direction) {
    transformSliceIn(ownWorkspace(), xSlice, wxSlice, direction);
}

void Vantel::transformSliceIn(const SliceWorkspace& ws, NdimData& xSlice, NdimData& wxSlice, int direction) {
    if (dims->size < 2) {
        slice1D(ws, xSlice, wxSlice, direction);
    } else {
        slice2D(ws, xSlice, wxSlice, direction);
    }
}
