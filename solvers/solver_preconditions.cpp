#include "solver_preconditions.h"

#include "../core/console.h"

int refuseSolverCall(const Vantel& object) {
    if (object.refuseUnsized()) return Vantel::REFUSED;
    if (object.dims->size < 1) {
        consolePrintf("ERROR: the solvers need at least one wavelet dimension.\n");
        return Vantel::REFUSED;
    }
    if (object.dims->size > 2) {
        consolePrintf("ERROR: Only wavelets up to 2 dimensions are implemented.\n");
        return Vantel::REFUSED;
    }
    // Without a scale the slice transforms write nothing, and the solvers
    // would iterate on buffers that were never written.
    if (object.L < 1) {
        consolePrintf("ERROR: the solvers need at least one scale (L = %i).\n", object.L);
        return Vantel::REFUSED;
    }
    if (object.internal_wx == nullptr || object.internal_x == nullptr) {
        consolePrintf("ERROR: the solvers need the one-slice buffers; size the object with allocateAll.\n");
        return Vantel::REFUSED;
    }
    return Vantel::RAN;
}
