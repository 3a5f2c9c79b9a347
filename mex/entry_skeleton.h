// The sequence every module entry runs, written once: the usage text when
// inputs are missing; the arrays bridged; the entry's own arguments; the
// options; the object and its sizes; the thresholds checked (solvers); the
// output created; the entry's checks on it; the run; info. Each check that
// fails prints its line and records its status, later checks still run, and
// a recorded refusal only keeps the run from starting: once the required
// inputs are there, the output is always created.
#ifndef VANTEL_MEX_ENTRY_SKELETON_H
#define VANTEL_MEX_ENTRY_SKELETON_H

#include "core/ndim_data.h"
#include "entry_info.h"
#include "host.h"
#include "options.h"
#include "wavelets/vantel.h"

constexpr int maxEntryArrays = 4;

// One call as the skeleton and the entry's own steps see it.
struct EntryCall {
    const HostArray* const* inputs;
    NdimData arrays[maxEntryArrays];  // the bridged arrays, in argument order
    int direction;                    // of sizing; 1 unless the entry reads one
    EntryOptions options;
    Vantel* vantel;   // set once the options are read
    NdimData output;  // set once the output exists
    EntryInfo& info;

    explicit EntryCall(EntryInfo& callInfo);
};

// What an entry is: its module, its inputs and the steps that are its own.
struct EntryDefinition {
    unsigned module;             // entryModule bit: which option fields, which usage lines
    const char* usageArguments;  // the usage text's first line: what the required inputs are
    int requiredInputs;          // the option structure follows them
    const char* const* arrayNames;
    int arrayCount;  // the first arrayCount inputs are arrays, bridged in order
    bool solver;     // sized with the solvers' buffers; thresholds last of the arrays; info's records
    // Reads inputs that are not arrays (after bridging); null: none.
    void (*readArguments)(EntryCall& call);
    // The extents of the output; null: those of the first array.
    const int* (*outputSizes)(const EntryCall& call);
    // Runs on the output once it is created and sets every element of it
    // (the output is made with its elements unset for it); null: nothing.
    void (*checkOutput)(EntryCall& call);
    // The computation, once nothing was refused: the info status it ends with.
    int (*run)(EntryCall& call);
};

void runEntry(const EntryDefinition& entry, int nlhs, HostArray** plhs, int nrhs, const HostArray* const* prhs);

#endif
