// vantelThresholding(x, thresholds[, options]): analysis-prior denoising.
#include "entries.h"
#include "entry_skeleton.h"
#include "option_table.h"

namespace {

// Plugs the analysis-prior thresholding solver into the shared entry skeleton. The entry hands the
// definition table and the host's arguments to runEntry, and the table names denoise as the step
// that runs the solver. The order of these names is the order of call.arrays, so x is arrays[0]
// and the thresholds are arrays[1].
const char* const arrayNames[] = {"x", "thresholds"};

int denoise(EntryCall& call) {
    const int status = call.vantel->analysisThresholding(call.arrays[0], call.output, call.arrays[1],
                                                         call.options.maximumIteration, call.info.diagnostics());
    // Only RAN becomes computed; the solver's other results are translated by solverStatus.
    return status == Vantel::RAN ? entryStatus::computed : solverStatus(status);
}

const EntryDefinition definition = {
    entryModule::thresholding,                                                                            // module
    "ERROR: At least 2 input parameters are required:\n- the input matrix.\n- the thresholds matrix.\n",  // usageArguments
    2,           // requiredInputs
    arrayNames,  // arrayNames
    2,           // arrayCount
    true,        // solver
    nullptr,     // readArguments
    nullptr,     // outputSizes
    nullptr,     // checkOutput
    denoise,     // run
};

}  // namespace

void vantelThresholdingEntry(int nlhs, HostArray** plhs, int nrhs, const HostArray* const* prhs) {
    runEntry(definition, nlhs, plhs, nrhs, prhs);
}
