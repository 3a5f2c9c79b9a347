/*
 * Creates the result array of an entry in plhs[0] and returns a view that borrows its memory.
 * createOutput settles the dimension count and checks the extents before store asks the host for
 * memory; a failure in either raises *error and falls back to a 0x0 array. clearOutput serves
 * calls that asked for unset elements and then did not compute.
 */
#include "entry_output.h"

#include "bridge.h"
#include "core/allocation.h"
#include "core/console.h"
#include "core/extent_product.h"
#include "core/interruption.h"

#include <algorithm>

namespace {

NdimData storeEmpty(HostArray** plhs) {
    const int sizes[2] = {0, 0};
    plhs[0] = hostCreateDoubleArray(2, sizes);
    return borrowDense(2, sizes, nullptr);
}

// An array the host could not allocate is reported like every other memory
// that could not be had; the output is then 0x0.
NdimData store(HostArray** plhs, int numDims, const int* sizes, bool* error, bool memoryRanOut,
               bool* outOfMemory, bool writtenWhole) {
    HostArray* output =
        writtenWhole ? hostCreateUnsetDoubleArray(numDims, sizes) : hostCreateDoubleArray(numDims, sizes);
    if (output == nullptr) {
        if (!memoryRanOut) reportOutOfMemory(extentProduct(sizes, numDims), sizeof(double));
        *error = true;
        if (outOfMemory != nullptr) *outOfMemory = true;
        return storeEmpty(plhs);
    }
    plhs[0] = output;
    return borrowDense(numDims, sizes, hostRealData(output));
}

}  // namespace

NdimData createEmptyOutput(HostArray** plhs) { return storeEmpty(plhs); }

NdimData createOutput(HostArray** plhs, int numDims, const int* sizes, bool* error, bool memoryRanOut,
                      bool* outOfMemory, bool writtenWhole) {
    // sizes must hold four entries whatever numDims is. With numDims 2, extents 3, 5, 1, 2 raise
    // count to 4, while 3, 5, 1, 1 leave it at 2.
    int count = numDims < 2 ? 2 : numDims;
    int extents[4];
    for (int k = 0; k < 4; ++k) {
        extents[k] = sizes[k];
        if (extents[k] > 1 && k >= count) count = k + 1;
    }
    bool fits = extentProduct(extents, count) < EXTENT_PRODUCT_TOO_LARGE;
    // Signs are tested one by one because a product can hide them: -2 times -3 is 6.
    for (int k = 0; k < count; ++k) fits = fits && extents[k] >= 0;
    if (!fits) {
        consolePrintf("ERROR: the result would be too large: extents and element counts up to %i are supported.\n",
                      2147483647);
        *error = true;
        return createEmptyOutput(plhs);
    }
    return store(plhs, count, extents, error, memoryRanOut, outOfMemory, writtenWhole);
}

void clearOutput(NdimData& output) {
    // Parts of 8 MB: a large output is left soon after Ctrl-C.
    const int part = 1 << 20;
    for (int first = 0; first < output.numel; first += part) {
        // The first part is set without asking, so an output of up to 1048576 elements is cleared
        // whole even after an interruption.
        if (first > 0 && interruptRequested()) return;
        // The last part may be shorter: 2500000 elements take two full parts and one of 402848.
        std::fill_n(output.data + first, std::min(part, output.numel - first), 0.0);
    }
}
