// Both solvers on the fast paths against the same steps on the
// straightforward transform loops and evaluators (tests/baseline), bit for
// bit, on random shapes, layouts, filters, scales and iteration counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "straightforward_solvers.h"
#include "support/strided_arrays.h"
#include "support/wavelet_setup.h"

namespace {

// The value handed to each strided array as its fill. The tests compare whole buffers, so a solver
// that writes into a gap of its output shows up there as a lost fill value.
const double kFill = -333.0;

// Bitwise on purpose: 0.0 and -0.0 differ here, while two NaNs with the same bits agree. The count
// is in doubles, and both pointers must have that many readable.
bool sameBits(const double* a, const double* b, int count) {
    return std::memcmp(a, b, sizeof(double) * static_cast<size_t>(count)) == 0;
}

// One random problem. The order of dims matters as well as its content, since the wavelet buffer
// is packed in reverse list order.
struct SolverCase {
    int numDims;
    int sizes[4];
    std::vector<int> dims;
    int L;
    std::vector<double> qmf;
    bool isometric;
    int iterations;

    // The text goes into SCOPED_TRACE, so that a failed check names the case it was drawn from.
    std::string describe() const {
        std::ostringstream out;
        out << "sizes " << sizes[0] << "x" << sizes[1] << "x" << sizes[2] << "x" << sizes[3] << " dims";
        for (int d : dims) out << " " << d;
        out << " L " << L << " taps " << qmf.size() << " iterations " << iterations;
        return out.str();
    }
};

// One or two wavelet dimensions (multiples of 2^L), a few slices, a short
// random filter.
SolverCase randomSolverCase(std::mt19937_64& random) {
    SolverCase c;
    const int listed = uniformInt(random, 1, 2);
    const RandomLayout layout = randomLayout(random, listed, listed == 1 ? 3 : 2, 4, 600);
    c.numDims = layout.numDims;
    c.dims = layout.dims;
    c.L = layout.L;
    for (int k = 0; k < 4; ++k) c.sizes[k] = layout.sizes[k];
    c.qmf = valuesWithZeros(uniformInt(random, 2, 8), random);
    for (double& h : c.qmf) h *= 0.6;  // keeps the iterations bounded
    c.isometric = uniformInt(random, 0, 1) == 1;
    // The counts include -1 and 0, where both solvers must still agree on what they leave behind.
    // The index below is drawn with both ends included, so its upper bound has to follow the
    // length of this list.
    const int counts[] = {-1, 0, 1, 2, 3, 4, 7};
    c.iterations = counts[uniformInt(random, 0, 6)];
    return c;
}

std::vector<double> randomThresholds(int count, std::mt19937_64& random) {
    std::vector<double> values = valuesWithZeros(count, random);
    for (double& v : values) v = uniformInt(random, 0, 9) == 0 ? -0.1 * v : 0.4 * (v < 0 ? -v : v);
    return values;
}

// Groups of sources at once, or one at a time, but never the plain loops.
void expectFastPathsOnly(const Vantel& v) {
    const unsigned paths = v.pathsTaken();
    // The mask must hold something first: an empty one would pass the next check although no path
    // had been recorded.
    EXPECT_NE(paths, 0u);
    EXPECT_EQ(paths & PLAIN_SLICE, 0u);
}

}  // namespace

TEST(FastSolvers, ThresholdingMatchesTheStraightforwardSteps) {
    std::mt19937_64 random(1111);
    for (int i = 0; i < 60; ++i) {
        const SolverCase c = randomSolverCase(random);
        SCOPED_TRACE(c.describe());
        // Two objects with the same setup, because each solver works in the wavelet buffer of its
        // own object and those buffers are compared at the end.
        std::unique_ptr<Vantel> fast = makeVantel(c.dims, c.qmf, c.L, c.isometric);
        std::unique_ptr<Vantel> plain = makeVantel(c.dims, c.qmf, c.L, c.isometric);
        StridedArray x(c.numDims, c.sizes, random, kFill);
        x.setDense(valuesWithZeros(x.count(), random));
        NdimData xView = x.view();
        // Sizing comes before the thresholds are made, since their extents are read from wxSize.
        ASSERT_EQ(fast->setSizes(xView, 1, true), 0);
        ASSERT_EQ(plain->setSizes(xView, 1, true), 0);
        StridedArray thresholds(c.numDims, fast->wxSize, random, kFill);
        thresholds.setDense(randomThresholds(thresholds.count(), random));
        NdimData thresholdView = thresholds.view();
        StridedArray yFast(c.numDims, c.sizes, random, kFill);
        // A copy rather than a second random array: a new one would draw another layout, and the
        // two buffers could no longer be compared entry by entry.
        StridedArray yPlain = yFast;
        NdimData yFastView = yFast.view();
        NdimData yPlainView = yPlain.view();

        ASSERT_EQ(fast->analysisThresholding(xView, yFastView, thresholdView, c.iterations), 0);
        EXPECT_EQ(fast->pathsTaken(), c.dims.size() == 1 ? FAST_SLICE_1D : FAST_SLICE_2D);
        straightforwardThresholding(*plain, xView, yPlainView, thresholdView, c.iterations);
        // The comparison by value fails on a NaN even if both sides hold it, which memcmp would
        // let pass. The bitwise one then tells the signs of zeros apart and covers the gaps
        // between entries.
        EXPECT_TRUE(yFast.dense() == yPlain.dense() && sameBits(yFast.buffer.data(), yPlain.buffer.data(),
                                                               static_cast<int>(yFast.buffer.size())));
        // The wavelet buffer ends with the last slice's dual variable.
        const NdimData u = fast->get_current_wx_slice();
        const NdimData uPlain = plain->get_current_wx_slice();
        EXPECT_TRUE(sameBits(u.data, uPlain.data, u.numel));
    }
}

