// Two steps both solvers take on one slice: the slice transform that fits
// the dimension list, and a block copy between contiguous buffers.
#ifndef VANTEL_WAVELETS_SOLVER_SLICE_STEPS_H
#define VANTEL_WAVELETS_SOLVER_SLICE_STEPS_H

#include <algorithm>

#include "../wavelets/vantel.h"

// Direction 1 writes wxSlice from xSlice, -1 writes xSlice from wxSlice. The
// choice between the one- and the two-dimensional transform is made at every
// call from the current length of the dimension list.
inline void transformSlice(Vantel& object, NdimData& xSlice, NdimData& wxSlice, int direction) {
    if (object.dims->size < 2) {
        object.sliceWavelets_1D(xSlice, wxSlice, direction);
    } else {
        object.sliceWavelets_2D(xSlice, wxSlice, direction);
    }
}

// The first count doubles of from, in memory order, into to.
inline void copyBlock(const NdimData& from, NdimData& to, int count) {
    std::copy(from.data, from.data + count, to.data);
}

#endif
