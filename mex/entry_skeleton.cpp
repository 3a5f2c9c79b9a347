#include "entry_skeleton.h"

#include <algorithm>

#include "bridge.h"
#include "core/console.h"
#include "core/thread_pool.h"
#include "entry_output.h"
#include "option_table.h"

EntryCall::EntryCall(EntryInfo& callInfo) : inputs(nullptr), direction(1), vantel(nullptr), info(callInfo) {}

namespace {

bool anyRefused(const EntryCall& call, int count) {
    bool refused = false;
    for (int i = 0; i < count; ++i) refused = refused || isRefused(call.arrays[i]);
    return refused;
}

// Sizes the object for the first array; a solver's thresholds (its last
// array) must then have the wavelet-domain sizes. True when the sizing ran
// out of memory.
bool sizeObject(const EntryDefinition& entry, EntryCall& call) {
    Vantel& vantel = *call.vantel;
    const int status = vantel.setSizes(call.arrays[0], call.direction, entry.solver);
    if (status != Vantel::SIZED) call.info.refuse(sizingStatus(status));
    // A refused request has said all there is to say; the thresholds are
    // compared only with sizes the size rules derived or refused.
    if (entry.solver && !Vantel::refusedTheRequest(status) && !vantel.isWaveSize(call.arrays[entry.arrayCount - 1])) {
        consolePrintf("ERROR: thresholds matrix must be of wavelet size.\n");
        call.info.refuse(entryStatus::sizesRefused);
    }
    return status == Vantel::OUT_OF_MEMORY;
}

}  // namespace

void runEntry(const EntryDefinition& entry, int nlhs, HostArray** plhs, int nrhs, const HostArray* const* prhs) {
    if (nrhs < entry.requiredInputs) {
        consolePrintf("%s", entry.usageArguments);
        printOptionUsage(entry.module, entry.requiredInputs + 1);
        return;
    }
    EntryInfo info(nlhs, entry.solver);
    EntryCall call(info);
    call.inputs = prhs;
    for (int i = 0; i < entry.arrayCount; ++i) call.arrays[i] = matlabArrayToNdimData(prhs[i], entry.arrayNames[i]);
    if (anyRefused(call, entry.arrayCount)) info.refuse(entryStatus::badArgument);
    if (entry.readArguments != nullptr) entry.readArguments(call);

    const NdimData& first = call.arrays[0];
    EntryOptions& options = call.options;
    readOptions(nrhs > entry.requiredInputs ? prhs[entry.requiredInputs] : nullptr, first.numDims, entry.module,
                options);
    if (!options.valid) info.refuse(optionsStatus(options.outOfMemory));
    // Said once: an output that cannot be had after that adds no line.
    bool memoryRanOut = options.outOfMemory;

    Vantel vantel(*options.dims, *options.qmf, options.L, options.isometric != 0);
    long long largest = 0;
    for (int i = 0; i < entry.arrayCount; ++i) largest = std::max(largest, static_cast<long long>(call.arrays[i].numel));
    vantel.setThreads(callThreadCount(options.threads, largest));
    call.vantel = &vantel;
    if (!isRefused(first) && options.valid && sizeObject(entry, call)) memoryRanOut = true;

    if (isRefused(first)) {
        createEmptyOutput(plhs);
        info.store(plhs);
        return;
    }
    bool outputRefused = false;
    bool outputOutOfMemory = false;
    const int* sizes = entry.outputSizes != nullptr ? entry.outputSizes(call) : first.sizes;
    // An output written whole is made with its elements unset: by
    // checkOutput, or by a computation that nothing refused and that has a
    // scale (without one the transforms leave their output as it was),
    // which clears it when it is refused after all.
    const bool setByCheck = entry.checkOutput != nullptr;
    const bool computes = !info.refused() && options.L >= 1;
    call.output = createOutput(plhs, first.numDims, sizes, &outputRefused, memoryRanOut, &outputOutOfMemory,
                               setByCheck || computes);
    if (outputRefused) info.refuse(outputOutOfMemory ? entryStatus::outOfMemory : entryStatus::sizesRefused);
    if (setByCheck) entry.checkOutput(call);
    if (!info.refused()) {
        const int status = entry.run(call);
        if (status != entryStatus::computed) info.refuse(status);
    }
    if (!setByCheck && computes && info.refused()) clearOutput(call.output);
    info.store(plhs);
}
