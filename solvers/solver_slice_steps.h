// A step both solvers take: a block copy between contiguous buffers.
#ifndef VANTEL_SOLVERS_SOLVER_SLICE_STEPS_H
#define VANTEL_SOLVERS_SOLVER_SLICE_STEPS_H

#include <algorithm>

#include "../core/ndim_data.h"

// The first count doubles of from, in memory order, into to.
inline void copyBlock(const NdimData& from, NdimData& to, int count) {
    std::copy(from.data, from.data + count, to.data);
}

#endif
