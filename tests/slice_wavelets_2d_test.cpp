/*
 * Checks the two-dimensional wavelet transform end to end, with makeVantel fixing the transformed
 * dimensions, the filter, the number of scales L and the scaling. An n0 x n1 image becomes a
 * wavelet image of 2 * L * n0 rows and 2 * n1 columns: one block of 2 * n0 rows per scale,
 * coarsest first, each split into four quadrants. The first test pins that layout with hand-worked
 * values, and later ones rely on it to address coefficients. They cover the round trip, the
 * quadrants the inverse reads, the energy and the noise variance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/console_capture.h"
#include "support/test_signals.h"
#include "support/wavelet_setup.h"

TEST(SliceWavelets2D, QuadrantPositionsOfTwoScales) {
    // qmf {1,1}: forward low {1,1}, high {1,-1}. An impulse at (0,0) of a
    // 4 x 4 image gives along each dimension, at scale 1 (taps 1 apart),
    // low {1,0,0,1} and high {1,0,0,-1}; scale 2 (taps 2 apart) filters the
    // scale-1 low again: low {1,1,1,1}, high {1,-1,-1,1}.
    const std::vector<double> low1 = {1, 0, 0, 1}, high1 = {1, 0, 0, -1};
    // Filtering wraps around the edge: low2[i] is low1[i] + low1[(i + 2) % 4], so {1+0, 0+1, 0+1,
    // 1+0}, and high2 takes the difference instead.
    const std::vector<double> low2 = {1, 1, 1, 1}, high2 = {1, -1, -1, 1};
    struct Quadrant {
        int row, column;  // first row (d0) and column (d1) in the 16 x 8 wavelet image
        const std::vector<double>& along0;
        const std::vector<double>& along1;
    };
    const std::vector<Quadrant> quadrants = {
        {0, 0, low2, low2},   {4, 0, high2, low2},   {0, 4, low2, high2},   {4, 4, high2, high2},  // scale 2
        {8, 0, low1, low1},   {12, 0, high1, low1},  {8, 4, low1, high1},   {12, 4, high1, high1},  // scale 1
    };
    std::vector<double> expected(16 * 8);
    // The image is column-major with 16 rows. For the quadrant at (12, 4), i0 = 3 and i1 = 0 give
    // index 15 + 16 * 4 = 79 and value -1 * 1 = -1.
    for (const Quadrant& q : quadrants)
        for (int i0 = 0; i0 < 4; ++i0)
            for (int i1 = 0; i1 < 4; ++i1) expected[(q.row + i0) + 16 * (q.column + i1)] = q.along0[i0] * q.along1[i1];

    std::vector<double> x(16, 0.0);
    x[0] = 1.0;
    const int sizes[2] = {4, 4};
    auto v = makeVantel({0, 1}, {1, 1}, 2, false);
    std::vector<double> wx;
    int wxSizes[4];
    ASSERT_EQ(forwardTransform(*v, x, 2, sizes, wx, wxSizes), 0);
    EXPECT_EQ(wxSizes[0], 16);
    EXPECT_EQ(wxSizes[1], 8);
    // Exact comparison works because the expected values are 0, 1 or -1. Products such as 0 * -1
    // give -0.0, which still compares equal to 0.0.
    EXPECT_EQ(wx, expected);
}

namespace {

// Every pair of dimensions of arrays of two to four dimensions, listed in
// either order; the other extents are 2 or 3.
struct Layout2D {
    int numDims;
    std::vector<int> dims;
    std::string name() const {
        return std::to_string(numDims) + "-D along " + std::to_string(dims[0] + 1) + "," + std::to_string(dims[1] + 1);
    }
    // Returns four extents, with 1 beyond numDims. For four dimensions along {2, 0} with n0 = 8
    // and n1 = 24, {2, 3, 2, 3} becomes {24, 3, 8, 3}.
    std::vector<int> sizes(int n0, int n1) const {
        std::vector<int> out(4, 1);
        for (int k = 0; k < numDims; ++k) out[k] = 2 + k % 2;
        out[dims[0]] = n0;
        out[dims[1]] = n1;
        return out;
    }
};

std::vector<Layout2D> allLayouts() {
    std::vector<Layout2D> layouts;
    for (int numDims = 2; numDims <= 4; ++numDims)
        for (int a = 0; a < numDims; ++a)
            for (int b = a + 1; b < numDims; ++b) {
                layouts.push_back({numDims, {a, b}});
                // The reversed order is added only where a + b is odd, so {0, 2} and {1, 3} appear
                // in ascending order alone. That makes 2 + 5 + 10 = 17 layouts.
                if (numDims == 2 || (a + b) % 2 == 1) layouts.push_back({numDims, {b, a}});
            }
    return layouts;
}

}  // namespace

TEST(SliceWavelets2D, ForwardThenBackwardRebuildsTheSignal) {
    // Tolerances per scale as for one dimension: the twelve-decimal default
    // filter misses orthonormality by up to 1.3e-12 per pass.
    struct FilterCase {
        const char* name;
        std::vector<double> qmf;
        double tolerancePerScale;
    };
    const std::vector<FilterCase> filters = {
        {"default", defaultQmf(), 3e-12}, {"haar", haarQmf(), 2e-15}, {"db2", db2Qmf(), 2e-15}};
    std::uint64_t seed = 100;
    for (const FilterCase& f : filters)
        for (bool isometric : {false, true})
            for (int L = 1; L <= 5; ++L)
                for (const Layout2D& layout : allLayouts()) {
                    // Both extents are multiples of 2^L, and they differ at even L, where swapped
                    // dimensions would show: L = 4 gives 16 and 48.
                    const int n0 = 1 << L;
                    const int n1 = (L % 2 == 0 ? 3 : 1) << L;
                    SCOPED_TRACE(std::string(f.name) + (isometric ? " isometric " : " ") + layout.name() +
                                 " L=" + std::to_string(L));
                    std::vector<int> sizes = layout.sizes(n0, n1);
                    std::vector<double> x = uniformSignal(countOf(sizes.data()), seed++);
                    auto v = makeVantel(layout.dims, f.qmf, L, isometric);
                    std::vector<double> wx, back;
                    int wxSizes[4], xSizes[4];
                    ASSERT_EQ(forwardTransform(*v, x, layout.numDims, sizes.data(), wx, wxSizes), 0);
                    // Only the first listed dimension carries the stack of scales, so the order of
                    // dims matters: L = 3 with n0 = n1 = 8 gives 48 and 16.
                    EXPECT_EQ(wxSizes[layout.dims[0]], 2 * L * n0);
                    EXPECT_EQ(wxSizes[layout.dims[1]], 2 * n1);
                    ASSERT_EQ(backwardTransform(*v, wx, layout.numDims, wxSizes, back, xSizes), 0);
                    EXPECT_LE(relativeMaxError(back, x), f.tolerancePerScale * L);
                }
}

namespace {

// Calls fn(scale, q0, q1, value) for every coefficient of a 2-D wavelet image
// of an n0 x n1 image (dims {0, 1}), stored column-major.
template <typename Fn>
void forEachCoefficient(const std::vector<double>& wx, int n0, int n1, int L, Fn fn) {
    const int rows = 2 * L * n0;
    for (int s = 1; s <= L; ++s)
        for (int q0 = 0; q0 < 2; ++q0)
            for (int q1 = 0; q1 < 2; ++q1)
                for (int i1 = 0; i1 < n1; ++i1)
                    for (int i0 = 0; i0 < n0; ++i0) {
                        // Scale L starts at row 0 and scale 1 comes last. With L = 3 and n0 = 8,
                        // scales 3, 2 and 1 start at rows 0, 16 and 32, and q0 = 1 adds 8.
                        const int row = 2 * n0 * (L - s) + q0 * n0 + i0;
                        fn(s, q0, q1, wx[row + rows * (q1 * n1 + i1)]);
                    }
}

}  // namespace

TEST(SliceWavelets2D, BackwardNeverReadsTheFinerApproximations) {
    const int L = 3, n0 = 8, n1 = 16;
    const int sizes[2] = {n0, n1};
    std::vector<double> x = uniformSignal(n0 * n1, 5);
    auto v = makeVantel({0, 1}, defaultQmf(), L, false);
    std::vector<double> wx, back, backFromSpoiled;
    int wxSizes[4], xSizes[4];
    ASSERT_EQ(forwardTransform(*v, x, 2, sizes, wx, wxSizes), 0);
    ASSERT_EQ(backwardTransform(*v, wx, 2, wxSizes, back, xSizes), 0);
    // NaN in the LL quadrants of scales 1 and 2 (rows of blocks 1 and 2).
    std::vector<double> spoiled = wx;
    const int rows = 2 * L * n0;
    // The loop stops before L because the coarsest approximation is needed to rebuild the image. A
    // NaN survives additions and multiplications, so reading a spoiled value would show in the
    // output.
    for (int s = 1; s < L; ++s)
        for (int i1 = 0; i1 < n1; ++i1)
            for (int i0 = 0; i0 < n0; ++i0) spoiled[2 * n0 * (L - s) + i0 + rows * i1] = NAN;
    ASSERT_EQ(backwardTransform(*v, spoiled, 2, wxSizes, backFromSpoiled, xSizes), 0);
    ASSERT_EQ(back.size(), backFromSpoiled.size());
    for (size_t i = 0; i < back.size(); ++i) ASSERT_TRUE(sameBits(back[i], backFromSpoiled[i])) << i;
}

TEST(SliceWavelets2D, IsometricKeepsTheSumOfSquaresOfTheCoefficientsRead) {
    // The energy is that of the coarsest approximation and all details; the
    // finer approximations are stored on top of it.
    for (const std::vector<double>& qmf : {haarQmf(), db2Qmf()})
        for (int L = 1; L <= 4; ++L) {
            SCOPED_TRACE(L);
            const int n0 = 16, n1 = 32;
            const int sizes[2] = {n0, n1};
            std::vector<double> x = uniformSignal(n0 * n1, 60 + L);
            auto v = makeVantel({0, 1}, qmf, L, true);
            std::vector<double> wx;
            int wxSizes[4];
            ASSERT_EQ(forwardTransform(*v, x, 2, sizes, wx, wxSizes), 0);
            double energy = 0.0, waveEnergy = 0.0;
            for (double e : x) energy += e * e;
            forEachCoefficient(wx, n0, n1, L, [&](int s, int q0, int q1, double value) {
                // The three detail quadrants count at each scale, the LL quadrant only at s == L.
                // A finer approximation is already represented by the coarser scales, so adding it
                // would count its energy twice.
                if (q0 == 1 || q1 == 1 || s == L) waveEnergy += value * value;
            });
            // The bound is relative to the energy and tighter than the default filter's error of
            // up to 1.3e-12 per pass, so this check suits only filters given to full double
            // precision.
            EXPECT_NEAR(waveEnergy, energy, 1e-13 * energy);
        }
}

TEST(SliceWavelets2D, NoiseNormalisedKeepsTheNoiseLevelInEveryQuadrant) {
    const int L = 2, n0 = 64, n1 = 64, slices = 64;
    const int sizes[3] = {n0, n1, slices};
    std::vector<double> x = gaussianNoise(static_cast<size_t>(n0) * n1 * slices, 11);
    auto v = makeVantel({0, 1}, db2Qmf(), L, false);
    std::vector<double> wx;
    int wxSizes[4];
    ASSERT_EQ(forwardTransform(*v, x, 3, sizes, wx, wxSizes), 0);
    const size_t sliceSize = static_cast<size_t>(wxSizes[0]) * wxSizes[1];
    // Indexed directly by scale, leaving entry 0 unused; the first extent must be at least L + 1.
    double sum[3][2][2] = {}, squares[3][2][2] = {};
    for (int k = 0; k < slices; ++k) {
        // The third dimension is not transformed, so each slice is a contiguous 256 x 128 wavelet
        // image of 32768 values.
        const std::vector<double> slice(wx.begin() + k * sliceSize, wx.begin() + (k + 1) * sliceSize);
        forEachCoefficient(slice, n0, n1, L, [&](int s, int q0, int q1, double value) {
            sum[s][q0][q1] += value;
            squares[s][q0][q1] += value * value;
        });
    }
    const double count = static_cast<double>(n0) * n1 * slices;
    for (int s = 1; s <= L; ++s)
        for (int q0 = 0; q0 < 2; ++q0)
            for (int q1 = 0; q1 < 2; ++q1) {
                const double mean = sum[s][q0][q1] / count;
                // The variance is the mean square less the squared mean, over 64 * 64 * 64 =
                // 262144 coefficients per quadrant.
                EXPECT_NEAR(squares[s][q0][q1] / count - mean * mean, 1.0, 0.1)
                    << "scale " << s << " quadrant " << q0 << q1;
            }
}
