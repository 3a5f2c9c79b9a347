#include "fuzz_invariants.h"

#include <cstring>

#include "core/allocation.h"
#include "mex/entries.h"

namespace {

bool isSoundDouble(const HostArray* a) {
    return a->type == TestClass::Double && !a->complex && !a->sparse && a->dims.size() <= 4 &&
           elementCount(*a) <= 2147483647LL && (a->real.size() == static_cast<size_t>(elementCount(*a)));
}


bool sameBits(const HostArray* a, const HostArray* b) {
    return a->real.size() == b->real.size() &&
           (a->real.empty() || std::memcmp(a->real.data(), b->real.data(), sizeof(double) * a->real.size()) == 0);
}

// What the output of a call that printed an error must look like.
std::string checkNothingRan(const FuzzCall& call, const HostArray* output) {
    if (call.entry != FuzzEntry::Inversion) return allZero(output) ? "" : "an error was printed, yet the output is not zero";
    const HostArray* S0 = call.inputs[0];
    if (isSoundDouble(S0) && output->dims == S0->dims) {
        return sameBits(output, S0) ? "" : "an error was printed, yet the output differs from S0";
    }
    return allZero(output) ? "" : "an error was printed, yet the output is neither S0 nor zero";
}

}  // namespace

FuzzOutcome runCall(TestHost& host, const FuzzCall& call) {
    const EntryFunction entries[] = {vantelEntry, vantelThresholdingEntry, vantelInversionEntry};
    const size_t minimum[] = {2, 2, 4};
    const int e = static_cast<int>(call.entry);

    const long long before = allocationsMade();
    failAllocationAfter(call.failAllocation);
    const EntryResult result = callEntry(entries[e], call.inputs);
    failAllocationAfter(0);
    const bool failedOne = call.failAllocation > 0 && allocationsMade() - before >= call.failAllocation;
    FuzzOutcome outcome;
    outcome.console = result.console;
    if (failedOne && result.console.find("ERROR: out of memory: ") == std::string::npos) {
        outcome.problem = "an allocation failed without its message";
        return outcome;
    }
    if (host.misuses() != 0) {
        outcome.problem = "the entry read outside an argument or broke the host's contract";
        return outcome;
    }
    if (call.inputs.size() < minimum[e]) {
        if (result.output != nullptr || host.outputsCreated() != 0) outcome.problem = "usage, yet an output";
        const std::string usage = "ERROR: At least ";
        if (outcome.problem.empty() && result.console.compare(0, usage.size(), usage) != 0)
            outcome.problem = "too few inputs without the usage text";
        return outcome;
    }
    if (result.output == nullptr || host.outputsCreated() != 1) {
        outcome.problem = "the output slot was not assigned exactly once";
        return outcome;
    }
    if (result.console.find("ERROR") != std::string::npos) {
        outcome.problem = checkNothingRan(call, result.output);
        return outcome;
    }
    outcome.computed = true;
    if (call.entry != FuzzEntry::Transform && result.output->dims != call.inputs[0]->dims)
        outcome.problem = "the result does not have the input's extents";
    return outcome;
}
