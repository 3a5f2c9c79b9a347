// Calls with which the entry fuzz driver (tests/fuzz) found faults, kept as
// they were found: each once overflowed an int or a 64-bit product (caught by
// UndefinedBehaviorSanitizer) before the module refused or answered it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mex/entries.h"
#include "support/test_host.h"

namespace {

// Comes before the size error in the sizing case; its L = 1 is the option passed there.
const std::string tooLarge =
    "ERROR: the wavelet domain of this array would be too large (L = 1): extents, element counts and work buffers up "
    "to 2147483647 elements are supported.\n";

// The inputs member is a plain function pointer, so the lambdas below capture nothing and build
// their arrays in the host passed to them.
struct RegressionCase {
    const char* fault;
    EntryFunction entry;
    std::vector<const HostArray*> (*inputs)(TestHost&);
    std::string console;
    std::vector<long long> outputDims;
};

const RegressionCase cases[] = {
    {"bridging: the third step of an empty 70000 x 70000 x 0 array overflowed", vantelEntry,
     [](TestHost& h) { return std::vector<const HostArray*>{h.doubles({70000, 70000, 0}), h.scalar(1)}; },
     "ERROR: dimension 3 is empty and cannot be transformed.\n", {0, 0, 0}},
    {"sizing: the slice buffers of an empty array overflowed", vantelInversionEntry,
     [](TestHost& h) {
         // The leading 0 leaves no elements, yet 70000 * 70000 is 4900000000, past the int limit
         // of 2147483647.
         return std::vector<const HostArray*>{
             h.doubles({0, 70000, 70000}), h.doubles({2, 2}, {1, 0, 0, 1}), h.doubles({2, 2}),
             h.doubles({2, 4}),
             h.options({{"L", h.scalar(1)}, {"MaximumIteration", h.scalar(-2)}, {"nonNegative", h.scalar(1)}})};
     },
     tooLarge + "ERROR: Incompatible sizes between S0, AtA and AtY\n", {0, 70000, 70000}},
    {"output: the element count of 2147483647^3 x 0 overflowed 64 bits", vantelThresholdingEntry,
     [](TestHost& h) {
         // Multiplied from the left, the three extents reach about 9.9e27, past the signed 64-bit
         // limit of about 9.2e18, before the final 0 can make the product zero.
         return std::vector<const HostArray*>{h.doubles({2147483647, 2147483647, 2147483647, 0}), h.doubles({1, 4}),
                                              h.options({{"L", h.scalar(1)}, {"MaximumIteration", h.scalar(1)}})};
     },
     "ERROR: dimension 4 is empty and cannot be transformed.\n", {2147483647, 2147483647, 2147483647, 0}},
};

TEST(FuzzRegression, CallsThatOnceOverflowedAreAnswered) {
    for (const RegressionCase& c : cases) {
        TestHost host;
        const EntryResult result = callEntry(c.entry, c.inputs(host));
        EXPECT_EQ(result.console, c.console) << c.fault;
        // A null output ends the whole test here, because the checks below dereference it.
        ASSERT_NE(result.output, nullptr) << c.fault;
        EXPECT_EQ(result.output->dims, c.outputDims) << c.fault;
        // Each expected shape has a zero extent, so no elements may be stored, however large the
        // other extents are.
        EXPECT_TRUE(result.output->real.empty()) << c.fault;
        EXPECT_EQ(host.misuses(), 0) << c.fault;
    }
}

}  // namespace
