#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mex/entry_output.h"
#include "support/console_capture.h"
#include "support/test_host.h"

namespace {

TEST(EntryOutput, CreatesZerosOfTheGivenExtentsAndViewsThem) {
    struct Case {
        int numDims;
        std::vector<int> sizes;
        std::vector<long long> dims;
    };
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
        EXPECT_EQ(y.data, slots[0]->real.empty() ? nullptr : slots[0]->real.data());
        EXPECT_EQ(y.numel, static_cast<int>(slots[0]->real.size()));
        EXPECT_EQ(y.owner, 0);
        for (double v : slots[0]->real) EXPECT_EQ(v, 0.0);
        EXPECT_EQ(host.misuses(), 0);
    }
}

TEST(EntryOutput, RefusesExtentsBeyondTheIntRange) {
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

}  // namespace
