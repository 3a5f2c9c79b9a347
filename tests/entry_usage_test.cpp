// Every entry called with fewer inputs than it needs prints its usage text
// and assigns no output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mex/entries.h"
#include "support/test_host.h"

namespace {

// The pieces are joined in this order and compared with the whole console text, so spaces and line
// ends count. The parentheses mark the two adjacent literals as one element, not a forgotten
// comma.
const char* const kTransformUsage[] = {
    ("ERROR: At least 2 input parameters are required:\n- the input matrix.\n- the direction(1 for forward and -1 for "
     "backward).\n"),
    "The optional 3rd input parameter structure can include fields:\n",
    "   - qmf: filter (default: Daubechies-4)\n",
    "   - dimensions: vector containing the wavelet dimension(s) (default: all but dimension 1)\n",
    "   - L: number of scales (default: 3)\n",
    "   - isometric: using isometric transform or noise normalized transform (default = 0)\n",
};
// Differs from the transform's text in its second required input and in the MaximumIteration
// field.
const char* const kThresholdingUsage[] = {
    "ERROR: At least 2 input parameters are required:\n- the input matrix.\n- the thresholds matrix.\n",
    "The optional 3rd input parameter structure can include fields:\n",
    "   - qmf: filter (default: Daubechies-4)\n",
    "   - dimensions: vector containing the wavelet dimension(s) (default: all but dimension 1)\n",
    "   - L: number of scales (default: 3)\n",
    "   - MaximumIteration: number of iterations (default: 24)\n",
    "   - isometric: using isometric transform or noise normalized transform (default = 0)\n",
};
// With four required inputs the options move to the 5th place, and nonNegative is listed for this
// entry alone.
const char* const kInversionUsage[] = {
    ("ERROR: At least 4 input parameters are required:\n- the input matrix.\n- A' * A.\n- A' * Y.\n- the "
     "thresholds.\n"),
    "The optional 5th input parameter structure can include fields:\n",
    "   - qmf: filter (default: Daubechies-4)\n",
    "   - dimensions: vector containing the wavelet dimension(s) (default: all but dimension 1)\n",
    "   - L: number of scales (default: 3)\n",
    "   - MaximumIteration: number of iterations (default: 24)\n",
    "   - nonNegative: find non-negative sources only (default: 0)\n",
    "   - isometric: using isometric transform or noise normalized transform (default = 0)\n",
};

// Calls are made with 0 up to required - 1 inputs, so required is the smallest number that does
// not bring up the usage text.
struct Entry {
    const char* name;
    EntryFunction entry;
    int required;
    std::vector<const char*> usage;
};

TEST(EntryUsage, FewerInputsThanRequiredPrintTheUsageAndAssignNoOutput) {
    const Entry entries[] = {
        {"vantel", vantelEntry, 2, {std::begin(kTransformUsage), std::end(kTransformUsage)}},
        {"vantelThresholding", vantelThresholdingEntry, 2,
         {std::begin(kThresholdingUsage), std::end(kThresholdingUsage)}},
        {"vantelInversion", vantelInversionEntry, 4, {std::begin(kInversionUsage), std::end(kInversionUsage)}},
    };
    for (const Entry& e : entries) {
        std::string text;
        // One text for all counts: the usage does not depend on how many inputs were given.
        for (const char* line : e.usage) text += line;
        // For the inversion this tries 0, 1, 2 and 3 inputs.
        for (int count = 0; count < e.required; ++count) {
            SCOPED_TRACE(std::string(e.name) + " with " + std::to_string(count) + " inputs");
            TestHost host;
            // All the inputs point to one and the same array, which is enough as the call must
            // stop at their number. With a count of 0 the array is created but not passed.
            std::vector<const HostArray*> inputs(static_cast<size_t>(count), host.doubles({64, 64}));
            const EntryResult result = callEntry(e.entry, inputs);
            EXPECT_EQ(result.console, text);
            // The slot stays unassigned, unlike in a call refused for lack of memory, which
            // returns an array.
            EXPECT_EQ(result.output, nullptr);
            EXPECT_EQ(host.outputsCreated(), 0);
        }
    }
}

}  // namespace
