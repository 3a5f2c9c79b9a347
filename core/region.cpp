/*
 * Makes and narrows views by pointer arithmetic alone, copying no element.
 */
#include "region.h"

#include "loop_support.h"

Region Region::sub(int dim, int offset, int length) const {
    Region result = *this;
    // Steps stay as they are: offset 3 at step 4 moves data on 12 doubles.
    result.data = data + static_cast<Offset>(offset) * steps[dim];
    result.sizes[dim] = length;
    return result;
}

Region regionOf(const NdimData& view) {
    Region r;
    r.data = view.data;
    for (int k = 0; k < 4; ++k) {
        r.sizes[k] = view.sizes[k];
        r.steps[k] = view.steps[k];
    }
    return r;
}
