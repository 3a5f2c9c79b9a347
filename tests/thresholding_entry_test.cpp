/*
 * Runs the thresholding entry on arrays made by a TestHost and checks the output array, the
 * console text and the host's misuse count. Ordinary calls are held against libraryThresholding,
 * run on the same values with the same setup. Zero thresholds and a refused input are checked
 * against fixed expectations instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mex/entries.h"
#include "support/library_reference.h"
#include "support/test_host.h"
#include "support/test_signals.h"

namespace {

TEST(ThresholdingEntry, GivesTheLibrarysResult) {
    struct Case {
        const char* what;
        std::vector<long long> x;
        std::vector<long long> thresholds;
        LibrarySetup setup;
        int iterations;  // 0: no option
    };
    // In the cases over one dimension the thresholds are L + 1 times as long along it as x: 64 *
    // (3 + 1) = 256 and 16 * (1 + 1) = 32.
    const Case cases[] = {
        {"64x64, defaults", {64, 64}, {64, 256}, {{1}, 3, false}, 0},
        {"two dimensions, 3 iterations", {16, 8}, {64, 16}, {{0, 1}, 2, false}, 3},
        {"columns, isometric, one iteration", {16, 3}, {32, 3}, {{0}, 1, true}, 1},
    };
    for (const Case& c : cases) {
        TestHost host;
        // Only the first two sizes are multiplied, so each case must stay two-dimensional.
        const size_t count = static_cast<size_t>(c.x[0] * c.x[1]);
        HostArray* x = host.doubles(c.x, uniformSignal(count, 11, 1.0));
        const size_t waveCount = static_cast<size_t>(c.thresholds[0] * c.thresholds[1]);
        HostArray* thresholds = host.doubles(c.thresholds, uniformSignal(waveCount, 5, 0.2));
        std::vector<std::pair<std::string, const HostArray*>> fields = {
            {"L", host.scalar(c.setup.L)}, {"isometric", host.scalar(c.setup.isometric ? 1 : 0)}};
        std::vector<double> dims;
        // The setup counts dimensions from 0, the option from 1: {0, 1} is passed as {1, 2}.
        for (int d : c.setup.dims) dims.push_back(d + 1);
        fields.push_back({"dimensions", host.row(dims)});
        if (c.iterations > 0) fields.push_back({"MaximumIteration", host.scalar(c.iterations)});
        const EntryResult result = callEntry(vantelThresholdingEntry, {x, thresholds, host.options(fields)});
        EXPECT_EQ(result.console, "") << c.what;
        ASSERT_NE(result.output, nullptr) << c.what;
        EXPECT_EQ(result.output->dims, c.x) << c.what;
        const std::vector<int> sizes(c.x.begin(), c.x.end());
        // With iterations 0 the option was left out above, so comparing with 24 iterations also
        // pins the entry's default.
        const LibraryResult expected =
            libraryThresholding(c.setup, sizes, x->real, thresholds->real, c.iterations > 0 ? c.iterations : 24);
        // Compared without a tolerance: a difference in rounding alone fails the case.
        EXPECT_EQ(result.output->real, expected.values) << c.what;
        EXPECT_EQ(host.misuses(), 0) << c.what;
    }
}

TEST(ThresholdingEntry, ZeroThresholdsGiveTheInputBack) {
    TestHost host;
    HostArray* x = host.doubles({8, 32}, uniformSignal(256, 2, 3.0));
    // 8 * 128 = 1024 values, all zero; with no options passed, the entry runs on its defaults.
    HostArray* thresholds = host.doubles({8, 128}, std::vector<double>(1024));
    const EntryResult result = callEntry(vantelThresholdingEntry, {x, thresholds});
    EXPECT_EQ(result.console, "");
    ASSERT_NE(result.output, nullptr);
    EXPECT_EQ(result.output->real, x->real);
}

TEST(ThresholdingEntry, ARefusedInputGivesAnEmptyOutput) {
    TestHost host;
    const EntryResult result = callEntry(
        vantelThresholdingEntry, {host.complexDoubles({8, 8}), host.doubles({8, 32}),
                                  host.options({{"dimensions", host.row({1, 2})}})});
    EXPECT_EQ(result.console, "ERROR: x must be a real, non-sparse double array.\n");
    // A refusal still sets an output, a 0 by 0 array, besides printing its message.
    ASSERT_NE(result.output, nullptr);
    EXPECT_EQ(result.output->dims, std::vector<long long>({0, 0}));
    EXPECT_EQ(host.misuses(), 0);
}

}  // namespace
