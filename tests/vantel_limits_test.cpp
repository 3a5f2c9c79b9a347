// The limits of the transform object and the solvers: sizes whose products
// leave the int range are refused before anything is allocated, and every
// allocation that fails leaves the object unsized or the solver's output as
// it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/allocation.h"
#include "core/gauss_inversion.h"
#include "support/console_capture.h"
#include "support/solver_reference.h"
#include "support/wavelet_setup.h"

namespace {

const std::string kUnsized = "C CODE ERROR: Sizes must be initialized before using wavelets";
const std::string kOutOfMemoryStart = "ERROR: out of memory: ";
const std::string kOutOfMemoryEnd = " bytes could not be allocated.\n";

// Sizing reads extents only: views over one value stand for arrays of any
// extents, even of more elements than memory holds.
double kNoElements = 0.0;

// Switches the planned failure off when the test ends, also when an ASSERT leaves it early. A
// countdown left running could otherwise strike in a later test.
struct NoFailureAfterwards {
    ~NoFailureAfterwards() { failAllocationAfter(0); }
};

// The number of bytes is not checked. The size test has to come before the second compare: for a
// shorter text the subtraction would wrap around and compare would throw. The first newline being
// the last character proves that there is one line and not several.
bool isOneOutOfMemoryLine(const std::string& text) {
    return text.compare(0, kOutOfMemoryStart.size(), kOutOfMemoryStart) == 0 && text.size() > kOutOfMemoryEnd.size() &&
           text.compare(text.size() - kOutOfMemoryEnd.size(), kOutOfMemoryEnd.size(), kOutOfMemoryEnd) == 0 &&
           text.find('\n') == text.size() - 1;
}

// The state that a failed sizing must leave behind: no extents, no slices and no buffers, so that
// no half-built set of buffers can be used by a later call.
void expectUnsized(const Vantel& v) {
    EXPECT_EQ(v.numSlices, 0);
    EXPECT_EQ(std::vector<int>(v.xSize, v.xSize + 4), std::vector<int>(4, 0));
    EXPECT_EQ(std::vector<int>(v.wxSize, v.wxSize + 4), std::vector<int>(4, 0));
    EXPECT_EQ(v.internal_work, nullptr);
    EXPECT_EQ(v.internal_wx, nullptr);
    EXPECT_EQ(v.internal_x, nullptr);
}

std::string tooLarge(int L) {
    return "ERROR: the wavelet domain of this array would be too large (L = " + std::to_string(L) +
           "): extents, element counts and work buffers up to 2147483647 elements are supported.\n";
}

TEST(VantelLimits, SizesBeyondTheIntRangeAreRefusedBeforeAnyAllocation) {
    struct Case {
        const char* what;
        std::vector<int> dims;
        std::vector<int> sizes;
        int L;
        int direction;
    };
    // The extents are powers of two that pass the checks for multiples of 2^L, which leaves the
    // range check to refuse them. Row one gives 8192 * 26 * 8192 * 2 = 3489660928, though both
    // extents fit. Rows two and three reach 2^27 * 16 and 2^26 * 32, both 2^31 and one above the
    // largest int. The two empty arrays count 0 elements, but one slice would hold 2^17 * 2^17 =
    // 2^34. The last gives 2^18 * 2^11 * 4 = 2^31.
    const Case cases[] = {
        {"8192 x 8192 along both, L 13: 3.5e9 coefficients", {0, 1}, {8192, 8192}, 13, 1},
        {"one extent 2^27 times L+1 = 16", {1}, {1, 1 << 27}, 15, 1},
        {"the first of two extents times 2L", {0, 1}, {1 << 26, 1 << 16}, 16, 1},
        {"an empty array whose slice buffer would hold 2^34", {1, 2}, {0, 1 << 16, 1 << 16}, 1, 1},
        {"backward from an empty array with such slices", {1, 2}, {0, 1 << 17, 1 << 17}, 1, -1},
        {"four dimensions, the product beyond the int range", {3}, {64, 64, 64, 1 << 11}, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto v = makeVantel(c.dims, defaultQmf(), c.L, false);
        const NdimData data(static_cast<int>(c.sizes.size()), c.sizes.data(), &kNoElements, nullptr);
        // Read after the object is built, because the constructor allocates its own copies of the
        // dimension list and filters.
        const long long before = allocationsMade();
        ConsoleCapture console;
        EXPECT_EQ(v->setSizes(data, c.direction, true), Vantel::SIZES_TOO_LARGE);
        EXPECT_EQ(console.take(), tooLarge(c.L));
        EXPECT_EQ(allocationsMade(), before);
        expectUnsized(*v);
        EXPECT_TRUE(Vantel::refusedTheRequest(Vantel::SIZES_TOO_LARGE));
    }
}

TEST(VantelLimits, TheLargestSizesThatFitPassTheCheck) {
    // The first allocation is made to fail, so that passing the check costs
    // no memory: the status tells which refusal came.
    NoFailureAfterwards guard;
    struct Case {
        const char* what;
        std::vector<int> dims;
        std::vector<int> sizes;
        int L;
    };
    // The counts stay below 2147483647: 2^26 * 27 = 1811939328, and (2^14 * 2) * (2^14 * 2) =
    // 2^30.
    const Case cases[] = {
        {"2^26 times 27 along one dimension", {1}, {1, 1 << 26}, 26},
        {"2^30 coefficients along two", {0, 1}, {1 << 14, 1 << 14}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto v = makeVantel(c.dims, defaultQmf(), c.L, false);
        const NdimData data(static_cast<int>(c.sizes.size()), c.sizes.data(), &kNoElements, nullptr);
        ConsoleCapture console;
        // Set after makeVantel, so that the count begins with the first allocation of setSizes and
        // not with those of the constructor.
        failAllocationAfter(1);
        EXPECT_EQ(v->setSizes(data, 1, false), Vantel::OUT_OF_MEMORY);
        EXPECT_TRUE(isOneOutOfMemoryLine(console.take()));
        expectUnsized(*v);
    }
}

TEST(VantelLimits, AFailedSliceBufferLeavesTheObjectUnsized) {
    NoFailureAfterwards guard;
    const int sizes[2] = {4, 16};
    const NdimData data(2, sizes, &kNoElements, nullptr);
    // internal_work, internal_wx and internal_x, in that order.
    for (int failing = 1; failing <= 3; ++failing) {
        SCOPED_TRACE(failing);
        auto v = makeVantel({1}, defaultQmf(), 2, false);
        ConsoleCapture console;
        failAllocationAfter(failing);
        EXPECT_EQ(v->setSizes(data, 1, true), Vantel::OUT_OF_MEMORY);
        EXPECT_TRUE(isOneOutOfMemoryLine(console.take()));
        expectUnsized(*v);
        // These arrays would fit the object had sizing succeeded: 4 * 16 = 64 values, and with L 2
        // the second extent becomes 16 * 3 = 48, so 4 * 48 = 192 coefficients. The refusal
        // therefore comes from the object's state, and wx must keep its zeros.
        std::vector<double> x(64, 1.0), wx(192, 0.0);
        NdimData xv = denseView(x, 2, sizes);
        const int waveSizes[2] = {4, 48};
        NdimData wxv = denseView(wx, 2, waveSizes);
        EXPECT_EQ(v->wavelets(xv, wxv, 1), 1);
        EXPECT_EQ(console.take(), kUnsized);
        EXPECT_EQ(wx, std::vector<double>(192, 0.0));
    }
}

// A constructor has no status to return, so the object must remember the failure. The line is
// printed at construction, and setSizes later answers OUT_OF_MEMORY without printing again or
// trying another allocation.
TEST(VantelLimits, AFailedCopyOrFilterInTheConstructorRefusesSizing) {
    NoFailureAfterwards guard;
    const std::vector<int> dims = {1};
    const std::vector<double> qmf = defaultQmf();
    const int sizes[2] = {4, 16};
    const NdimData data(2, sizes, &kNoElements, nullptr);
    // The dimension list, then the four filters.
    for (int failing = 1; failing <= 5; ++failing) {
        SCOPED_TRACE(failing);
        ConsoleCapture console;
        failAllocationAfter(failing);
        // The vectors behind these borrowed views are const, so nothing may write through them.
        Vantel v(vectorData<int>::borrow(1, const_cast<int*>(dims.data()), 1),
                 vectorData<double>::borrow(4, const_cast<double*>(qmf.data()), 1), 2, false);
        // Switched off before sizing, so that the status below comes from the remembered failure
        // and not from a new one.
        failAllocationAfter(0);
        EXPECT_TRUE(isOneOutOfMemoryLine(console.take()));
        const long long before = allocationsMade();
        EXPECT_EQ(v.setSizes(data, 1, true), Vantel::OUT_OF_MEMORY);
        EXPECT_EQ(console.take(), "");
        EXPECT_EQ(allocationsMade(), before);
        expectUnsized(v);
    }
}

TEST(SolverLimits, AFailedWorkArrayOfTheThresholdingLeavesTheOutputUntouched) {
    NoFailureAfterwards guard;
    SolverSetup setup(solverShapes()[0], haarQmf(), false);
    ASSERT_EQ(setup.sizingStatus(), 0);
    Values x = patternedValues(setup.directCount(), 3u, -1.0, 1.0);
    Values thresholds(static_cast<size_t>(setup.waveCount()), 0.1);
    // The previous and the saved dual iterate.
    for (int failing = 1; failing <= 2; ++failing) {
        SCOPED_TRACE(failing);
        // The fill value marks y as untouched: a result written before the second allocation
        // failed would replace it.
        Values y(x.size(), -5.5);
        NdimData xv = setup.directView(x);
        NdimData yv = setup.directView(y);
        const NdimData tv = setup.waveView(thresholds);
        ConsoleCapture console;
        // The setup has already sized its object, so the countdown meets the work arrays of the
        // solver itself.
        failAllocationAfter(failing);
        EXPECT_EQ(setup.object().analysisThresholding(xv, yv, tv, 3), 2);
        EXPECT_TRUE(isOneOutOfMemoryLine(console.take()));
        EXPECT_EQ(y, Values(x.size(), -5.5));
    }
}

TEST(SolverLimits, AFailedWorkArrayOfTheInversionLeavesTheSourcesUntouched) {
    NoFailureAfterwards guard;
    SolverSetup setup(solverShapes()[0], haarQmf(), false);
    ASSERT_EQ(setup.sizingStatus(), 0);
    const int n = setup.numSlices();
    Values AtA(static_cast<size_t>(n * n), 0.0);
    // Sets the diagonal of an identity matrix: for n = 3 the positions are 0, 4 and 8. It can be
    // inverted, so a singular matrix is not what stops the solver.
    for (int i = 0; i < n; ++i) AtA[static_cast<size_t>(i * (n + 1))] = 1.0;
    Values AtY = patternedValues(setup.directCount(), 5u, -1.0, 1.0);
    Values thresholds(static_cast<size_t>(setup.waveCount()), 0.1);
    const Values S0 = patternedValues(setup.directCount(), 6u, -1.0, 1.0);
    const int matrixSizes[2] = {n, n};
    // The mixing matrix, primal, proximal input, sign dual and dual arrays,
    // then the two work vectors of the matrix inversion.
    for (int failing = 1; failing <= 7; ++failing) {
        SCOPED_TRACE(failing);
        // The solver gets S to write its result into, so each pass starts from a fresh copy of S0
        // and compares with it at the end.
        Values S = S0;
        NdimData Sv = setup.directView(S);
        const NdimData AtAv = denseView(AtA, 2, matrixSizes);
        const NdimData AtYv = setup.directView(AtY);
        const NdimData tv = setup.waveView(thresholds);
        ConsoleCapture console;
        failAllocationAfter(failing);
        // The status is 2 for all seven failures, also for the last two, where gaussInversion
        // itself answers 1 as the next test shows.
        EXPECT_EQ(setup.object().analysisInversion(Sv, AtAv, AtYv, tv, 3, true), 2);
        EXPECT_TRUE(isOneOutOfMemoryLine(console.take()));
        EXPECT_EQ(S, S0);
    }
}

TEST(SolverLimits, AFailedWorkVectorOfTheMatrixInversionLeavesTheMatrixUntouched) {
    NoFailureAfterwards guard;
    for (int failing = 1; failing <= 2; ++failing) {
        SCOPED_TRACE(failing);
        // The determinant is 2 * 3 - 1 * 1 = 5, so the matrix can be inverted and status 1 stems
        // from the failed allocation. The matrix must come back unchanged; the source is not
        // compared.
        Values a = {2, 1, 1, 3};
        Values source = {4, 0, 0, 4};
        const int sizes[2] = {2, 2};
        NdimData A = denseView(a, 2, sizes);
        NdimData S = denseView(source, 2, sizes);
        ConsoleCapture console;
        failAllocationAfter(failing);
        EXPECT_EQ(gaussInversion(&A, &S), 1);
        EXPECT_TRUE(isOneOutOfMemoryLine(console.take()));
        EXPECT_EQ(a, (Values{2, 1, 1, 3}));
    }
}

}  // namespace
