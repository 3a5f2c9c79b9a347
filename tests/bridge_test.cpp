/*
 * Checks how host arrays become NdimData views. A TestHost makes the arrays, the bridge helper
 * converts one while the console is captured, and the tests compare the resulting fields and
 * message. Accepted arrays must give borrowed views without a message, and refused ones an empty
 * view with exactly one message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mex/bridge.h"
#include "support/console_capture.h"
#include "support/test_host.h"

namespace {

// Copy of the view's fields that can be compared after the view itself is gone. data still points
// to the memory of the host array, so it is valid only as long as that array.
struct Bridged {
    std::string console;
    int numDims;
    std::vector<int> sizes;
    std::vector<int> steps;
    double* data;
    int owner;
    int numel;
};

Bridged bridge(const HostArray* array, const char* name = "x") {
    // The capture has to start before the conversion, or a refusal message would miss it.
    ConsoleCapture console;
    NdimData view = matlabArrayToNdimData(array, name);
    return {console.take(), view.numDims, std::vector<int>(view.sizes, view.sizes + 4),
            std::vector<int>(view.steps, view.steps + 4), view.data, view.owner, view.numel};
}

const std::vector<int> zeros4 = {0, 0, 0, 0};

TEST(Bridge, ViewsTheHostMemoryWithColumnMajorSteps) {
    TestHost host;
    struct Case {
        std::vector<long long> dims;
        std::vector<int> sizes;
        std::vector<int> steps;
    };
    // Each step is the product of the extents before it, and absent dimensions get extent 1: {2,
    // 3, 4} gives steps 1, 2, 6 and then 24.
    const Case cases[] = {
        {{3, 5}, {3, 5, 1, 1}, {1, 3, 15, 15}},
        {{1, 8}, {1, 8, 1, 1}, {1, 1, 8, 8}},
        {{8, 1}, {8, 1, 1, 1}, {1, 8, 8, 8}},
        {{2, 3, 4}, {2, 3, 4, 1}, {1, 2, 6, 24}},
        {{2, 3, 4, 5}, {2, 3, 4, 5}, {1, 2, 6, 24}},
    };
    for (const Case& c : cases) {
        HostArray* array = host.doubles(c.dims);
        const Bridged view = bridge(array);
        EXPECT_EQ(view.console, "");
        // The dimension count stays that of the host array, although sizes and steps are padded to
        // four entries.
        EXPECT_EQ(view.numDims, static_cast<int>(c.dims.size()));
        EXPECT_EQ(view.sizes, c.sizes);
        EXPECT_EQ(view.steps, c.steps);
        EXPECT_EQ(view.data, array->real.data()) << "the view borrows, it does not copy";
        EXPECT_EQ(view.owner, 0);
        EXPECT_EQ(view.numel, static_cast<int>(array->real.size()));
    }
}

TEST(Bridge, EmptyArrayIsBorrowedWithoutAllocating) {
    TestHost host;
    const Bridged view = bridge(host.doubles({0, 4}));
    EXPECT_EQ(view.console, "");
    // The two dimensions are kept, which sets an empty array apart from a refused one with numDims
    // 0.
    EXPECT_EQ(view.numDims, 2);
    EXPECT_EQ(view.numel, 0);
    EXPECT_EQ(view.owner, 0);
    EXPECT_EQ(view.data, nullptr);
}

TEST(Bridge, RefusesWhatItCannotViewWithAMessageAndTheEmptyView) {
    TestHost host;
    struct Case {
        const char* what;
        HostArray* array;
        const char* name;
        std::string message;
    };
    const std::string notDouble = " must be a real, non-sparse double array.\n";
    const std::string tooLarge = " is too large: extents and element counts up to 2147483647 are supported.\n";
    // The single array of five dimensions expects the dimension message, so that check comes
    // before the class check. 65536 * 32768 is 2147483648, one more than an int holds. The last
    // array has no elements, yet its extent alone is too large. The varying names show that the
    // message repeats the caller's argument.
    const Case cases[] = {
        {"five dimensions", host.doubles({2, 2, 2, 2, 2}), "x", "ERROR: only data up to 4 dimensions are supported.\n"},
        {"five dimensions of another class", host.ofClass(TestClass::Single, {1, 2, 1, 1, 2}), "x",
         "ERROR: only data up to 4 dimensions are supported.\n"},
        {"single", host.ofClass(TestClass::Single, {2, 2}), "x", "ERROR: x" + notDouble},
        {"int32", host.ofClass(TestClass::Int32, {2, 2}), "AtA", "ERROR: AtA" + notDouble},
        {"uint8", host.ofClass(TestClass::Uint8, {2, 2}), "S0", "ERROR: S0" + notDouble},
        {"logical", host.ofClass(TestClass::Logical, {2, 2}), "thresholds", "ERROR: thresholds" + notDouble},
        {"char", host.ofClass(TestClass::Char, {1, 3}), "AtY", "ERROR: AtY" + notDouble},
        {"cell", host.ofClass(TestClass::Cell, {1, 1}), "x", "ERROR: x" + notDouble},
        {"struct", host.structure(), "x", "ERROR: x" + notDouble},
        {"complex", host.complexDoubles({2, 2}), "x", "ERROR: x" + notDouble},
        {"sparse", host.sparseDoubles({2, 2}), "x", "ERROR: x" + notDouble},
        {"element count beyond int", host.huge({65536, 32768}), "x", "ERROR: x" + tooLarge},
        {"extent beyond int, no element", host.huge({0, 3000000000LL}), "x", "ERROR: x" + tooLarge},
    };
    for (const Case& c : cases) {
        const Bridged view = bridge(c.array, c.name);
        EXPECT_EQ(view.console, c.message) << c.what;
        EXPECT_EQ(view.numDims, 0) << c.what;
        EXPECT_EQ(view.numel, 0) << c.what;
        EXPECT_EQ(view.data, nullptr) << c.what;
        EXPECT_EQ(view.sizes, zeros4) << c.what;
        EXPECT_EQ(view.steps, zeros4) << c.what;
        EXPECT_EQ(view.owner, 0) << c.what;
    }
    EXPECT_EQ(host.misuses(), 0);
}

TEST(Bridge, IsRefusedTellsTheEmptyViewApart) {
    TestHost host;
    ConsoleCapture console;
    EXPECT_FALSE(isRefused(matlabArrayToNdimData(host.doubles({1, 1}), "x")));
    // An array without elements is still accepted, so a zero element count alone must not count as
    // a refusal.
    EXPECT_FALSE(isRefused(matlabArrayToNdimData(host.doubles({0, 0}), "x")));
    EXPECT_TRUE(isRefused(matlabArrayToNdimData(host.doubles({1, 1, 1, 1, 2}), "x")));
}

}  // namespace
