/*
 * Checks how the output array of an entry is made and filled. The first two tests call
 * createOutput directly: extents that fit give a zeroed host array and a view onto its elements,
 * others give one error line, a raised flag and a 0 x 0 array. The last test runs whole entries
 * and searches their results for elements nobody wrote. Each case has its own TestHost, created
 * before the call, so nothing carries over from one case to the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mex/entries.h"
#include "mex/entry_output.h"
#include "support/console_capture.h"
#include "support/test_host.h"
#include "support/test_signals.h"

namespace {

TEST(EntryOutput, CreatesZerosOfTheGivenExtentsAndViewsThem) {
    struct Case {
        int numDims;
        std::vector<int> sizes;
        std::vector<long long> dims;
    };
    // The number of dimensions is a minimum, not a limit: {4, 4, 3, 1} with 2 dimensions still
    // gives 4 x 4 x 3. Trailing ones beyond it are dropped, while a 1 followed by a larger extent
    // stays, as in 4 x 4 x 1 x 2.
    const Case cases[] = {
        {2, {64, 256, 1, 1}, {64, 256}},
        {3, {8, 48, 5, 1}, {8, 48, 5}},
        {4, {2, 3, 4, 5}, {2, 3, 4, 5}},
        {2, {0, 0, 0, 0}, {0, 0}},
        {2, {4, 4, 3, 1}, {4, 4, 3}},
        {2, {4, 4, 1, 2}, {4, 4, 1, 2}},
    };
    for (const Case& c : cases) {
        TestHost host;
        HostArray* slots[1] = {nullptr};
        bool error = false;
        ConsoleCapture console;
        NdimData y = createOutput(slots, c.numDims, c.sizes.data(), &error);
        EXPECT_EQ(console.take(), "");
        EXPECT_FALSE(error);
        ASSERT_NE(slots[0], nullptr);
        EXPECT_EQ(slots[0]->dims, c.dims);
        // An empty vector may return a non-null data(), so the null pointer expected of an empty
        // view is spelled out.
        EXPECT_EQ(y.data, slots[0]->real.empty() ? nullptr : slots[0]->real.data());
        EXPECT_EQ(y.numel, static_cast<int>(slots[0]->real.size()));
        // The elements belong to the host's array; the view only refers to them.
        EXPECT_EQ(y.owner, 0);
        for (double v : slots[0]->real) EXPECT_EQ(v, 0.0);
        EXPECT_EQ(host.misuses(), 0);
    }
}

TEST(EntryOutput, RefusesExtentsBeyondTheIntRange) {
    // 65536 * 32768 is 2147483648, one more than an int holds. The last case has a product of 4 in
    // its first two extents and 2^32 over all four, so the extents beyond the given 2 dimensions
    // must be counted as well.
    const std::vector<std::vector<int>> cases = {{65536, 32768, 1, 1}, {-4, 4, 1, 1}, {2, 2, 1 << 15, 1 << 15}};
    for (const std::vector<int>& sizes : cases) {
        TestHost host;
        HostArray* slots[1] = {nullptr};
        bool error = false;
        ConsoleCapture console;
        createOutput(slots, 2, sizes.data(), &error);
        EXPECT_EQ(console.take(),
                  "ERROR: the result would be too large: extents and element counts up to 2147483647 are supported.\n");
        EXPECT_TRUE(error);
        ASSERT_NE(slots[0], nullptr);
        EXPECT_EQ(slots[0]->dims, std::vector<long long>({0, 0}));
    }
}

// Outputs made with their elements unset (the test host fills them with a
// NaN of its own): a call that computes writes every element, one that is
// refused after the output was made leaves zeros, the inversion S0.
TEST(EntryOutput, AnOutputMadeUnsetIsWrittenWholeOrCleared) {
    struct Case {
        const char* what;
        EntryFunction entry;
        std::vector<std::vector<long long>> inputs;  // extents of each array input
        double direction;  // vantel's second input; 0 for the solvers
        std::vector<std::pair<std::string, double>> options;
        // Whether the call prints an error and leaves zeros in an output of full size.
        bool refused;
    };
    const Case cases[] = {
        {"forward rows", vantelEntry, {{16, 64}}, 1, {}, false},
        {"backward rows", vantelEntry, {{16, 256}}, -1, {}, false},
        {"forward, no scale", vantelEntry, {{8, 32}}, 1, {{"L", 0}}, false},
        {"an image", vantelEntry, {{32, 64}}, 1, {{"dimensions", 12}, {"L", 2}}, false},
        {"three wavelet dimensions", vantelEntry, {{8, 8, 8}}, 1, {{"dimensions", 123}, {"L", 1}}, true},
        {"thresholding", vantelThresholdingEntry, {{16, 64}, {16, 256}}, 0, {{"MaximumIteration", 3}}, false},
        {"thresholding, no iteration", vantelThresholdingEntry, {{16, 64}, {16, 256}}, 0,
         {{"MaximumIteration", 0}}, false},
        {"thresholding, no scale", vantelThresholdingEntry, {{16, 64}, {16, 64}}, 0, {{"L", 0}}, true},
        {"backward, no scale", vantelEntry, {{8, 32}}, -1, {{"L", 0}}, false},
        {"inversion", vantelInversionEntry, {{2, 64}, {2, 2}, {2, 64}, {2, 256}}, 0, {}, false},
    };
    for (const Case& c : cases) {
        TestHost host;
        std::vector<const HostArray*> inputs;
        for (std::size_t k = 0; k < c.inputs.size(); ++k) {
            const long long count = countOf(c.inputs[k]);
            inputs.push_back(host.doubles(c.inputs[k], uniformSignal(static_cast<std::size_t>(count), 3 + k, 0.5)));
        }
        // The direction goes between the matrix and the options, as the entries take their inputs
        // by position.
        if (c.direction != 0) inputs.push_back(host.scalar(c.direction));
        std::vector<std::pair<std::string, const HostArray*>> fields;
        for (const auto& option : c.options) {
            if (option.first == "dimensions") {
                std::vector<double> dims;
                // The digits are the dimensions, taken from the last and inserted at the front: 12
                // gives 2, then 1 before it, so {1, 2}.
                for (int d = static_cast<int>(option.second); d > 0; d /= 10) dims.insert(dims.begin(), d % 10);
                fields.emplace_back(option.first, host.doubles({1, static_cast<long long>(dims.size())}, dims));
            } else {
                fields.emplace_back(option.first, host.scalar(option.second));
            }
        }
        // With no fields the structure is left out altogether, which runs the entry on its
        // defaults.
        if (!fields.empty()) inputs.push_back(host.options(fields));
        const EntryResult result = callEntry(c.entry, inputs);
        ASSERT_NE(result.output, nullptr) << c.what;
        EXPECT_EQ(result.console.empty(), !c.refused) << c.what << ": " << result.console;
        const double unset = unsetElement();
        long long unwritten = 0;
        // Compared by bits, because a NaN is unequal even to itself and == would find no unwritten
        // element. The comparison adds 0 or 1.
        for (double v : result.output->real) unwritten += std::memcmp(&v, &unset, sizeof v) == 0;
        EXPECT_EQ(unwritten, 0) << c.what;
        if (c.refused) {
            EXPECT_TRUE(allZero(result.output)) << c.what;
        }
        // An empty result would pass the checks above without showing anything.
        EXPECT_GT(result.output->real.size(), 0u) << c.what;
    }
}

}  // namespace
