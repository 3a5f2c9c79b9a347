// vantelInversion(S0, AtA, AtY, thresholds[, options]): analysis-prior
// recovery of mixed sources.
#include <cstring>

#include "core/console.h"
#include "entries.h"
#include "entry_skeleton.h"
#include "option_table.h"

namespace {

const char* const arrayNames[] = {"S0", "AtA", "AtY", "thresholds"};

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

// The output starts as S0, which the solver refines in place; the mixing
// matrices are compared with it whatever was refused before.
void startFromS0(EntryCall& call) {
    const NdimData& S0 = call.arrays[0];
    NdimData& y = call.output;
    // S0's own extents always fit: an output of another size is the 0x0 of
    // a host without the memory for it.
    const bool outputMade = y.numel == S0.numel;
    if (S0.numel > 0 && outputMade) std::memcpy(y.data, S0.data, sizeof(double) * static_cast<size_t>(S0.numel));
    // Without the dimension list or the output (out of memory) there is
    // nothing to compare.
    if (!call.options.outOfMemory && outputMade &&
        !compatibleSizes(y, call.arrays[1], call.arrays[2], *call.options.dims)) {
        consolePrintf("ERROR: Incompatible sizes between S0, AtA and AtY\n");
        call.info.refuse(entryStatus::sizesRefused);
    }
}

int separate(EntryCall& call) {
    const int status = call.vantel->analysisInversion(call.output, call.arrays[1], call.arrays[2], call.arrays[3],
                                                      call.options.maximumIteration, call.options.nonNegative != 0,
                                                      call.info.diagnostics());
    return status == Vantel::RAN ? entryStatus::computed : solverStatus(status);
}

const EntryDefinition definition = {
    entryModule::inversion,  // module
    "ERROR: At least 4 input parameters are required:\n- the input matrix.\n- A' * A.\n- A' * Y.\n- the "
    "thresholds.\n",  // usageArguments
    4,                // requiredInputs
    arrayNames,       // arrayNames
    4,                // arrayCount
    true,             // solver
    nullptr,          // readArguments
    nullptr,          // outputSizes
    startFromS0,      // checkOutput
    separate,         // run
};

}  // namespace

void vantelInversionEntry(int nlhs, HostArray** plhs, int nrhs, const HostArray* const* prhs) {
    runEntry(definition, nlhs, plhs, nrhs, prhs);
}
