/*
 * Runs a generated call and reports the first rule it breaks as a text, where an empty text means
 * none. The entry runs once without info, its console text and output are judged, and checkInfo
 * then repeats the call with info and compares the two. Any planned allocation failure is set
 * before each run and cleared right after it. The host must be fresh for each call, because its
 * counts of misuses and outputs are read as totals.
 */
#include "fuzz_invariants.h"

#include <cstring>

#include "core/allocation.h"
#include "mex/entries.h"

namespace {

// The size comparison comes last and rejects arrays that have extents but no stored elements.
bool isSoundDouble(const HostArray* a) {
    return a->type == TestClass::Double && !a->complex && !a->sparse && a->dims.size() <= 4 &&
           elementCount(*a) <= 2147483647LL && (a->real.size() == static_cast<size_t>(elementCount(*a)));
}


// Compares bytes, so equal NaN patterns match while 0.0 and -0.0 differ. The empty test keeps
// memcmp away from null pointers. Extents are not compared here.
bool sameBits(const HostArray* a, const HostArray* b) {
    return a->real.size() == b->real.size() &&
           (a->real.empty() || std::memcmp(a->real.data(), b->real.data(), sizeof(double) * a->real.size()) == 0);
}

// What the output of a call that printed an error must look like.
std::string checkNothingRan(const FuzzCall& call, const HostArray* output) {
    // The first input is read without a check, so runCall must have rejected calls with too few
    // inputs before.
    if (call.entry != FuzzEntry::Inversion) return allZero(output) ? "" : "an error was printed, yet the output is not zero";
    const HostArray* S0 = call.inputs[0];
    if (isSoundDouble(S0) && output->dims == S0->dims) {
        return sameBits(output, S0) ? "" : "an error was printed, yet the output differs from S0";
    }
    return allZero(output) ? "" : "an error was printed, yet the output is neither S0 nor zero";
}

// Indexed by FuzzEntry, as is minimum in runCall, so the orders must match.
const EntryFunction entries[] = {vantelEntry, vantelThresholdingEntry, vantelInversionEntry};

// The same call asking for info: the text printed is info.message, and
// info.status is 0 exactly when no error was printed; unless an allocation
// fails on purpose, the text and the output are those of the call without
// info, to the bit.
std::string checkInfo(const FuzzCall& call, const EntryResult& alone) {
    failAllocationAfter(call.failAllocation);
    const EntryResult result = callEntry(entries[static_cast<int>(call.entry)], call.inputs, 2);
    failAllocationAfter(0);
    // The first run has no output here only when it had too few inputs, and then the second must
    // leave both slots empty.
    if (alone.output == nullptr) return result.output == nullptr && result.info == nullptr ? "" : "usage, yet info";
    if (result.output == nullptr || result.info == nullptr) return "asked for info, the call left an output slot empty";
    const HostArray* status = fieldOf(result.info, "status");
    const HostArray* message = fieldOf(result.info, "message");
    if (status == nullptr || message == nullptr || status->real.size() != 1) return "info without status or message";
    // Fails in both directions: a nonzero status without an error text, and an error text with
    // status 0.
    if ((status->real[0] != 0.0) != (result.console.find("ERROR") != std::string::npos))
        return "info.status does not tell whether an error was printed";
    if (textOf(message) != result.console) return "info.message is not the text the call printed";
    if (call.failAllocation == 0 && (result.console != alone.console || !sameBits(result.output, alone.output) ||
                                     result.output->dims != alone.output->dims))
        return "asked for info, the call printed or returned something else";
    return "";
}

}  // namespace

FuzzOutcome runCall(TestHost& host, const FuzzCall& call) {
    const size_t minimum[] = {2, 2, 4};
    const int e = static_cast<int>(call.entry);

    const long long before = allocationsMade();
    failAllocationAfter(call.failAllocation);
    const EntryResult result = callEntry(entries[e], call.inputs);
    failAllocationAfter(0);
    // The planned failure counts only if the call got that far. With 17 allocations made, a plan
    // for the 18th changes nothing and no message is demanded.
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
        // The host's output count is read before checkInfo runs the entry again, so it covers the
        // first run only. The same holds for the test below.
        if (result.output != nullptr || host.outputsCreated() != 0) outcome.problem = "usage, yet an output";
        const std::string usage = "ERROR: At least ";
        if (outcome.problem.empty() && result.console.compare(0, usage.size(), usage) != 0)
            outcome.problem = "too few inputs without the usage text";
        if (outcome.problem.empty()) outcome.problem = checkInfo(call, result);
        return outcome;
    }
    if (result.output == nullptr || host.outputsCreated() != 1) {
        outcome.problem = "the output slot was not assigned exactly once";
        return outcome;
    }
    outcome.problem = checkInfo(call, result);
    if (!outcome.problem.empty()) return outcome;
    // An error is a legitimate result here, provided the output shows that nothing was computed.
    // Such a call is not counted as computed.
    if (result.console.find("ERROR") != std::string::npos) {
        outcome.problem = checkNothingRan(call, result.output);
        return outcome;
    }
    outcome.computed = true;
    if (call.entry != FuzzEntry::Transform && result.output->dims != call.inputs[0]->dims)
        outcome.problem = "the result does not have the input's extents";
    return outcome;
}
