// vantel(x, direction[, options]): the forward or backward transform.
#include "bridge.h"
#include "core/console.h"
#include "entries.h"
#include "entry_info.h"
#include "entry_output.h"
#include "host_values.h"
#include "options.h"
#include "wavelets/vantel.h"

namespace {

void printUsage() {
    consolePrintf(
        "ERROR: At least 2 input parameters are required:\n- the input matrix.\n- the direction(1 for forward and -1 "
        "for backward).\n");
    consolePrintf("The optional 3rd input parameter structure can include fields:\n");
    consolePrintf("   - qmf: filter (default: Daubechies-4)\n");
    consolePrintf("   - dimensions: vector containing the wavelet dimension(s) (default: all but dimension 1)\n");
    consolePrintf("   - L: number of scales (default: 3)\n");
    consolePrintf("   - isometric: using isometric transform or noise normalized transform (default = 0)\n");
}

// The first element truncated toward zero; an unreadable value counts as 0,
// which is refused like any value other than 1 and -1.
int readDirection(const HostArray* value, EntryInfo& info) {
    int direction = 0;
    readFirstAsInt(value, &direction);
    if (direction != 1 && direction != -1) {
        consolePrintf("ERROR: The directions must be 1 for forward and -1 for backward.\n");
        info.refuse(entryStatus::badArgument);
    }
    return direction;
}

}  // namespace

void vantelEntry(int nlhs, HostArray** plhs, int nrhs, const HostArray* const* prhs) {
    if (nrhs < 2) {
        printUsage();
        return;
    }
    EntryInfo info(nlhs, false);
    NdimData x = matlabArrayToNdimData(prhs[0], "x");
    if (isRefused(x)) info.refuse(entryStatus::badArgument);
    const int direction = readDirection(prhs[1], info);

    EntryOptions options;
    const OptionFields fields = {false, false};
    readOptions(nrhs >= 3 ? prhs[2] : nullptr, x.numDims, fields, options);
    if (!options.valid) info.refuse(optionsStatus(options.outOfMemory));

    Vantel vantel(*options.dims, *options.qmf, options.L, options.isometric != 0);
    vantel.setThreads(options.threads);
    if (!isRefused(x) && options.valid) {
        const int status = vantel.setSizes(x, direction, false);
        if (status != Vantel::SIZED) info.refuse(sizingStatus(status));
    }

    if (isRefused(x)) {
        createEmptyOutput(plhs);
        info.store(plhs);
        return;
    }
    bool outputRefused = false;
    bool outputOutOfMemory = false;
    // Without a scale the transforms leave their output as it was.
    const bool computes = !info.refused() && options.L >= 1;
    NdimData y = createOutput(plhs, x.numDims, direction > 0 ? vantel.wxSize : vantel.xSize, &outputRefused,
                              false, &outputOutOfMemory, computes);
    if (outputRefused) info.refuse(outputOutOfMemory ? entryStatus::outOfMemory : entryStatus::sizesRefused);
    if (!info.refused()) {
        const int status = direction > 0 ? vantel.wavelets(x, y, direction) : vantel.wavelets(y, x, direction);
        // With more than two wavelet dimensions every slice transform
        // refuses its slice, and says so.
        if (status != Vantel::RAN || vantel.dims->size > 2) info.refuse(entryStatus::notComputed);
    }
    if (computes && info.refused()) clearOutput(y);
    info.store(plhs);
}
