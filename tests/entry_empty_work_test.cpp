// Calls on arrays empty along a dimension that is not transformed have no
// slice: they allocate nothing beyond their empty output, however long the
// transform dimension.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/allocation.h"
#include "mex/entries.h"
#include "support/test_host.h"

namespace {

const long long kLong = 134217728;  // 2^27: a slice buffer would take 1 GB and more
const char* const kUnsized = "C CODE ERROR: Sizes must be initialized before using wavelets";
const std::string kThresholds = "ERROR: thresholds matrix must be of wavelet size.\n";

struct Case {
    const char* what;
    EntryFunction entry;
    std::vector<const HostArray*> (*inputs)(TestHost&);
    std::string console;
    std::vector<long long> outputDims;
};

HostArray* alongFirst(TestHost& h) { return h.options({{"dimensions", h.scalar(1)}}); }

const Case cases[] = {
    {"forward transform", vantelEntry,
     [](TestHost& h) { return std::vector<const HostArray*>{h.doubles({kLong, 0}), h.scalar(1), alongFirst(h)}; },
     kUnsized, {4 * kLong, 0}},
    {"backward transform", vantelEntry,
     [](TestHost& h) { return std::vector<const HostArray*>{h.doubles({4 * kLong, 0}), h.scalar(-1), alongFirst(h)}; },
     kUnsized, {kLong, 0}},
    {"thresholding", vantelThresholdingEntry,
     [](TestHost& h) {
         return std::vector<const HostArray*>{h.doubles({2 * kLong, 0}), h.doubles({8 * kLong, 0}), alongFirst(h)};
     },
     kUnsized + kThresholds, {2 * kLong, 0}},
    {"inversion", vantelInversionEntry,
     [](TestHost& h) {
         return std::vector<const HostArray*>{h.doubles({kLong, 0}), h.doubles({0, 0}), h.doubles({kLong, 0}),
                                              h.doubles({4 * kLong, 0}), alongFirst(h)};
     },
     kUnsized + kThresholds, {kLong, 0}},
};

TEST(EntryEmptyWork, NoSliceNoBufferAndTheEmptyResultOfTheRightSize) {
    for (const Case& c : cases) {
        TestHost host;
        const std::vector<const HostArray*> inputs = c.inputs(host);
        const long long before = bytesRequested();
        const EntryResult result = callEntry(c.entry, inputs);
        // The dimension list, the object's copy of it and its four filters.
        EXPECT_LT(bytesRequested() - before, 256) << c.what;
        EXPECT_EQ(result.console, c.console) << c.what;
        ASSERT_NE(result.output, nullptr) << c.what;
        EXPECT_EQ(result.output->dims, c.outputDims) << c.what;
        EXPECT_EQ(host.misuses(), 0) << c.what;
    }
}

}  // namespace
