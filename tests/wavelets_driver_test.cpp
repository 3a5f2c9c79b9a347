/*
 * Compares the wavelet transforms with a plain reference computation and checks the driver's
 * answers to unusual calls: no valid sizes, no scale, other direction values, three dimensions. An
 * object comes from makeVantel and must be given sizes before wavelets can run; the direction then
 * decides which of the two views is the output. The forward helper also returns the coefficient
 * sizes, which the backward helper takes as its input sizes. Tests that call wavelets directly
 * fill both arrays beforehand, so that an unwanted write shows up.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/console_capture.h"
#include "support/reference_wavelets.h"
#include "support/test_signals.h"
#include "support/wavelet_setup.h"

namespace {

// The size assertion leaves only this helper, not the calling test, but it does prevent reading
// past the shorter vector.
void expectSameBits(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    // The count rises only for differing entries. The first three are printed in detail and the
    // last check reports the total, which keeps a wholly wrong result readable.
    size_t mismatches = 0;
    for (size_t i = 0; i < actual.size(); ++i)
        if (!sameBits(actual[i], expected[i]) && ++mismatches <= 3)
            ADD_FAILURE() << "entry " << i << ": " << actual[i] << " vs " << expected[i];
    EXPECT_EQ(mismatches, 0u);
}

}  // namespace

TEST(WaveletsDriver, OneDimensionAmongThree) {
    // 8 x 16 x 5, along the second dimension: 40 slices, each a vector of 16
    // with step 8.
    const int sizes[3] = {8, 16, 5};
    // The reference takes four sizes, so the missing fourth dimension is given as 1.
    const int sizes4[4] = {8, 16, 5, 1};
    const ReferenceFilters f = referenceFilters(defaultQmf(), false);
    std::vector<double> x = uniformSignal(8 * 16 * 5, 3);
    auto v = makeVantel({1}, defaultQmf(), 2, false);
    std::vector<double> wx;
    int wxSizes[4];
    ASSERT_EQ(forwardTransform(*v, x, 3, sizes, wx, wxSizes), 0);
    EXPECT_EQ(v->numSlices, 40);
    // Only the transformed dimension grows: two scales turn 16 into 16 * (2 + 1) = 48.
    EXPECT_EQ(std::vector<int>(wxSizes, wxSizes + 4), std::vector<int>({8, 48, 5, 1}));
    std::vector<double> expected(wx.size());
    // The last argument picks the direction: true fills the second array from the first, false
    // fills the first from the second.
    referenceTransform(x, expected, sizes4, {1}, 2, f, true);
    expectSameBits(wx, expected);

    std::vector<double> back;
    int xSizes[4];
    // The backward result is held against the reference's backward transform, not against x.
    ASSERT_EQ(backwardTransform(*v, wx, 3, wxSizes, back, xSizes), 0);
    std::vector<double> expectedBack(back.size());
    referenceTransform(expectedBack, wx, sizes4, {1}, 2, f, false);
    expectSameBits(back, expectedBack);
}

TEST(WaveletsDriver, AgreesBitForBitWithThePlainReference) {
    // The fixed seed repeats the same 48 trials on each run. Taking a remainder instead of using a
    // standard distribution keeps the draws independent of the library's implementation.
    std::mt19937_64 random(2024);
    // Both ends are included: pick(1, 3) adds 0, 1 or 2 to 1.
    auto pick = [&](int low, int high) { return low + static_cast<int>(random() % (high - low + 1)); };
    for (int trial = 0; trial < 48; ++trial) {
        const int numDims = pick(1, 4);
        const bool twoDims = numDims >= 2 && pick(0, 1) == 1;
        std::vector<int> dims = {pick(0, numDims - 1)};
        if (twoDims) {
            // Drawing from one value fewer and stepping over the first dimension gives two
            // distinct ones. With three dimensions and dims[0] = 1, a draw of 0 stays 0 and a draw
            // of 1 becomes 2.
            int second = pick(0, numDims - 2);
            if (second >= dims[0]) ++second;
            dims.push_back(second);
        }
        const int L = pick(1, 4);
        int sizes[4] = {1, 1, 1, 1};
        for (int k = 0; k < numDims; ++k) sizes[k] = pick(1, 3);
        // Replaces the small sizes in the transformed dimensions by multiples of 2^L: for L = 4
        // that is 16, 32 or 48.
        for (int d : dims) sizes[d] = pick(1, 3) << L;
        // Filters from one tap to longer than most slices.
        std::vector<double> qmf = trial % 4 == 0 ? defaultQmf() : uniformSignal(pick(1, 12), 500 + trial);
        const bool isometric = pick(0, 1) == 1;
        SCOPED_TRACE("trial " + std::to_string(trial) + ": " + std::to_string(numDims) + " dims, L=" +
                     std::to_string(L) + ", taps " + std::to_string(qmf.size()) + ", first dim " +
                     std::to_string(dims[0]) + (twoDims ? ", second " + std::to_string(dims[1]) : ""));
        const ReferenceFilters f = referenceFilters(qmf, isometric);
        auto v = makeVantel(dims, qmf, L, isometric);

        std::vector<double> x = uniformSignal(countOf(sizes), 900 + trial);
        std::vector<double> wx;
        int wxSizes[4];
        ASSERT_EQ(forwardTransform(*v, x, numDims, sizes, wx, wxSizes), 0);
        // Ensures that the comparison below really covers the fast code; another path giving equal
        // numbers would otherwise go unnoticed.
        EXPECT_EQ(v->pathsTaken(), twoDims ? FAST_SLICE_2D : FAST_GROUP_1D);
        std::vector<double> expectedWx(wx.size(), 0.0);
        referenceTransform(x, expectedWx, sizes, dims, L, f, true);
        expectSameBits(wx, expectedWx);

        // Backward from arbitrary coefficients, unused ones included.
        std::vector<double> anyWx = uniformSignal(wx.size(), 1300 + trial);
        std::vector<double> back;
        int xSizes[4];
        ASSERT_EQ(backwardTransform(*v, anyWx, numDims, wxSizes, back, xSizes), 0);
        std::vector<double> expectedX(back.size(), 0.0);
        referenceTransform(expectedX, anyWx, sizes, dims, L, f, false);
        expectSameBits(back, expectedX);
    }
}

TEST(WaveletsDriver, UnsizedObjectRefusesAndWritesNothing) {
    struct Case {
        const char* name;
        std::vector<int> dims;
        std::vector<int> sizes;  // given to setSizes (skipped when empty)
    };
    // The rows leave the object without usable sizes in different ways: setSizes not called, one
    // dimension listed twice, none listed, or a size of 0.
    const std::vector<Case> cases = {
        {"never sized", {1}, {}},
        {"sizing refused before counting", {1, 1}, {4, 4}},
        {"no dimension listed", {}, {4, 4}},
        {"no slice", {1}, {0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = makeVantel(c.dims, defaultQmf(), 1, false);
        double none = 0.0;
        if (!c.sizes.empty()) {
            // Whatever the sizing prints is caught here and stays out of the message compared
            // below.
            ConsoleCapture sizing;
            // The address of none keeps the data pointer non-null. Only one double lies behind
            // sizes such as 4 x 4, so setSizes may use the sizes but not the entries.
            v->setSizes(NdimData(static_cast<int>(c.sizes.size()), c.sizes.data(), &none, nullptr), 1, false);
        }
        std::vector<double> x(16, 1.0), wx(32, 2.0);
        const int xSizes[2] = {4, 4};
        const int wxSizes[2] = {4, 8};
        NdimData xView = denseView(x, 2, xSizes);
        NdimData wxView = denseView(wx, 2, wxSizes);
        ConsoleCapture console;
        EXPECT_EQ(v->wavelets(xView, wxView, 1), 1);
        EXPECT_EQ(console.take(), "C CODE ERROR: Sizes must be initialized before using wavelets");
        EXPECT_EQ(x, std::vector<double>(16, 1.0));
        EXPECT_EQ(wx, std::vector<double>(32, 2.0));
    }
}

// With zero scales both arrays have the same sizes, yet the input is not copied across: the call
// succeeds and the output keeps its old values.
TEST(WaveletsDriver, NoScaleLeavesTheOutputAlone) {
    for (int direction : {1, -1}) {
        auto v = makeVantel({0}, defaultQmf(), 0, false);
        std::vector<double> x = {1, 2, 3, 4, 5, 6};
        std::vector<double> wx = {7, 8, 9, 10, 11, 12};
        const int sizes[2] = {3, 2};
        NdimData xView = denseView(x, 2, sizes);
        NdimData wxView = denseView(wx, 2, sizes);
        // Sizes are taken from the input of the chosen direction: x for forward, wx for backward.
        ASSERT_EQ(v->setSizes(direction > 0 ? xView : wxView, direction, false), 0);
        EXPECT_EQ(v->wavelets(xView, wxView, direction), 0);
        EXPECT_EQ(x, std::vector<double>({1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(wx, std::vector<double>({7, 8, 9, 10, 11, 12}));
    }
}

TEST(WaveletsDriver, DirectionSignDecides) {
    // Any positive direction is forward, zero and below backward, for one
    // and two dimensions alike.
    for (const std::vector<int>& dims : {std::vector<int>{1}, std::vector<int>{1, 0}}) {
        SCOPED_TRACE(dims.size());
        const int sizes[2] = {4, 8};
        auto v = makeVantel(dims, defaultQmf(), 2, false);
        std::vector<double> x = uniformSignal(32, 8);
        NdimData xView = denseView(x, 2, sizes);
        ASSERT_EQ(v->setSizes(xView, 1, false), 0);
        // The coefficient array can be made only now, since setSizes fills wxSize; for the single
        // dimension, 4 x 8 becomes 4 x 24.
        std::vector<double> wx = uniformSignal(countOf(v->wxSize), 9);
        NdimData wxView = denseView(wx, 2, v->wxSize);

        // Each run works on fresh copies, so results for different directions start from equal
        // data, and it returns the array that direction should have written.
        auto run = [&](int direction) {
            std::vector<double> xCopy = x, wxCopy = wx;
            NdimData a = denseView(xCopy, 2, sizes);
            NdimData b = denseView(wxCopy, 2, v->wxSize);
            EXPECT_EQ(v->wavelets(a, b, direction), 0);
            return direction > 0 ? wxCopy : xCopy;
        };
        const std::vector<double> forward = run(1), backward = run(-1);
        // Without these two checks, a driver that did nothing would pass the comparisons below.
        EXPECT_NE(forward, wx);
        EXPECT_NE(backward, x);
        expectSameBits(run(3), forward);
        expectSameBits(run(0), backward);
        expectSameBits(run(-4), backward);
    }
}

TEST(WaveletsDriver, ThreeDimensionsReportOnceAndComputeNothing) {
    for (int direction : {1, -1}) {
        auto v = makeVantel({0, 1, 2}, defaultQmf(), 1, false);
        std::vector<double> x(4 * 4 * 4, 1.5), wx(8 * 8 * 8, 2.5);
        const int xSizes[3] = {4, 4, 4};
        const int wxSizes[3] = {8, 8, 8};
        NdimData xView = denseView(x, 3, xSizes);
        NdimData wxView = denseView(wx, 3, wxSizes);
        ASSERT_EQ(v->setSizes(direction > 0 ? xView : wxView, direction, false), 0);
        // One scale doubles each listed dimension, 4 * (1 + 1) = 8, and the unused fourth size is
        // 1.
        EXPECT_EQ(std::vector<int>(v->wxSize, v->wxSize + 4), std::vector<int>({8, 8, 8, 1}));
        ConsoleCapture console;
        // The unsupported case is reported on the console only; the return value is still 0.
        EXPECT_EQ(v->wavelets(xView, wxView, direction), 0);
        EXPECT_EQ(console.take(), "ERROR: Only wavelets up to 2 dimensions are implemented.\n");
        // The slice transform itself hands back the untouched output view.
        NdimData& out = v->sliceWavelets_2D(xView, wxView, direction);
        // Addresses are compared because the result must be the caller's own view, not a copy of
        // it.
        EXPECT_EQ(&out, direction > 0 ? &wxView : &xView);
        // The earlier take emptied the capture, so this text comes from the direct call alone.
        EXPECT_EQ(console.take(), "ERROR: Only wavelets up to 2 dimensions are implemented.\n");
        EXPECT_EQ(x, std::vector<double>(x.size(), 1.5));
        EXPECT_EQ(wx, std::vector<double>(wx.size(), 2.5));
    }
}