TEST(FastSolvers, InversionMatchesTheStraightforwardSteps) {
    std::mt19937_64 random(2222);
    for (int i = 0; i < 60; ++i) {
        const SolverCase c = randomSolverCase(random);
        const bool nonNegative = uniformInt(random, 0, 1) == 1;
        SCOPED_TRACE(c.describe() + (nonNegative ? " non-negative" : ""));
        std::unique_ptr<Vantel> fast = makeVantel(c.dims, c.qmf, c.L, c.isometric);
        std::unique_ptr<Vantel> plain = makeVantel(c.dims, c.qmf, c.L, c.isometric);
        // The sources are dense, as the entry makes them; the other inputs
        // may lie anywhere.
        StridedArray sFast(c.numDims, c.sizes, kFill);
        sFast.setDense(valuesWithZeros(sFast.count(), random));
        // The inversion updates the sources in place, so each solver gets its own copy of the same
        // starting values.
        StridedArray sPlain = sFast;
        NdimData sFastView = sFast.view();
        NdimData sPlainView = sPlain.view();
        ASSERT_EQ(fast->setSizes(sFastView, 1, true), 0);
        ASSERT_EQ(plain->setSizes(sPlainView, 1, true), 0);
        // Each slice is one source, so the number of slices fixes the order of the mixing matrix.
        const int n = fast->numSlices;
        // A'A of a random (n+2) x n mixing matrix.
        const std::vector<double> A = valuesWithZeros((n + 2) * n, random);
        // A is column-major with n + 2 rows. For n = 2, the entry at row 0, column 1 is AtA[2],
        // the sum over m from 0 to 3 of A[m] * A[m + 4].
        std::vector<double> AtA(static_cast<size_t>(n) * n, 0.0);
        for (int r = 0; r < n; ++r)
            for (int k = 0; k < n; ++k)
                for (int m = 0; m < n + 2; ++m) AtA[r + n * k] += A[m + (n + 2) * r] * A[m + (n + 2) * k];
        const int squareSizes[2] = {n, n};
        NdimData AtAView(2, squareSizes, AtA.data(), nullptr);
        StridedArray AtY(c.numDims, c.sizes, random, kFill);
        AtY.setDense(valuesWithZeros(AtY.count(), random));
        NdimData AtYView = AtY.view();
        StridedArray thresholds(c.numDims, fast->wxSize, random, kFill);
        thresholds.setDense(randomThresholds(thresholds.count(), random));
        NdimData thresholdView = thresholds.view();

        ASSERT_EQ(fast->analysisInversion(sFastView, AtAView, AtYView, thresholdView, c.iterations, nonNegative), 0);
        expectFastPathsOnly(*fast);
        straightforwardInversion(*plain, sPlainView, AtAView, AtYView, thresholdView, c.iterations, nonNegative);
        EXPECT_TRUE(sameBits(sFast.buffer.data(), sPlain.buffer.data(), static_cast<int>(sFast.buffer.size())));
    }
}

