// vantelThresholding(x, thresholds[, options]): analysis-prior denoising.
#include "bridge.h"
#include "core/console.h"
#include "entries.h"
#include "entry_info.h"
#include "entry_output.h"
#include "options.h"
#include "wavelets/vantel.h"

namespace {

void printUsage() {
    consolePrintf("ERROR: At least 2 input parameters are required:\n- the input matrix.\n- the thresholds matrix.\n");
    consolePrintf("The optional 3rd input parameter structure can include fields:\n");
    consolePrintf("   - qmf: filter (default: Daubechies-4)\n");
    consolePrintf("   - dimensions: vector containing the wavelet dimension(s) (default: all but dimension 1)\n");
    consolePrintf("   - L: number of scales (default: 3)\n");
    consolePrintf("   - MaximumIteration: number of iterations (default: 24)\n");
    consolePrintf("   - isometric: using isometric transform or noise normalized transform (default = 0)\n");
}

}  // namespace

void vantelThresholdingEntry(int nlhs, HostArray** plhs, int nrhs, const HostArray* const* prhs) {
    if (nrhs < 2) {
        printUsage();
        return;
    }
    EntryInfo info(nlhs, true);
    NdimData x = matlabArrayToNdimData(prhs[0], "x");
    NdimData thresholds = matlabArrayToNdimData(prhs[1], "thresholds");
    if (isRefused(x) || isRefused(thresholds)) info.refuse(entryStatus::badArgument);

    EntryOptions options;
    const OptionFields fields = {true, false};
    readOptions(nrhs >= 3 ? prhs[2] : nullptr, x.numDims, fields, options);
    if (!options.valid) info.refuse(optionsStatus(options.outOfMemory));
    // Said once: an output that cannot be had after that adds no line.
    bool memoryRanOut = options.outOfMemory;

    Vantel vantel(*options.dims, *options.qmf, options.L, options.isometric != 0);
    vantel.setThreads(options.threads);
    if (!isRefused(x) && options.valid) {
        const int status = vantel.setSizes(x, 1, true);
        if (status != Vantel::SIZED) info.refuse(sizingStatus(status));
        if (status == Vantel::OUT_OF_MEMORY) memoryRanOut = true;
        // A refused request has said all there is to say; the thresholds are
        // compared only with sizes the size rules derived or refused.
        if (!Vantel::refusedTheRequest(status) && !vantel.isWaveSize(thresholds)) {
            consolePrintf("ERROR: thresholds matrix must be of wavelet size.\n");
            info.refuse(entryStatus::sizesRefused);
        }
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
    NdimData y = createOutput(plhs, x.numDims, x.sizes, &outputRefused, memoryRanOut, &outputOutOfMemory, computes);
    if (outputRefused) info.refuse(outputOutOfMemory ? entryStatus::outOfMemory : entryStatus::sizesRefused);
    if (!info.refused()) {
        const int status =
            vantel.analysisThresholding(x, y, thresholds, options.maximumIteration, info.diagnostics());
        if (status != Vantel::RAN) info.refuse(solverStatus(status));
    }
    if (computes && info.refused()) clearOutput(y);
    info.store(plhs);
}
