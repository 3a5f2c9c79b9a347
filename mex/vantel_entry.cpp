// vantel(x, direction[, options]): the forward or backward transform.
#include "core/console.h"
#include "entries.h"
#include "entry_skeleton.h"
#include "host_values.h"
#include "option_table.h"

namespace {

const char* const arrayNames[] = {"x"};

// The first element truncated toward zero; an unreadable value counts as 0,
// which is refused like any value other than 1 and -1.
void readDirection(EntryCall& call) {
    int direction = 0;
    readFirstAsInt(call.inputs[1], &direction);
    if (direction != 1 && direction != -1) {
        consolePrintf("ERROR: The directions must be 1 for forward and -1 for backward.\n");
        call.info.refuse(entryStatus::badArgument);
    }
    call.direction = direction;
}

const int* outputSizes(const EntryCall& call) { return call.direction > 0 ? call.vantel->wxSize : call.vantel->xSize; }

int transform(EntryCall& call) {
    Vantel& vantel = *call.vantel;
    NdimData& x = call.arrays[0];
    NdimData& y = call.output;
    const int status =
        call.direction > 0 ? vantel.wavelets(x, y, call.direction) : vantel.wavelets(y, x, call.direction);
    // With more than two wavelet dimensions every slice transform refuses
    // its slice, and says so.
    if (status != Vantel::RAN || vantel.dims->size > 2) return entryStatus::notComputed;
    return entryStatus::computed;
}

const EntryDefinition definition = {
    entryModule::transform,  // module
    "ERROR: At least 2 input parameters are required:\n- the input matrix.\n- the direction(1 for forward and -1 "
    "for backward).\n",  // usageArguments
    2,                   // requiredInputs
    arrayNames,          // arrayNames
    1,                   // arrayCount
    false,               // solver
    readDirection,       // readArguments
    outputSizes,         // outputSizes
    nullptr,             // checkOutput
    transform,           // run
};

}  // namespace

void vantelEntry(int nlhs, HostArray** plhs, int nrhs, const HostArray* const* prhs) {
    runEntry(definition, nlhs, plhs, nrhs, prhs);
}
