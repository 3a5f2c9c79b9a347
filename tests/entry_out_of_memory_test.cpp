// Every allocation a sound call of an entry makes, failed one at a time: the
// call prints the one out-of-memory line, computes nothing and returns what
// it returns when its error flag is up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/allocation.h"
#include "mex/entries.h"
#include "support/test_host.h"

namespace {

// The armed failure outlives the call it was meant for, so a test left early, by an exception for
// instance, would pass it on to the tests after it. The destructor disarms it on such exits too; 0
// means that no allocation fails.
struct NoFailureAfterwards {
    ~NoFailureAfterwards() { failAllocationAfter(0); }
};

// Accepts one complete line and leaves the byte count in the middle unchecked, since that depends
// on which allocation failed.
bool isOneOutOfMemoryLine(const std::string& text) {
    const std::string start = "ERROR: out of memory: ";
    const std::string end = " bytes could not be allocated.\n";
    // The size test has to come before the subtraction: for a text shorter than the ending, the
    // unsigned difference would wrap around and compare would throw std::out_of_range. find gives
    // the first newline, so wanting it at the last position rules out a second line.
    return text.compare(0, start.size(), start) == 0 && text.size() > end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0 && text.find('\n') == text.size() - 1;
}

// The output of a refused call: a 0 x 0 array, zeros with the extents of the first input, or the
// elements of the first input.
enum class Expect { Empty, Zeros, FirstInput };

// The inputs are a function rather than ready arrays because each run has a TestHost of its own
// and builds its arrays there. Lambdas without captures convert to this pointer type.
struct Case {
    const char* what;
    EntryFunction entry;
    std::vector<const HostArray*> (*inputs)(TestHost&);
    Expect refused;
};

const Case cases[] = {
    {"transform with the default list and filter", vantelEntry,
     [](TestHost& h) { return std::vector<const HostArray*>{h.doubles({8, 16}, sawtooth(128, 1.0)), h.scalar(1)}; },
     Expect::Empty},
    {"transform with a given list and filter", vantelEntry,
     [](TestHost& h) {
         return std::vector<const HostArray*>{
             h.doubles({8, 16}, sawtooth(128, 1.0)), h.scalar(1),
             h.options({{"dimensions", h.row({1, 2})}, {"L", h.scalar(2)}, {"qmf", h.row({0.5, 0.5})}})};
     },
     Expect::Empty},
    {"backward transform", vantelEntry,
     [](TestHost& h) { return std::vector<const HostArray*>{h.doubles({8, 64}, sawtooth(512, 1.0)), h.scalar(-1)}; },
     Expect::Empty},
    {"thresholding", vantelThresholdingEntry,
     [](TestHost& h) {
         // The thresholds have 16 * (3 + 1) = 64 columns for 16 columns of data, 3 being the
         // default number of scales.
         return std::vector<const HostArray*>{h.doubles({8, 16}, sawtooth(128, 1.0)), h.doubles({8, 64}, sawtooth(512, 0.1)),
                                              h.options({{"MaximumIteration", h.scalar(3)}})};
     },
     Expect::Zeros},
    {"inversion with non-negative sources", vantelInversionEntry,
     [](TestHost& h) {
         // In order: the start values, A' * A as a symmetric 4 x 4 matrix for the 4 rows, A' * Y,
         // and the thresholds with 16 * (3 + 1) = 64 columns. A refused call hands back the first
         // of them.
         return std::vector<const HostArray*>{
             h.doubles({4, 16}, sawtooth(64, 1.0)),
             h.doubles({4, 4}, {1, 0.1, 0, 0, 0.1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
             h.doubles({4, 16}, sawtooth(64, 0.5)), h.doubles({4, 64}, sawtooth(256, 0.1)),
             h.options({{"MaximumIteration", h.scalar(3)}, {"nonNegative", h.scalar(1)}})};
     },
     Expect::FirstInput},
};

// The allocations a sound call makes, from the option vectors to the
// solver's work arrays (the host's arrays are not among them); at least the
// dimension list, the object's list and filters and a work buffer.
long long allocationsOf(const Case& c, int outputs, std::vector<double>* result) {
    TestHost host;
    const std::vector<const HostArray*> inputs = c.inputs(host);
    // Read after the inputs are built, so that only what happens during the call enters the
    // difference.
    const long long before = allocationsMade();
    const EntryResult sound = callEntry(c.entry, inputs, outputs);
    EXPECT_EQ(sound.console, "") << c.what;
    // Without an output the caller's vector stays as it was; the expectations on the output itself
    // are left to the callers.
    if (sound.output != nullptr) *result = sound.output->real;
    return allocationsMade() - before;
}

// With info asked for (outputs 2), the call's own allocations fail alike,
// and info tells it: status 4 and the one line.
void expectInfoOfFailure(const EntryResult& result, int outputs, const std::string& what) {
    // A caller that asked for one output must not be given info at all.
    if (outputs < 2) {
        EXPECT_EQ(result.info, nullptr) << what;
        return;
    }
    ASSERT_NE(result.info, nullptr) << what;
    const HostArray* status = fieldOf(result.info, "status");
    const HostArray* message = fieldOf(result.info, "message");
    // Fatal, because both pointers are dereferenced below. It returns from this helper only, so
    // the caller goes on with its next case.
    ASSERT_TRUE(status != nullptr && message != nullptr) << what;
    EXPECT_EQ(status->real, std::vector<double>({4.0})) << what;
    EXPECT_EQ(textOf(message), result.console) << what;
}

// What a call whose allocation ran out shows: the one line, one output,
// and the output of a call whose error flag is up.
void expectRefused(const Case& c, const TestHost& host, const std::vector<const HostArray*>& inputs,
                   const EntryResult& result, const std::string& what) {
    EXPECT_TRUE(isOneOutOfMemoryLine(result.console)) << c.what << ", " << what << ": " << result.console;
    ASSERT_NE(result.output, nullptr) << c.what;
    // Holds with info asked for as well, so info does not count as an output here.
    EXPECT_EQ(host.outputsCreated(), 1) << c.what;
    EXPECT_EQ(host.misuses(), 0) << c.what;
    switch (c.refused) {
        case Expect::Empty:
            EXPECT_EQ(result.output->dims, std::vector<long long>({0, 0})) << c.what << ", " << what;
            break;
        case Expect::Zeros:
            EXPECT_EQ(result.output->dims, inputs[0]->dims) << c.what;
            EXPECT_EQ(result.output->real, std::vector<double>(inputs[0]->real.size(), 0.0)) << c.what << ", " << what;
            break;
        case Expect::FirstInput:
            EXPECT_EQ(result.output->real, inputs[0]->real) << c.what << ", " << what;
            break;
    }
}

// Fails every allocation of the call, one at a time, alone or with every
// later one too (memory running out there), then one beyond them.
void failEveryAllocation(const Case& c, int outputs) {
    std::vector<double> soundResult;
    const long long count = allocationsOf(c, outputs, &soundResult);
    // Keeps the loops below from passing without having tested anything, as they would if the
    // counter stood still and count were 0.
    EXPECT_GE(count, 7) << c.what;
    // The first mode shows that a call does not carry on when the allocations after the failed one
    // would succeed, the second that further failures on the way out print no second line.
    void (*const modes[])(int) = {failAllocationAfter, failAllocationsFrom};
    const char* const modeNames[] = {"allocation alone", "allocations from"};
    for (int mode = 0; mode < 2; ++mode) {
        for (int failing = 1; failing <= count; ++failing) {
            TestHost host;
            const std::vector<const HostArray*> inputs = c.inputs(host);
            // Armed after the inputs are built, so that number 1 is the first allocation of the
            // call, and disarmed right after the call, before the expectations run.
            modes[mode](failing);
            const EntryResult result = callEntry(c.entry, inputs, outputs);
            failAllocationAfter(0);
            const std::string what = std::string(modeNames[mode]) + " " + std::to_string(failing);
            expectRefused(c, host, inputs, result, what);
            expectInfoOfFailure(result, outputs, std::string(c.what) + ", " + what);
        }
    }
    // One allocation beyond the call's: the call is untouched.
    TestHost host;
    const std::vector<const HostArray*> inputs = c.inputs(host);
    // With a count of 7 this arms number 8: the call must get through untouched, which also shows
    // that it makes no more allocations than were counted.
    failAllocationsFrom(static_cast<int>(count) + 1);
    const EntryResult result = callEntry(c.entry, inputs, outputs);
    failAllocationAfter(0);
    EXPECT_EQ(result.console, "") << c.what;
    ASSERT_NE(result.output, nullptr) << c.what;
    EXPECT_EQ(result.output->real, soundResult) << c.what;
}

TEST(EntryOutOfMemory, EveryFailedAllocationIsReportedOnceAndNothingRuns) {
    NoFailureAfterwards guard;
    for (const Case& c : cases) {
        failEveryAllocation(c, 1);
        // The count is taken anew for two outputs, so allocations made only when info is asked for
        // are failed too.
        failEveryAllocation(c, 2);
    }
}

TEST(EntryOutOfMemory, AResultTheHostCannotAllocateIsReportedOnceAndTheOutputIsEmpty) {
    for (const Case& c : cases) {
        for (int outputs = 1; outputs <= 2; ++outputs) {
            std::vector<double> soundResult;
            // Run for the size of the sound result, which the expected line needs; the returned
            // count is of no use here.
            allocationsOf(c, outputs, &soundResult);
            TestHost host;
            const std::vector<const HostArray*> inputs = c.inputs(host);
            host.failNextOutput();
            const EntryResult result = callEntry(c.entry, inputs, outputs);
            // The line names the size of the whole result at 8 bytes a double: 8 x 16 = 128
            // elements give 1024 bytes.
            const std::string line =
                "ERROR: out of memory: " + std::to_string(8 * soundResult.size()) + " bytes could not be allocated.\n";
            EXPECT_EQ(result.console, line) << c.what;
            ASSERT_NE(result.output, nullptr) << c.what;
            // Empty for the Zeros and FirstInput cases too: an output of full size is just what
            // the host could not provide.
            EXPECT_EQ(result.output->dims, std::vector<long long>({0, 0})) << c.what;
            EXPECT_EQ(host.outputsCreated(), 1) << c.what;
            EXPECT_EQ(host.misuses(), 0) << c.what;
            expectInfoOfFailure(result, outputs, std::string(c.what) + ", the result");
        }
    }
}

TEST(EntryOutOfMemory, AResultThatCannotBeHadAfterTheWorkMemoryAddsNoSecondLine) {
    NoFailureAfterwards guard;
    for (const Case& c : cases) {
        std::vector<double> soundResult;
        const long long count = allocationsOf(c, 1, &soundResult);
        for (int failing = 1; failing <= count; ++failing) {
            TestHost host;
            const std::vector<const HostArray*> inputs = c.inputs(host);
            host.failNextOutput();
            // Both failures are pending at once. The work memory runs out first and prints its
            // line; the output of the refused call then cannot be had either, which must stay
            // silent and leave a 0 x 0 array whatever c.refused says.
            failAllocationsFrom(failing);
            const EntryResult result = callEntry(c.entry, inputs);
            failAllocationAfter(0);
            EXPECT_TRUE(isOneOutOfMemoryLine(result.console)) << c.what << ", " << failing << ": " << result.console;
            ASSERT_NE(result.output, nullptr) << c.what;
            EXPECT_EQ(result.output->dims, std::vector<long long>({0, 0})) << c.what << ", " << failing;
        }
    }
}

}  // namespace
