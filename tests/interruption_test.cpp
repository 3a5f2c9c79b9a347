/*
 * Checks how a pending interruption is asked for, remembered and forgotten, using a fake host
 * query that counts its calls. InterruptScope or setInterruptQuery installs the query, and
 * interruptRequested or the steps of gaussInversion then reach it. The tests share the two
 * counters below, so each sets both before its first ask.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/gauss_inversion.h"
#include "core/interruption.h"
#include "core/ndim_data.h"

namespace {

// A host whose interruption becomes pending at its n-th query.
int queries = 0;
// Counted from 1, as the query increments before it compares: 3 gives false, false, then true.
int pendingFrom = 0;
bool pendingAtQuery() { return ++queries >= pendingFrom; }

TEST(Interruption, AnswersWhatTheHostSaysAndThenStaysInterruptedWithoutAsking) {
    struct Case {
        int pendingFrom;
        int asks;
        int firstTrue;    // 1-based ask that answers true first; 0: none
        int queriesMade;  // the host is not asked again once it said yes
    };
    // In the middle case asks 1 and 2 are false, the third is true, and the last two are true from
    // memory, so the count stays at 3.
    const Case cases[] = {
        {1, 4, 1, 1},
        {3, 5, 3, 3},
        {9, 4, 0, 4},
    };
    for (const Case& c : cases) {
        // A fresh scope per case drops the request seen in the previous one, which would otherwise
        // make the next first ask true.
        InterruptScope scope(pendingAtQuery);
        queries = 0;
        pendingFrom = c.pendingFrom;
        for (int ask = 1; ask <= c.asks; ++ask) {
            const bool expected = c.firstTrue != 0 && ask >= c.firstTrue;
            EXPECT_EQ(interruptRequested(), expected) << "pending from " << c.pendingFrom << ", ask " << ask;
            EXPECT_EQ(interruptionSeen(), expected) << "pending from " << c.pendingFrom << ", ask " << ask;
        }
        EXPECT_EQ(queries, c.queriesMade) << "pending from " << c.pendingFrom;
    }
}

TEST(Interruption, ANewQueryOrNoneForgetsTheRequestSeenBefore) {
    queries = 0;
    pendingFrom = 1;
    {
        InterruptScope scope(pendingAtQuery);
        EXPECT_TRUE(interruptRequested());
    }
    EXPECT_FALSE(interruptionSeen());
    EXPECT_FALSE(interruptRequested());  // no query: never interrupted
    setInterruptQuery(pendingAtQuery);
    EXPECT_FALSE(interruptionSeen());
    EXPECT_TRUE(interruptRequested());
    setInterruptQuery(nullptr);
    EXPECT_FALSE(interruptRequested());
}

TEST(Interruption, OtherThreadsNeverAskTheHostAndSeeWhatTheCallingThreadSaw) {
    InterruptScope scope(pendingAtQuery);
    queries = 0;
    pendingFrom = 1;
    bool before = true;
    // The join makes the result ready to read; the query would say yes at once, so false shows it
    // was not asked.
    std::thread([&] { before = interruptRequested(); }).join();
    EXPECT_FALSE(before);
    EXPECT_EQ(queries, 0);
    EXPECT_TRUE(interruptRequested());
    bool after = false;
    std::thread([&] { after = interruptRequested(); }).join();
    EXPECT_TRUE(after);
    EXPECT_EQ(queries, 1);
}

TEST(Interruption, TheMatrixInversionStopsAtTheEliminationStepThatSeesTheRequest) {
    // 6 x 6, one check per elimination step: pending at the third stops it
    // there; pending beyond the sixth lets it end.
    struct Case {
        int pendingFrom;
        int status;
        int queriesMade;
    };
    // With 3, the third query stops the inversion with status 2; with 7, the six steps make only
    // six queries and it ends with status 0.
    const Case cases[] = {{1, 2, 1}, {3, 2, 3}, {7, 0, 6}};
    for (const Case& c : cases) {
        std::vector<double> values(36, 0.0);
        // Index k * 7 walks the diagonal of the 6 x 6 matrix (0, 7, up to 35), so its inverse has
        // 0.5 there.
        for (int k = 0; k < 6; ++k) values[k * 7] = 2.0;
        const int sizes[2] = {6, 6};
        NdimData matrix(2, sizes, values.data(), nullptr);
        InterruptScope scope(pendingAtQuery);
        queries = 0;
        pendingFrom = c.pendingFrom;
        EXPECT_EQ(gaussInversion(&matrix, nullptr), c.status) << "pending from " << c.pendingFrom;
        EXPECT_EQ(queries, c.queriesMade) << "pending from " << c.pendingFrom;
        if (c.status == 0) {
            EXPECT_EQ(values[0], 0.5);
        }
    }
}

}  // namespace
