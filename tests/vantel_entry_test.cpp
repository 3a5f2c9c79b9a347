/*
 * Calls vantelEntry through callEntry with arrays built in a TestHost and judges it by the
 * returned array, the console text and, in the table-driven tests, the host's count of misuses.
 * Accepted requests run forward and then backward on the forward output, and both results must
 * equal what libraryTransform gives for the same setup. The other tests fix what comes back for
 * odd directions, refused arrays, surplus inputs and arrays without slices. A refused direction
 * still gives a zero-filled array of the transformed size, while a refused array gives a 0x0 one.
 * Each case has its own host, so counts start afresh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "mex/entries.h"
#include "support/library_reference.h"
#include "support/test_host.h"
#include "support/test_signals.h"

namespace {

const std::string directionError = "ERROR: The directions must be 1 for forward and -1 for backward.\n";
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct TransformCase {
    const char* what;
    std::vector<long long> dims;
    std::vector<int> dimensions;  // 1-based; empty: no option
    int L;                        // -1: no option
    int isometric;                // -1: no option
    // Expected extents after the forward transform. A single listed dimension grows by L + 1. Of
    // several, the first in the list grows by 2L and the others by 2: {64, 64} with dimensions {1,
    // 2} and L 3 gives 64 * 6 = 384 and 64 * 2 = 128.
    std::vector<long long> wavelet;
};

// The first row fixes the defaults: 64 to 256 is a factor of 4 = L + 1, hence L 3 along the second
// dimension. In the last row the list order counts: dimension 4 is named first and takes 2L = 4 (8
// to 32), dimension 1 takes 2 (8 to 16).
const TransformCase transformCases[] = {
    {"64x64 without options", {64, 64}, {}, -1, -1, {64, 256}},
    {"two dimensions, L 3", {64, 64}, {1, 2}, 3, -1, {384, 128}},
    {"second of three dimensions, L 2", {8, 16, 5}, {2}, 2, -1, {8, 48, 5}},
    {"first dimension, isometric", {16, 8}, {1}, -1, 1, {64, 8}},
    {"row vector", {1, 32}, {}, 2, -1, {1, 96}},
    {"fourth and first of four dimensions", {8, 4, 2, 8}, {4, 1}, 2, 0, {16, 4, 2, 32}},
};

// Returns null when no option is set, so that the caller can leave out the third input altogether.
// A field is left out at -1 but passed at 0, which keeps "isometric 0" and "no isometric" apart.
HostArray* transformOptions(TestHost& host, const TransformCase& c) {
    std::vector<std::pair<std::string, const HostArray*>> fields;
    if (!c.dimensions.empty()) {
        std::vector<double> values(c.dimensions.begin(), c.dimensions.end());
        fields.push_back({"dimensions", host.row(values)});
    }
    if (c.L >= 0) fields.push_back({"L", host.scalar(c.L)});
    if (c.isometric >= 0) fields.push_back({"isometric", host.scalar(c.isometric)});
    return fields.empty() ? nullptr : host.options(fields);
}

// Describes the same request to the reference, with 0-based dimensions. Without a list it names
// all dimensions but the first, and without L it keeps LibrarySetup's own default, so the
// comparison also ties the entry's defaults to these.
LibrarySetup setupOf(const TransformCase& c) {
    LibrarySetup setup;
    if (c.dimensions.empty()) {
        for (size_t d = 1; d < c.dims.size(); ++d) setup.dims.push_back(static_cast<int>(d));
    } else {
        for (int d : c.dimensions) setup.dims.push_back(d - 1);
    }
    if (c.L >= 0) setup.L = c.L;
    setup.isometric = c.isometric > 0;
    return setup;
}

TEST(VantelEntry, ForwardAndBackwardGiveTheLibrarysResults) {
    for (const TransformCase& c : transformCases) {
        TestHost host;
        HostArray* x = host.doubles(c.dims, uniformSignal(countOf(c.dims), 7));
        HostArray* options = transformOptions(host, c);
        std::vector<const HostArray*> forwardInputs = {x, host.scalar(1)};
        if (options != nullptr) forwardInputs.push_back(options);
        const EntryResult forward = callEntry(vantelEntry, forwardInputs);
        EXPECT_EQ(forward.console, "") << c.what;
        ASSERT_NE(forward.output, nullptr) << c.what;
        EXPECT_EQ(forward.output->dims, c.wavelet) << c.what;

        std::vector<int> sizes(c.dims.begin(), c.dims.end());
        const LibraryResult expected = libraryTransform(setupOf(c), sizes, x->real, 1);
        // No tolerance here: a change in the order of floating-point operations on one side alone
        // can make this fail.
        EXPECT_EQ(forward.output->real, expected.values) << c.what;

        // The backward call takes the entry's own forward output, which makes the loop below a
        // round-trip check too. That one needs a tolerance, because both passes round.
        std::vector<const HostArray*> backwardInputs = {forward.output, host.scalar(-1)};
        if (options != nullptr) backwardInputs.push_back(options);
        const EntryResult backward = callEntry(vantelEntry, backwardInputs);
        EXPECT_EQ(backward.console, "") << c.what;
        ASSERT_NE(backward.output, nullptr) << c.what;
        EXPECT_EQ(backward.output->dims, c.dims) << c.what;
        std::vector<int> waveSizes(c.wavelet.begin(), c.wavelet.end());
        const LibraryResult back = libraryTransform(setupOf(c), waveSizes, forward.output->real, -1);
        EXPECT_EQ(backward.output->real, back.values) << c.what;
        for (size_t i = 0; i < x->real.size(); ++i) {
            ASSERT_NEAR(backward.output->real[i], x->real[i], 1e-11) << c.what << " element " << i;
        }
        EXPECT_EQ(host.outputsCreated(), 2);
        EXPECT_EQ(host.misuses(), 0);
    }
}

TEST(VantelEntry, TheDirectionIsTruncatedAndMustThenBeOneOrMinusOne) {
    struct Case {
        const char* what;
        // A function, not an array: the array has to be made in the host of its case, which does
        // not exist before the loop runs.
        HostArray* (*make)(TestHost&);
        bool accepted;
        std::vector<long long> outputDims;  // of a 64x64 input
    };
    // With the default L 3 the second extent of 64 becomes 256 forward and 16 backward. A refused
    // direction still chooses a size: 2 gives the forward one, while -2, 0.99 (truncated to 0),
    // and the values that are not numbers in the int range, such as NaN and 1e10, give the
    // backward one.
    const Case cases[] = {
        {"1.9", [](TestHost& h) { return h.scalar(1.9); }, true, {64, 256}},
        {"-1.5", [](TestHost& h) { return h.scalar(-1.5); }, true, {64, 16}},
        {"int32 1", [](TestHost& h) { return h.ofClass(TestClass::Int32, {1, 1}, {1}); }, true, {64, 256}},
        {"[1 5]", [](TestHost& h) { return h.row({1, 5}); }, true, {64, 256}},
        {"0", [](TestHost& h) { return h.scalar(0); }, false, {64, 16}},
        {"2", [](TestHost& h) { return h.scalar(2); }, false, {64, 256}},
        {"-2", [](TestHost& h) { return h.scalar(-2); }, false, {64, 16}},
        {"0.99", [](TestHost& h) { return h.scalar(0.99); }, false, {64, 16}},
        {"NaN", [](TestHost& h) { return h.scalar(kNaN); }, false, {64, 16}},
        {"1e10", [](TestHost& h) { return h.scalar(1e10); }, false, {64, 16}},
        {"-Inf", [](TestHost& h) { return h.scalar(-std::numeric_limits<double>::infinity()); }, false, {64, 16}},
        {"empty", [](TestHost& h) { return h.doubles({0, 0}); }, false, {64, 16}},
        {"char '1'", [](TestHost& h) { return h.ofClass(TestClass::Char, {1, 1}, {49}); }, false, {64, 16}},
        {"complex", [](TestHost& h) { return h.complexDoubles({1, 1}); }, false, {64, 16}},
        {"cell", [](TestHost& h) { return h.ofClass(TestClass::Cell, {1, 1}); }, false, {64, 16}},
    };
    for (const Case& c : cases) {
        TestHost host;
        HostArray* x = host.doubles({64, 64}, uniformSignal(64 * 64, 3));
        const EntryResult result = callEntry(vantelEntry, {x, c.make(host)});
        ASSERT_NE(result.output, nullptr) << c.what;
        EXPECT_EQ(result.output->dims, c.outputDims) << c.what;
        EXPECT_EQ(result.console, c.accepted ? "" : directionError) << c.what;
        EXPECT_EQ(allZero(result.output), !c.accepted) << c.what;
        EXPECT_EQ(host.misuses(), 0) << c.what;
    }
}

// Unlike a refused direction, a refused array leaves no extents to go by, so the output is 0x0.
// Some rows add a valid dimensions option to show that it does not change the refusal.
TEST(VantelEntry, ARefusedInputGivesAnEmptyOutputAndNoComputation) {
    struct Case {
        const char* what;
        HostArray* (*make)(TestHost&);
        bool withDimensions;
        std::string console;
    };
    const Case cases[] = {
        {"five dimensions", [](TestHost& h) { return h.doubles({4, 4, 2, 2, 2}); }, false,
         "ERROR: only data up to 4 dimensions are supported.\n"},
        {"five dimensions with a dimensions option", [](TestHost& h) { return h.doubles({4, 4, 2, 2, 2}); }, true,
         "ERROR: only data up to 4 dimensions are supported.\n"},
        {"single", [](TestHost& h) { return h.ofClass(TestClass::Single, {8, 8}); }, true,
         "ERROR: x must be a real, non-sparse double array.\n"},
        {"sparse", [](TestHost& h) { return h.sparseDoubles({8, 8}); }, false,
         "ERROR: x must be a real, non-sparse double array.\n"},
        {"logical", [](TestHost& h) { return h.ofClass(TestClass::Logical, {8, 8}); }, false,
         "ERROR: x must be a real, non-sparse double array.\n"},
    };
    for (const Case& c : cases) {
        TestHost host;
        std::vector<const HostArray*> inputs = {c.make(host), host.scalar(1)};
        if (c.withDimensions) inputs.push_back(host.options({{"dimensions", host.row({1, 2})}}));
        const EntryResult result = callEntry(vantelEntry, inputs);
        EXPECT_EQ(result.console, c.console) << c.what;
        ASSERT_NE(result.output, nullptr) << c.what;
        EXPECT_EQ(result.output->dims, std::vector<long long>({0, 0})) << c.what;
        EXPECT_EQ(host.misuses(), 0) << c.what;
    }
}

// NaN would be refused as a direction, so an empty console shows that the fourth input is not
// read. The third still is: L 1 turns 16 into 16 * 2 = 32.
TEST(VantelEntry, InputsAfterTheThirdAreIgnored) {
    TestHost host;
    HostArray* x = host.doubles({16, 16}, uniformSignal(256, 5));
    const EntryResult result =
        callEntry(vantelEntry, {x, host.scalar(1), host.options({{"L", host.scalar(1)}}), host.scalar(kNaN)});
    EXPECT_EQ(result.console, "");
    ASSERT_NE(result.output, nullptr);
    EXPECT_EQ(result.output->dims, std::vector<long long>({16, 32}));
}

// The first dimension is not transformed and has extent 0, so there are no slices. The output
// still gets its extents, 0 and 8 * 4 = 32, but the message is the one for an object that was not
// sized. It ends without a newline.
TEST(VantelEntry, AnEmptyArrayWithoutSlicesIsReportedUnsized) {
    TestHost host;
    const EntryResult result = callEntry(vantelEntry, {host.doubles({0, 8}), host.scalar(1)});
    EXPECT_EQ(result.console, "C CODE ERROR: Sizes must be initialized before using wavelets");
    ASSERT_NE(result.output, nullptr);
    EXPECT_EQ(result.output->dims, std::vector<long long>({0, 32}));
}

}  // namespace
