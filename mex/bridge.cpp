/*
 * Wraps host memory in NdimData views without copying. An array first passes checks on its
 * dimension count, class and size; a failed check prints one line and returns the default view,
 * which isRefused recognises by its zero dimension count.
 */
#include "bridge.h"

#include "core/console.h"
#include "core/extent_product.h"

namespace {
const int maxDims = 4;
}

NdimData borrowDense(int numDims, const int* sizes, double* data) {
    int allSizes[maxDims];
    int steps[maxDims];
    for (int k = 0; k < maxDims; ++k) {
        // Dimensions past numDims get extent 1: a 3 x 5 array has extents 3, 5, 1, 1 and steps 1,
        // 3, 15, 15.
        allSizes[k] = k < numDims ? sizes[k] : 1;
        // Only an empty array has steps beyond the int range (70000 x 70000
        // x 0); they never enter an address and are stored as 0.
        const long long step = k == 0 ? 1 : cappedProduct(allSizes[k - 1], steps[k - 1]);
        steps[k] = step < EXTENT_PRODUCT_TOO_LARGE ? static_cast<int>(step) : 0;
    }
    return NdimData::borrow(data, numDims, allSizes, steps);
}

bool isRefused(const NdimData& view) { return view.numDims == 0; }

NdimData matlabArrayToNdimData(const HostArray* array, const char* name) {
    const int numDims = hostNumberOfDimensions(array);
    // Must precede the loop that reads the extents, since sizes has room for only four.
    if (numDims > maxDims) {
        consolePrintf("ERROR: only data up to %i dimensions are supported.\n", maxDims);
        return NdimData();
    }
    if (!hostIsDouble(array) || hostIsComplex(array) || hostIsSparse(array)) {
        consolePrintf("ERROR: %s must be a real, non-sparse double array.\n", name);
        return NdimData();
    }
    int sizes[maxDims];
    int count = 0;
    // Extents that fit one by one can still have too many elements together, as 70000 x 70000
    // does.
    bool fits = hostElementCount(array, &count);
    for (int k = 0; k < numDims; ++k) fits = hostDimension(array, k, &sizes[k]) && fits;
    if (!fits) {
        consolePrintf("ERROR: %s is too large: extents and element counts up to %i are supported.\n", name,
                      2147483647);
        return NdimData();
    }
    return borrowDense(numDims, sizes, hostRealData(array));
}
