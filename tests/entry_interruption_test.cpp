// Long calls of the entries ask between slices, iterations and groups of
// sources whether the user wants them to stop: asking changes no result,
// and once the host says yes every loop stops at its next check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/interruption.h"
#include "mex/entries.h"
#include "support/environment.h"
#include "support/test_host.h"

namespace {

int queries = 0;
int pendingFrom = 0;  // 0: never
bool pendingAtQuery() { return ++queries >= pendingFrom && pendingFrom > 0; }

struct Case {
    const char* what;
    EntryFunction entry;
    std::vector<const HostArray*> (*inputs)(TestHost&);
    int leastChecks;  // slices times iterations, or groups times passes
};

const Case cases[] = {
    // 16 rows as one group of neighbours, and 4 images one by one.
    {"transform of rows", vantelEntry,
     [](TestHost& h) { return std::vector<const HostArray*>{h.doubles({16, 32}, sawtooth(512, 1.0)), h.scalar(1)}; },
     1},
    // One long row and one large image: asked between their scales too.
    {"transform of one long row", vantelEntry,
     [](TestHost& h) { return std::vector<const HostArray*>{h.doubles({1, 131072}, sawtooth(131072, 1.0)), h.scalar(1)}; },
     1 + 3},
    {"backward transform of one long row", vantelEntry,
     [](TestHost& h) { return std::vector<const HostArray*>{h.doubles({1, 524288}, sawtooth(524288, 1.0)), h.scalar(-1)}; },
     1 + 3},
    {"transform of one large image", vantelEntry,
     [](TestHost& h) {
         return std::vector<const HostArray*>{h.doubles({256, 256}, sawtooth(65536, 1.0)), h.scalar(1),
                                              h.options({{"dimensions", h.row({1, 2})}})};
     },
     1 + 3},
    {"transform of images", vantelEntry,
     [](TestHost& h) {
         return std::vector<const HostArray*>{h.doubles({16, 16, 4}, sawtooth(1024, 1.0)), h.scalar(1),
                                              h.options({{"dimensions", h.row({1, 2})}, {"L", h.scalar(2)}})};
     },
     4},
    {"thresholding", vantelThresholdingEntry,
     [](TestHost& h) {
         return std::vector<const HostArray*>{h.doubles({4, 16}, sawtooth(64, 1.0)), h.doubles({4, 64}, sawtooth(256, 0.1)),
                                              h.options({{"MaximumIteration", h.scalar(20)}})};
     },
     4 * 20},
    {"thresholding along both dimensions", vantelThresholdingEntry,
     [](TestHost& h) {
         return std::vector<const HostArray*>{
             h.doubles({16, 16, 2}, sawtooth(512, 1.0)), h.doubles({64, 32, 2}, sawtooth(4096, 0.1)),
             h.options({{"MaximumIteration", h.scalar(20)}, {"dimensions", h.row({1, 2})}, {"L", h.scalar(2)}})};
     },
     2 * 20},
    {"inversion", vantelInversionEntry,
     [](TestHost& h) {
         return std::vector<const HostArray*>{
             h.doubles({4, 16}, sawtooth(64, 1.0)),
             h.doubles({4, 4}, {1, 0.1, 0, 0, 0.1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
             h.doubles({4, 16}, sawtooth(64, 0.5)), h.doubles({4, 64}, sawtooth(256, 0.1)),
             h.options({{"MaximumIteration", h.scalar(20)}, {"nonNegative", h.scalar(1)}})};
     },
     2 * 20},
    {"inversion of sources along the columns", vantelInversionEntry,
     [](TestHost& h) {
         return std::vector<const HostArray*>{
             h.doubles({16, 3}, sawtooth(48, 1.0)), h.doubles({3, 3}, {1, 0.2, 0, 0.2, 1, 0, 0, 0, 1}),
             h.doubles({16, 3}, sawtooth(48, 0.5)), h.doubles({64, 3}, sawtooth(192, 0.1)),
             h.options({{"MaximumIteration", h.scalar(20)}, {"dimensions", h.scalar(1)}})};
     },
     (3 + 1) * 20},  // the primal step mixes the three together
};

struct CallRun {
    EntryResult result;
    long long checks;
    bool interrupted;
};

CallRun run(const Case& c, TestHost& host, int pendingAt) {
    const std::vector<const HostArray*> inputs = c.inputs(host);
    InterruptScope scope(pendingAtQuery);
    queries = 0;
    pendingFrom = pendingAt;
    const long long before = interruptChecksMade();
    CallRun r;
    r.result = callEntry(c.entry, inputs);
    r.checks = interruptChecksMade() - before;
    r.interrupted = interruptionSeen();
    return r;
}

TEST(EntryInterruption, AskingChangesNoResultAndARequestStopsEveryLoopAtItsNextCheck) {
    // Counted on the calling thread alone: with workers, how many chunks it
    // takes (and so how often it asks) varies from run to run.
    const ScopedEnvironment oneThread("VANTEL_NUM_THREADS", "1");
    for (const Case& c : cases) {
        TestHost plainHost;
        const EntryResult plain = callEntry(c.entry, c.inputs(plainHost));
        ASSERT_NE(plain.output, nullptr) << c.what;
        EXPECT_EQ(plain.console, "") << c.what;

        TestHost askedHost;
        const CallRun asked = run(c, askedHost, 0);
        EXPECT_FALSE(asked.interrupted) << c.what;
        ASSERT_NE(asked.result.output, nullptr) << c.what;
        EXPECT_EQ(asked.result.output->real, plain.output->real) << c.what;
        EXPECT_GE(asked.checks, c.leastChecks) << c.what;

        // Pending at the first, a middle and the last check of the call:
        // each level of the loops around the check sees it once more at
        // most on its way out, and nothing is asked of the host again.
        const long long checks = asked.checks;
        for (long long at : {1LL, (checks + 1) / 2, checks}) {
            TestHost host;
            const CallRun stopped = run(c, host, static_cast<int>(at));
            EXPECT_TRUE(stopped.interrupted) << c.what << ", pending at check " << at;
            EXPECT_LE(stopped.checks, at + 2) << c.what << ", pending at check " << at;
            EXPECT_EQ(queries, at) << c.what << ", pending at check " << at;
            EXPECT_EQ(stopped.result.console, "") << c.what;
        }
    }
}

}  // namespace
