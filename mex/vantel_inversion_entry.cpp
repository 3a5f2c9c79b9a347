// vantelInversion(S0, AtA, AtY, thresholds[, options]): analysis-prior
// recovery of mixed sources.
#include <cstring>

#include "bridge.h"
#include "core/console.h"
#include "entries.h"
#include "entry_info.h"
#include "entry_output.h"
#include "options.h"
#include "wavelets/vantel.h"

namespace {

void printUsage() {
    consolePrintf(
        "ERROR: At least 4 input parameters are required:\n- the input matrix.\n- A' * A.\n- A' * Y.\n- the "
        "thresholds.\n");
    consolePrintf("The optional 5th input parameter structure can include fields:\n");
    consolePrintf("   - qmf: filter (default: Daubechies-4)\n");
    consolePrintf("   - dimensions: vector containing the wavelet dimension(s) (default: all but dimension 1)\n");
    consolePrintf("   - L: number of scales (default: 3)\n");
    consolePrintf("   - MaximumIteration: number of iterations (default: 24)\n");
    consolePrintf("   - nonNegative: find non-negative sources only (default: 0)\n");
    consolePrintf("   - isometric: using isometric transform or noise normalized transform (default = 0)\n");
}

// The number of slices of view over the listed dimensions, as getNumSlices
// counts them, or -1 when an index lies outside 0 to 3. A listed extent of 0
// leaves no slice.
int countSlices(const NdimData& view, const vectorData<int>& dims) {
    for (int i = 0; i < dims.size; ++i) {
        if (dims[i] < 0 || dims[i] > 3) return -1;
        if (view.sizes[dims[i]] == 0) return 0;
    }
    return view.getNumSlices(dims);
}

// AtY has the shape of S0; AtA is square with one row per slice.
bool compatibleSizes(const NdimData& y, const NdimData& AtA, const NdimData& AtY, const vectorData<int>& dims) {
    if (y.sizes[0] != AtY.sizes[0]) return false;
    if (y.sizes[1] != AtY.sizes[1]) return false;
    const int slices = countSlices(y, dims);
    if (slices < 0 || slices != AtA.sizes[0]) return false;
    if (slices != AtA.sizes[1]) return false;
    if (y.sizes[2] != AtY.sizes[2] || y.sizes[3] != AtY.sizes[3]) return false;
    return AtA.sizes[2] == 1 && AtA.sizes[3] == 1;
}

}  // namespace

void vantelInversionEntry(int nlhs, HostArray** plhs, int nrhs, const HostArray* const* prhs) {
    if (nrhs < 4) {
        printUsage();
        return;
    }
    EntryInfo info(nlhs, true);
    NdimData S0 = matlabArrayToNdimData(prhs[0], "S0");
    NdimData AtA = matlabArrayToNdimData(prhs[1], "AtA");
    NdimData AtY = matlabArrayToNdimData(prhs[2], "AtY");
    NdimData thresholds = matlabArrayToNdimData(prhs[3], "thresholds");
    if (isRefused(S0) || isRefused(AtA) || isRefused(AtY) || isRefused(thresholds))
        info.refuse(entryStatus::badArgument);

    EntryOptions options;
    const OptionFields fields = {true, true};
    readOptions(nrhs >= 5 ? prhs[4] : nullptr, S0.numDims, fields, options);
    if (!options.valid) info.refuse(optionsStatus(options.outOfMemory));
    // Said once: an output that cannot be had after that adds no line.
    bool memoryRanOut = options.outOfMemory;

    Vantel vantel(*options.dims, *options.qmf, options.L, options.isometric != 0);
    vantel.setThreads(options.threads);
    if (!isRefused(S0) && options.valid) {
        const int status = vantel.setSizes(S0, 1, true);
        if (status != Vantel::SIZED) info.refuse(sizingStatus(status));
        if (status == Vantel::OUT_OF_MEMORY) memoryRanOut = true;
        // A refused request has said all there is to say; the thresholds are
        // compared only with sizes the size rules derived or refused.
        if (!Vantel::refusedTheRequest(status) && !vantel.isWaveSize(thresholds)) {
            consolePrintf("ERROR: thresholds matrix must be of wavelet size.\n");
            info.refuse(entryStatus::sizesRefused);
        }
    }

    if (isRefused(S0)) {
        createEmptyOutput(plhs);
        info.store(plhs);
        return;
    }
    bool outputRefused = false;
    bool outputOutOfMemory = false;
    // Every element is S0's own copy (or the output is 0x0).
    NdimData y = createOutput(plhs, S0.numDims, S0.sizes, &outputRefused, memoryRanOut, &outputOutOfMemory, true);
    if (outputRefused) info.refuse(outputOutOfMemory ? entryStatus::outOfMemory : entryStatus::sizesRefused);
    // S0's own extents always fit: an output of another size is the 0x0 of
    // a host without the memory for it.
    const bool outputMade = y.numel == S0.numel;
    if (S0.numel > 0 && outputMade) std::memcpy(y.data, S0.data, sizeof(double) * static_cast<size_t>(S0.numel));

    // Without the dimension list or the output (out of memory) there is
    // nothing to compare.
    if (!options.outOfMemory && outputMade && !compatibleSizes(y, AtA, AtY, *options.dims)) {
        consolePrintf("ERROR: Incompatible sizes between S0, AtA and AtY\n");
        info.refuse(entryStatus::sizesRefused);
    }
    if (!info.refused()) {
        const int status = vantel.analysisInversion(y, AtA, AtY, thresholds, options.maximumIteration,
                                                    options.nonNegative != 0, info.diagnostics());
        if (status != Vantel::RAN) info.refuse(solverStatus(status));
    }
    info.store(plhs);
}
