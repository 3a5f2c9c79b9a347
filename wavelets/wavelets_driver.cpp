// The whole-array transform: matching slices of x and wx, one after another.
#include "../core/console.h"
#include "vantel.h"

int Vantel::wavelets(NdimData& x, NdimData& wx, const int& direction) {
    if (numSlices == 0) {
        consolePrintf("C CODE ERROR: Sizes must be initialized before using wavelets");
        return 1;
    }
    // Chunks of slices on several threads when there is enough work.
    if (parallelWavelets(x, wx, direction)) return 0;
    // Neighbouring one-dimensional slices together when everything fits.
    if (fastWavelets1D(x, wx, direction)) return 0;
    for (int s = 0; s < numSlices; ++s) {
        NdimData xSlice = x.getSlice(*dims, s);
        NdimData wxSlice = wx.getSlice(*dims, s);
        if (dims->size == 1) {
            sliceWavelets_1D(xSlice, wxSlice, direction);
        } else {
            sliceWavelets_2D(xSlice, wxSlice, direction);
        }
    }
    return 0;
}