// The thresholds as the module receives them (column-major), already in the
// wavelet buffer's layout, and spread out with gaps, for one and two wavelet
// dimensions and the iteration counts that start, continue and end the
// iterations.
TEST(FastSolvers, ThresholdingMatchesOnEveryThresholdLayout) {
    struct LayoutCase {
        std::vector<int> dims;
        int layout;  // 0 column-major, 1 like the wavelet buffer, 2 with gaps
    };
    // With {1, 0} the wavelet buffer's order comes out the same as column-major; with {0, 1} and
    // {1} it does not.
    const LayoutCase cases[] = {{{0, 1}, 0}, {{0, 1}, 1}, {{0, 1}, 2}, {{1, 0}, 0}, {{1, 0}, 1},
                                {{1}, 0},    {{1}, 1},    {{1}, 2},    {{0}, 0},    {{0}, 2}};
    const std::vector<double> qmf = {0.3, 0.5, 0.25, -0.1};
    std::mt19937_64 random(3333);
    for (const LayoutCase& c : cases) {
        for (int iterations : {1, 2, 3, 6}) {
            SCOPED_TRACE(testing::Message() << "dims " << c.dims[0] << (c.dims.size() > 1 ? " +" : "") << " layout "
                                            << c.layout << " iterations " << iterations);
            // Both 16 and 24 are multiples of 4, as the 2 scales need along either dimension.
            const int sizes[4] = {16, 24, 2, 1};
            std::unique_ptr<Vantel> fast = makeVantel(c.dims, qmf, 2, false);
            std::unique_ptr<Vantel> plain = makeVantel(c.dims, qmf, 2, false);
            StridedArray x(3, sizes, kFill);
            x.setDense(valuesWithZeros(x.count(), random));
            NdimData xView = x.view();
            ASSERT_EQ(fast->setSizes(xView, 1, true), 0);
            ASSERT_EQ(plain->setSizes(xView, 1, true), 0);
            const int* w = fast->wxSize;
            // Column-major, or the wavelet buffer's order (its listed
            // dimensions packed in reverse list order, the others outside),
            // or column-major with every step doubled.
            int steps[4] = {1, w[0], w[0] * w[1], w[0] * w[1] * w[2]};
            if (c.layout == 1) {
                int step = 1;
                // The last listed dimension gets step 1. For dims {0, 1} this gives steps[1] = 1
                // and steps[0] = w[1], and the loop after it sets steps[2] = w[0] * w[1].
                for (int j = static_cast<int>(c.dims.size()) - 1; j >= 0; --j) {
                    steps[c.dims[j]] = step;
                    step *= w[c.dims[j]];
                }
                for (int k = 0; k < 4; ++k) {
                    bool listed = false;
                    for (int d : c.dims) listed = listed || d == k;
                    if (!listed) {
                        steps[k] = step;
                        step *= w[k];
                    }
                }
            }
            if (c.layout == 2) {
                for (int& s : steps) s *= 2;
            }
            const int count = w[0] * w[1] * w[2] * w[3];
            // Twice the count is enough for every layout: with doubled steps the last entry lies
            // at 2 * (count - 1). Positions that no threshold uses keep the fill value.
            std::vector<double> buffer(2 * static_cast<size_t>(count), kFill);
            const std::vector<double> values = randomThresholds(count, random);
            // The view works on the memory of buffer, which therefore has to outlive both solver
            // calls.
            NdimData thresholdView = NdimData::borrow(buffer.data(), 3, w, steps);
            for (int k = 0; k < count; ++k) {
                // Here k counts in column-major order whatever the layout, so values[k] belongs to
                // the same coordinates in each. With w[0] = 16 and w[1] = 72, k = 1171 gives i0 =
                // 3, i1 = 1, i2 = 1. The last index needs no modulo because the fourth extent is
                // 1.
                const int i0 = k % w[0], i1 = (k / w[0]) % w[1], i2 = k / (w[0] * w[1]);
                thresholdView.data[i0 * steps[0] + i1 * steps[1] + i2 * steps[2]] = values[k];
            }
            StridedArray yFast(3, sizes, kFill);
            StridedArray yPlain = yFast;
            NdimData yFastView = yFast.view();
            NdimData yPlainView = yPlain.view();

            ASSERT_EQ(fast->analysisThresholding(xView, yFastView, thresholdView, iterations), 0);
            // The path depends on the number of wavelet dimensions alone; no threshold layout may
            // push the solver onto another one.
            EXPECT_EQ(fast->pathsTaken(), c.dims.size() == 1 ? FAST_SLICE_1D : FAST_SLICE_2D);
            straightforwardThresholding(*plain, xView, yPlainView, thresholdView, iterations);
            EXPECT_TRUE(sameBits(yFast.buffer.data(), yPlain.buffer.data(), static_cast<int>(yFast.buffer.size())));
            const NdimData u = fast->get_current_wx_slice();
            const NdimData uPlain = plain->get_current_wx_slice();
            EXPECT_TRUE(sameBits(u.data, uPlain.data, u.numel));
        }
    }
}
