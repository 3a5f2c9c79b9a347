#include <gtest/gtest.h>

#include "fuzz_generator.h"
#include "fuzz_invariants.h"

namespace {

// A short run of the fuzz driver's calls (make test-fuzz runs long ones): in
// the sanitizer build any memory error, leak or overflow fails it there.
TEST(EntryFuzz, ThreeThousandRandomCallsKeepEveryInvariant) {
    const unsigned long long seed = 20240611;
    long long computed = 0;
    for (long long k = 0; k < 3000; ++k) {
        TestHost host;
        const FuzzCall call = generateCall(host, seed, k);
        const FuzzOutcome outcome = runCall(host, call);
        ASSERT_EQ(outcome.problem, "") << "case " << k << " (vantel_fuzz --seed " << seed << " --case " << k
                                       << "):\n"
                                       << describeCall(call) << "console:\n"
                                       << outcome.console;
        if (outcome.computed) ++computed;
    }
    // The calls are near sound ones: many of them really compute.
    EXPECT_GT(computed, 500);
}

}  // namespace
