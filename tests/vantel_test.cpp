/*
 * Checks what a Vantel object holds before any transform runs. The constructor turns the given
 * filter into four filters and copies the dimension list, and setSizes then validates a request,
 * derives the extents of both domains and builds the work buffers. Tables list the status, message
 * and resulting state of many requests, and the extents and memory order of the buffers. The
 * accessors and isWaveSize depend on that sizing, so they are tried both with and without what
 * they need. Console output is captured and compared as exact text, since messages are part of the
 * expected behaviour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/console_capture.h"
#include "support/test_signals.h"
#include "support/wavelet_setup.h"

namespace {

// Sizing reads extents only; views over this one value stand for arrays of
// any extents.
double kNoElements = 0.0;

// Copies the filter as one contiguous range, which is right only for step 1, so the step is
// checked first. The owner flag shows that the object holds its own filter and does not borrow the
// caller's.
std::vector<double> filterValues(const vectorData<double>* filter) {
    EXPECT_EQ(filter->step, 1);
    EXPECT_TRUE(filter->owner);
    return std::vector<double>(filter->data, filter->data + filter->size);
}

// Compares bits because == treats 0.0 and -0.0 as equal, and the sign of a zero matters in these
// tests. The ASSERT on the sizes leaves this helper before the loop could read past the shorter
// vector.
void expectSameBits(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < actual.size(); ++k)
        EXPECT_TRUE(sameBits(actual[k], expected[k])) << "k=" << k << ": " << actual[k] << " vs " << expected[k];
}

}  // namespace

TEST(VantelFilters, DefaultFilterNoiseNormalised) {
    const std::vector<double> h = defaultQmf();
    auto v = makeVantel({1}, h, 3, false);
    expectSameBits(filterValues(v->forwardLowPass), h);
    // The high pass is the low pass reversed, with the entries at odd positions negated. The
    // backward filters are the forward ones halved, which puts the whole scaling of a round trip
    // into the backward direction.
    expectSameBits(filterValues(v->forwardHighPass), {h[3], -h[2], h[1], -h[0]});
    expectSameBits(filterValues(v->backwardLowPass), {h[0] / 2, h[1] / 2, h[2] / 2, h[3] / 2});
    expectSameBits(filterValues(v->backwardHighPass), {h[3] / 2, -h[2] / 2, h[1] / 2, -h[0] / 2});
}

TEST(VantelFilters, IsometricDividesBySqrtTwoBothWays) {
    const std::vector<double> h = defaultQmf();
    // Both directions divide by this value, so a round trip is scaled by about 1/2, as it is
    // without the isometric option. The expected entries are divided and not multiplied by 1 / r,
    // since that could round differently in the last bit.
    const double r = 1.4142135623730951;
    auto v = makeVantel({1}, h, 3, true);
    const std::vector<double> low = {h[0] / r, h[1] / r, h[2] / r, h[3] / r};
    const std::vector<double> high = {h[3] / r, -(h[2] / r), h[1] / r, -(h[0] / r)};
    expectSameBits(filterValues(v->forwardLowPass), low);
    expectSameBits(filterValues(v->backwardLowPass), low);
    expectSameBits(filterValues(v->forwardHighPass), high);
    expectSameBits(filterValues(v->backwardHighPass), high);
}

TEST(VantelFilters, ReadsQmfWithItsStepAndNegatesZerosAtOddPositions) {
    // Every other entry of the buffer is the filter {0, 1, 0, 3}.
    std::vector<double> buffer = {0.0, 99.0, 1.0, 99.0, 0.0, 99.0, 3.0};
    const vectorData<double> qmf = vectorData<double>::borrow(4, buffer.data(), 2);
    // Read with step 2 this is the list {2, 0}. The -5 lies between the entries and would be
    // refused as a dimension if the step were ignored.
    std::vector<int> dimsBuffer = {2, -5, 0};
    const vectorData<int> dims = vectorData<int>::borrow(2, dimsBuffer.data(), 2);
    Vantel v(dims, qmf, 2, false);
    expectSameBits(filterValues(v.forwardLowPass), {0.0, 1.0, 0.0, 3.0});
    // Reversing {0, 1, 0, 3} gives {3, 0, 1, 0}, and negating positions 1 and 3 turns their zeros
    // into -0.0.
    expectSameBits(filterValues(v.forwardHighPass), {3.0, -0.0, 1.0, -0.0});
    expectSameBits(filterValues(v.backwardHighPass), {1.5, -0.0, 0.5, -0.0});

    // The dimension list is a contiguous copy of its own.
    dimsBuffer[0] = 3;
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(v.dims->size, 2);
    EXPECT_EQ(v.dims->step, 1);
    EXPECT_TRUE(v.dims->owner);
    EXPECT_EQ(v.dims->data[0], 2);
    EXPECT_EQ(v.dims->data[1], 0);
    EXPECT_EQ(v.L, 2);
    EXPECT_EQ(v.numSlices, 0);
    EXPECT_EQ(v.internal_work, nullptr);
}

namespace {

// One sizing request and the complete state expected after it. The dimensions are 0-based here,
// while the messages count from 1.
struct SizingCase {
    const char* name;
    std::vector<int> dims;
    std::vector<int> sizes;  // extents of the array given to setSizes
    int L;
    int direction;
    int status;
    std::string message;
    std::vector<int> xSize;   // after sizing; all 0 when sizing stopped early
    std::vector<int> wxSize;
    // Product of the extents that are not listed: {2, 3, 4, 8} along the last gives 2 * 3 * 4 =
    // 24. It is already counted when a check on multiples fails (status 1, 3 or 4), but stays 0
    // for status 10 to 14.
    int numSlices;
};

const std::vector<int> kUnset = {0, 0, 0, 0};

// Backward extents are divided by the forward factor, L + 1 for one dimension. With L 3, 62 is no
// multiple of 4 (status 3), and 40 / 4 = 10 is no multiple of 8 (status 4). Direction 2 shows the
// two readings apart: 16 fails as backward, since 16 / 4 = 4 is no multiple of 8, while 64 passes
// that check and is then enlarged as forward to 64 * 4 = 256. Missing trailing dimensions count as
// extent 1.
const std::vector<SizingCase> kSizingCases = {
    {"forward one dim", {1}, {5, 16}, 3, 1, 0, "", {5, 16, 1, 1}, {5, 64, 1, 1}, 5},
    {"forward not multiple", {1}, {5, 12}, 3, 1, 1,
     "ERROR: dimension 2 must be a multiple of 2^(L).\n(12 not a multiple of 8)\n", kUnset, kUnset, 5},
    {"backward one dim", {1}, {5, 64}, 3, -1, 0, "", {5, 16, 1, 1}, {5, 64, 1, 1}, 5},
    {"backward not multiple of factor", {1}, {5, 62}, 3, -1, 3,
     "ERROR: dimension 2 is not consistent with L-scaled backward transform.\n", kUnset, kUnset, 5},
    {"backward direct not multiple", {1}, {5, 40}, 3, -1, 4,
     "ERROR: dimension 2 in the direct domain should have been a multiple of 2^(L).\n", kUnset, kUnset, 5},
    {"two dims forward", {0, 1}, {8, 12}, 2, 1, 0, "", {8, 12, 1, 1}, {32, 24, 1, 1}, 1},
    {"two dims backward", {0, 1}, {32, 24}, 2, -1, 0, "", {8, 12, 1, 1}, {32, 24, 1, 1}, 1},
    {"two dims reversed", {1, 0}, {8, 12, 3}, 2, 1, 0, "", {8, 12, 3, 1}, {16, 48, 3, 1}, 3},
    {"two dims backward first inconsistent", {0, 1}, {30, 24}, 2, -1, 3,
     "ERROR: dimension 1 is not consistent with L-scaled backward transform.\n", kUnset, kUnset, 1},
    {"two dims backward second direct", {0, 1}, {32, 20}, 2, -1, 4,
     "ERROR: dimension 2 in the direct domain should have been a multiple of 2^(L).\n", kUnset, kUnset, 1},
    {"four dims last", {3}, {2, 3, 4, 8}, 3, 1, 0, "", {2, 3, 4, 8}, {2, 3, 4, 32}, 24},
    {"L 0 forward", {1}, {5, 7}, 0, 1, 0, "", {5, 7, 1, 1}, {5, 7, 1, 1}, 5},
    {"L 0 backward", {1}, {5, 7}, 0, -1, 0, "", {5, 7, 1, 1}, {5, 7, 1, 1}, 5},
    // Only the value 1 is forward for the checks; sizing treats every
    // positive direction as forward.
    {"direction 2 checked as backward", {1}, {5, 16}, 3, 2, 4,
     "ERROR: dimension 2 in the direct domain should have been a multiple of 2^(L).\n", kUnset, kUnset, 5},
    {"direction 2 sized as forward", {1}, {5, 64}, 3, 2, 0, "", {5, 64, 1, 1}, {5, 256, 1, 1}, 5},
    {"direction 0 is backward", {1}, {5, 64}, 3, 0, 0, "", {5, 16, 1, 1}, {5, 64, 1, 1}, 5},
    {"listed beyond the array", {2}, {5, 7}, 1, 1, 1,
     "ERROR: dimension 3 must be a multiple of 2^(L).\n(1 not a multiple of 2)\n", kUnset, kUnset, 35},
    {"empty unlisted dimension", {1}, {0, 16}, 3, 1, 0, "", {0, 16, 1, 1}, {0, 64, 1, 1}, 0},
    {"largest L", {1}, {1, 2}, 30, 1, 1,
     "ERROR: dimension 2 must be a multiple of 2^(L).\n(2 not a multiple of 1073741824)\n", kUnset, kUnset, 1},
    {"repeated dimension", {1, 1}, {4, 4}, 1, 1, 10,
     "ERROR: cannot perform more one wavelet transform on dimension 2.\n", kUnset, kUnset, 0},
    {"lowest repeated named", {2, 0, 2, 0}, {4, 4, 4}, 1, 1, 10,
     "ERROR: cannot perform more one wavelet transform on dimension 1.\n", kUnset, kUnset, 0},
    {"dimension 5", {4}, {4, 4}, 1, 1, 10, "ERROR: Wavelets can only be performed on dimensions 1 to 4.\n", kUnset,
     kUnset, 0},
    {"negative dimension", {-1}, {4, 4}, 1, 1, 10,
     "ERROR: Wavelets can only be performed on dimensions 1 to 4.\n", kUnset, kUnset, 0},
    {"range checked before repeats", {1, 1, 7}, {4, 4}, 1, 1, 10,
     "ERROR: Wavelets can only be performed on dimensions 1 to 4.\n", kUnset, kUnset, 0},
    // Requests without a sound result, refused before anything is counted.
    {"no dimension", {}, {4, 4}, 1, 1, 11, "ERROR: at least one wavelet dimension must be given.\n", kUnset, kUnset,
     0},
    {"negative L forward", {1}, {4, 8}, -1, 1, 12,
     "ERROR: the number of scales L must lie between 0 and 30 (L = -1).\n", kUnset, kUnset, 0},
    {"negative L backward", {1}, {4, 8}, -2, -1, 12,
     "ERROR: the number of scales L must lie between 0 and 30 (L = -2).\n", kUnset, kUnset, 0},
    {"2^L beyond int", {1}, {4, 8}, 31, 1, 12,
     "ERROR: the number of scales L must lie between 0 and 30 (L = 31).\n", kUnset, kUnset, 0},
    {"L 0 with two dims", {0, 1}, {4, 8}, 0, -1, 13,
     "ERROR: wavelets along several dimensions need at least one scale (L = 0).\n", kUnset, kUnset, 0},
    {"empty listed dimension", {0, 1}, {4, 0}, 1, 1, 14, "ERROR: dimension 2 is empty and cannot be transformed.\n",
     kUnset, kUnset, 0},
};

}  // namespace

TEST(VantelSizing, StatusMessagesAndExtents) {
    for (const SizingCase& c : kSizingCases) {
        SCOPED_TRACE(c.name);
        auto v = makeVantel(c.dims, defaultQmf(), c.L, false);
        const NdimData data(static_cast<int>(c.sizes.size()), c.sizes.data(), &kNoElements, nullptr);
        ConsoleCapture console;
        // The last argument is false, so no solver buffers are asked for and internal_work is the
        // one buffer to look at.
        EXPECT_EQ(v->setSizes(data, c.direction, false), c.status);
        EXPECT_EQ(console.take(), c.message);
        EXPECT_EQ(std::vector<int>(v->xSize, v->xSize + 4), c.xSize);
        EXPECT_EQ(std::vector<int>(v->wxSize, v->wxSize + 4), c.wxSize);
        EXPECT_EQ(v->numSlices, c.numSlices);
        // No buffer for an array without slices: nothing is ever transformed.
        EXPECT_EQ(v->internal_work != nullptr, c.status == 0 && c.numSlices > 0);
    }
}

// A default-built view counts as empty in its listed dimensions, unlike a dimension beyond a real
// array, which counts as 1. With both listed dimensions empty, the message names the first.
TEST(VantelSizing, EmptyViewWithListedDimensionIsRefused) {
    auto v = makeVantel({0, 1}, defaultQmf(), 1, false);
    const NdimData empty;
    ConsoleCapture console;
    EXPECT_EQ(v->setSizes(empty, 1, true), 14);
    EXPECT_EQ(console.take(), "ERROR: dimension 1 is empty and cannot be transformed.\n");
    EXPECT_EQ(v->numSlices, 0);
}

namespace {

// Expected layout of the three buffers, which hold a single slice: dimensions that are not listed
// have extent 1, however large the array is.
struct BufferCase {
    const char* name;
    std::vector<int> dims;
    std::vector<int> sizes;
    int L;
    int direction;
    // For several dimensions the first listed one is doubled in the work buffer and the others
    // keep their direct extent: {8, 12} gives {16, 12}. A single dimension is not doubled. A step
    // of -1 means that the step is not compared.
    std::vector<int> work, workSteps;  // extents, and steps of the listed dimensions (others: -1)
    std::vector<int> wx, wxSteps;
    std::vector<int> x, xSteps;
};

// The ASSERT ends this helper alone, so after a missing buffer the caller still goes on to compare
// the remaining ones.
void expectBuffer(const NdimData* buffer, const std::vector<int>& sizes, const std::vector<int>& steps) {
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->numDims, 4);
    EXPECT_EQ(buffer->owner, 1);
    EXPECT_EQ(std::vector<int>(buffer->sizes, buffer->sizes + 4), sizes);
    EXPECT_EQ(buffer->numel, static_cast<int>(countOf(sizes.data())));
    for (int k = 0; k < 4; ++k) {
        if (steps[k] >= 0) {
            EXPECT_EQ(buffer->steps[k], steps[k]) << "k=" << k;
        }
    }
}

}  // namespace

TEST(VantelBuffers, ExtentsAndReverseListOrderSteps) {
    // The last listed dimension lies contiguous in memory, and each one before it steps over all
    // those after it. For {3, 1, 0} the wx extents 4, 8 and 16 of dimensions 0, 1 and 3 give the
    // steps 1, 4 and 4 * 8 = 32. The first two rows describe the same transform from either domain
    // and must give equal buffers.
    const std::vector<BufferCase> cases = {
        {"two dims", {0, 1}, {8, 12}, 2, 1,
         {16, 12, 1, 1}, {12, 1, -1, -1}, {32, 24, 1, 1}, {24, 1, -1, -1}, {8, 12, 1, 1}, {12, 1, -1, -1}},
        {"two dims from the wavelet domain", {0, 1}, {32, 24}, 2, -1,
         {16, 12, 1, 1}, {12, 1, -1, -1}, {32, 24, 1, 1}, {24, 1, -1, -1}, {8, 12, 1, 1}, {12, 1, -1, -1}},
        {"one dim", {1}, {8, 16, 5}, 2, 1,
         {1, 16, 1, 1}, {-1, 1, -1, -1}, {1, 48, 1, 1}, {-1, 1, -1, -1}, {1, 16, 1, 1}, {-1, 1, -1, -1}},
        {"two dims out of order", {2, 0}, {4, 3, 8, 2}, 1, 1,
         {4, 1, 16, 1}, {1, -1, 4, -1}, {8, 1, 16, 1}, {1, -1, 8, -1}, {4, 1, 8, 1}, {1, -1, 4, -1}},
        {"three dims", {3, 1, 0}, {2, 4, 3, 8}, 1, 1,
         {2, 4, 1, 16}, {1, 2, -1, 8}, {4, 8, 1, 16}, {1, 4, -1, 32}, {2, 4, 1, 8}, {1, 2, -1, 8}},
    };
    for (const BufferCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = makeVantel(c.dims, defaultQmf(), c.L, false);
        const NdimData data(static_cast<int>(c.sizes.size()), c.sizes.data(), &kNoElements, nullptr);
        ASSERT_EQ(v->setSizes(data, c.direction, true), 0);
        expectBuffer(v->internal_work, c.work, c.workSteps);
        expectBuffer(v->internal_wx, c.wx, c.wxSteps);
        expectBuffer(v->internal_x, c.x, c.xSteps);
    }
}

TEST(VantelBuffers, ResizingRebuildsTheBuffers) {
    double none = 0.0;
    auto v = makeVantel({1}, defaultQmf(), 1, false);
    const int first[2] = {3, 8};
    const int second[2] = {3, 20};
    ASSERT_EQ(v->setSizes(NdimData(2, first, &none, nullptr), 1, true), 0);
    // The second sizing asks for no solver buffers, so those of the first must be gone and not
    // just outdated. The work buffer follows the new extent 20, and L 1 makes the wavelet extent
    // 20 * 2 = 40.
    ASSERT_EQ(v->setSizes(NdimData(2, second, &none, nullptr), 1, false), 0);
    EXPECT_EQ(v->internal_work->sizes[1], 20);
    EXPECT_EQ(v->internal_wx, nullptr);
    EXPECT_EQ(v->internal_x, nullptr);
    EXPECT_EQ(v->wxSize[1], 40);
}

// Sizing without solver buffers is a valid state, so the accessors must answer with null or an
// empty view plus one message per call, and must not reach through the null buffers.
TEST(VantelAccessors, WithoutSolverBuffersPrintAndYieldNothing) {
    double none = 0.0;
    auto v = makeVantel({1}, defaultQmf(), 1, false);
    const int sizes[2] = {3, 8};
    ASSERT_EQ(v->setSizes(NdimData(2, sizes, &none, nullptr), 1, false), 0);
    ConsoleCapture console;
    EXPECT_EQ(v->get_internal_wx_size(), nullptr);
    EXPECT_EQ(v->get_internal_wx_steps(), nullptr);
    EXPECT_EQ(console.take(), "ERROR: internal wx not initialized\nERROR: internal wx not initialized\n");
    const NdimData wx = v->get_current_wx_slice();
    EXPECT_EQ(console.take(), "ERROR: internal wx not initialized\n");
    const NdimData x = v->get_current_x_slice();
    EXPECT_EQ(console.take(), "ERROR: internal x not initialized\n");
    // Both views must be empty in every field and own nothing, so a caller can recognise them by
    // their null data.
    for (const NdimData* view : {&wx, &x}) {
        EXPECT_EQ(view->data, nullptr);
        EXPECT_EQ(view->numDims, 0);
        EXPECT_EQ(view->numel, 0);
        EXPECT_EQ(view->owner, 0);
    }
}

TEST(VantelAccessors, WithSolverBuffersViewTheWholeBuffers) {
    double none = 0.0;
    auto v = makeVantel({0, 2}, defaultQmf(), 2, true);
    // Dimensions 0 and 2 are listed with L 2, so the wx slice has 8 * 4 = 32 by 4 * 2 = 8 entries,
    // 256 in all. The middle dimension shrinks to 1.
    const int sizes[3] = {8, 3, 4};
    ASSERT_EQ(v->setSizes(NdimData(3, sizes, &none, nullptr), 1, true), 0);
    ConsoleCapture console;
    // Pointer comparison: the accessors hand out the buffer's own arrays. Such pointers must not
    // be kept across another setSizes, which rebuilds the buffers.
    EXPECT_EQ(v->get_internal_wx_size(), v->internal_wx->sizes);
    EXPECT_EQ(v->get_internal_wx_steps(), v->internal_wx->steps);
    const NdimData wx = v->get_current_wx_slice();
    const NdimData x = v->get_current_x_slice();
    EXPECT_EQ(console.take(), "");
    EXPECT_EQ(wx.data, v->internal_wx->data);
    // The view shares the buffer's data without owning it, so it must not outlive the buffer.
    EXPECT_EQ(wx.owner, 0);
    EXPECT_EQ(std::vector<int>(wx.sizes, wx.sizes + 4), std::vector<int>({32, 1, 8, 1}));
    EXPECT_EQ(x.data, v->internal_x->data);
    EXPECT_EQ(std::vector<int>(x.sizes, x.sizes + 4), std::vector<int>({8, 1, 4, 1}));
    EXPECT_EQ(wx.numel, 256);
}

TEST(VantelWaveSize, UnsizedAndSizedAnswers) {
    double none = 0.0;
    auto v = makeVantel({1}, defaultQmf(), 3, false);
    const int wave[2] = {4, 64};
    NdimData waveData(2, wave, &none, nullptr);
    {
        ConsoleCapture console;
        // Without sizes there is nothing to compare with, so the answer is false even for extents
        // that look right, and a message tells this case from a plain mismatch.
        EXPECT_FALSE(v->isWaveSize(waveData));
        EXPECT_EQ(console.take(), "C CODE ERROR: Sizes must be initialized before using wavelets");
    }
    // With L 3 the second extent becomes 16 * 4 = 64, so the wavelet domain is {4, 64, 3}.
    const int direct[3] = {4, 16, 3};
    ASSERT_EQ(v->setSizes(NdimData(3, direct, &none, nullptr), 1, false), 0);
    struct Case {
        std::vector<int> sizes;
        bool expected;
    };
    // Extents are compared as if filled up with ones: a trailing 1 is accepted, while {4, 64}
    // lacks the 3 and {4, 64, 3, 2} has a fourth extent other than 1. The direct extents {4, 16,
    // 3} do not pass either.
    const std::vector<Case> cases = {
        {{4, 64, 3}, true},    {{4, 64, 3, 1}, true}, {{4, 64}, false},
        {{4, 16, 3}, false},   {{4, 64, 3, 2}, false}, {{4, 63, 3}, false},
    };
    ConsoleCapture console;
    for (const Case& c : cases) {
        NdimData data(static_cast<int>(c.sizes.size()), c.sizes.data(), &none, nullptr);
        EXPECT_EQ(v->isWaveSize(data), c.expected) << c.sizes.size() << " dims, second " << c.sizes[1];
    }
    // Once the object is sized, a mismatch is an ordinary answer and prints nothing.
    EXPECT_EQ(console.take(), "");
}
