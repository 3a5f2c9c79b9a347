/*
 * Checks sliceWavelets_1D forward (direction above 0, signal to bands) and backward (bands to
 * signal), by hand-computed values and by general properties. A signal of n entries gives L+1
 * bands of n entries each, laid end to end: band 0 is the final approximation, bands 1 to L are
 * the details from finest to coarsest. The first tests call the slice transform directly, mostly
 * through a fixture that owns the arrays and sizes the transform before any run. The later ones go
 * through forwardTransform and backwardTransform on whole arrays of up to four dimensions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/console_capture.h"
#include "support/test_signals.h"
#include "support/wavelet_setup.h"

namespace {

// Compared with exact equality, so it must be a value that a double holds exactly and that no
// input or result in these tests takes.
const double kSentinel = -777.0;

// A 3 x n direct array and a 3 x (L+1)n wavelet array, transformed along
// dimension 2 (step 3 between entries); only row 1 is handed to the slice
// transform, rows 0 and 2 hold sentinels that must survive.
struct RowSlice {
    int n, L;
    std::vector<double> x, wx;
    // Declared last because members are initialised in declaration order, and the constructor's
    // initialiser list follows that order.
    std::unique_ptr<Vantel> v;

    RowSlice(const std::vector<double>& qmf, int n, int L, bool isometric = false)
        : n(n), L(L), x(3 * n, kSentinel), wx(3 * (L + 1) * n, kSentinel), v(makeVantel({1}, qmf, L, isometric)) {
        const int sizes[2] = {3, n};
        // Sizes the transform for the whole 3 x n array, before any run. EXPECT is used because
        // the ASSERT macros return from the function, which a constructor does not allow.
        EXPECT_EQ(v->setSizes(denseView(x, 2, sizes), 1, false), 0);
    }
    std::vector<double> xRow() const { return row(x, n); }
    std::vector<double> wxRow() const { return row(wx, (L + 1) * n); }
    // The setters overwrite only as many entries of row 1 as there are values, so pass exactly n
    // here and (L+1)n to setWx: fewer would leave sentinels in the input, more would run past the
    // array.
    void setX(const std::vector<double>& values) { setRow(x, values); }
    void setWx(const std::vector<double>& values) { setRow(wx, values); }
    // Runs the slice transform on row 1 and returns the row it wrote.
    std::vector<double> run(int direction) {
        const int xSizes[2] = {3, n};
        const int wxSizes[2] = {3, (L + 1) * n};
        NdimData xView = denseView(x, 2, xSizes);
        NdimData wxView = denseView(wx, 2, wxSizes);
        // The slices are views on row 1 of x and wx, not copies. That is why the result can be
        // read back from the vectors after the call.
        NdimData xSlice = xView.getSlice(*v->dims, 1);
        NdimData wxSlice = wxView.getSlice(*v->dims, 1);
        NdimData& out = v->sliceWavelets_1D(xSlice, wxSlice, direction);
        // The returned reference must be the output slice itself: the wavelet slice when going
        // forward, the signal slice when going backward.
        EXPECT_EQ(out.data, direction > 0 ? wxSlice.data : xSlice.data);
        return direction > 0 ? wxRow() : xRow();
    }
    bool otherRowsUntouched() const {
        for (int r : {0, 2}) {
            // Entries of one row lie 3 apart, so starting at r and stepping by 3 visits row r
            // alone.
            for (size_t i = r; i < x.size(); i += 3)
                if (x[i] != kSentinel) return false;
            for (size_t i = r; i < wx.size(); i += 3)
                if (wx[i] != kSentinel) return false;
        }
        return true;
    }

private:
    static std::vector<double> row(const std::vector<double>& a, int length) {
        std::vector<double> out(length);
        // Row 1 starts at index 1: for length 4 this reads entries 1, 4, 7 and 10.
        for (int i = 0; i < length; ++i) out[i] = a[1 + 3 * i];
        return out;
    }
    static void setRow(std::vector<double>& a, const std::vector<double>& values) {
        for (size_t i = 0; i < values.size(); ++i) a[1 + 3 * i] = values[i];
    }
};

std::vector<double> concat(std::initializer_list<std::vector<double>> parts) {
    std::vector<double> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST(SliceWavelets1D, TwoTapExampleAndBack) {
    RowSlice s(haarQmf(), 4, 1);
    s.setX({1, 2, 3, 4});
    const std::vector<double> wx = s.run(1);
    const double r = std::sqrt(2.0);
    // Sums, then differences, of circular neighbours of 1, 2, 3, 4, over the root of 2: the last
    // sum is 4 + 1 = 5 and the last difference 4 - 1 = 3, both wrapping to the first entry.
    const std::vector<double> expected = {3 / r, 5 / r, 7 / r, 5 / r, -1 / r, -1 / r, -1 / r, 3 / r};
    for (size_t i = 0; i < wx.size(); ++i) EXPECT_NEAR(wx[i], expected[i], 1e-15) << i;
    // Clears the signal first, so that the values found afterwards can only come from the backward
    // run.
    s.setX({0, 0, 0, 0});
    const std::vector<double> x = s.run(-1);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(x[i], i + 1.0, 1e-15) << i;
    EXPECT_TRUE(s.otherRowsUntouched());
}

// Forward, entry i sums tap k times entry i + k*step, modulo n, with step 1 at the first scale and
// 2 at the second. For the first case the first low band is {0,0,0,0,4,3,2,1}, so entry 0 of the
// second is 3*4 + 4*2 = 20. Backward reads entry i - k*step instead, coarsest scale first. When
// the slice is shorter than the filter the taps wrap repeatedly: {1, 10} gives 1 + 20 + 3 + 40 =
// 64.
TEST(SliceWavelets1D, ExactValuesWithIntegerFilter) {
    // qmf {1,2,3,4}, not isometric: forward low {1,2,3,4}, high {4,-3,2,-1};
    // backward low {.5,1,1.5,2}, high {2,-1.5,1,-.5}. All values are exact.
    struct Case {
        const char* name;
        int n, L, direction;
        // The input holds n values for a forward case and (L+1)n for a backward one; the expected
        // row has the other length.
        std::vector<double> input, expected;
    };
    const std::vector<Case> cases = {
        {"impulse at the end, two scales", 8, 2, 1, {0, 0, 0, 0, 0, 0, 0, 1},
         concat({{20, 13, 14, 9, 8, 5, 18, 13}, {0, 0, 0, 0, -1, 2, -3, 4}, {6, 5, -8, -7, 10, 9, 4, 1}})},
        {"impulse at the start wraps to the end", 4, 2, 1, {1, 0, 0, 0},
         concat({{22, 28, 18, 32}, {4, -1, 2, -3}, {-6, 16, 14, -4}})},
        {"slice shorter than the filter", 2, 1, 1, {1, 10}, {64, 46, -34, 56}},
        {"backward impulse at the end of band 0", 8, 1, -1, concat({{0, 0, 0, 0, 0, 0, 0, 1}, std::vector<double>(8)}),
         {1, 1.5, 2, 0, 0, 0, 0, 0.5}},
        {"backward impulse at the end of the coarsest band", 8, 2, -1,
         concat({std::vector<double>(16), {0, 0, 0, 0, 0, 0, 0, 1}}), {1, 2.25, 2.5, -1.75, -2, 1.25, 1.5, 0.25}},
        {"backward taps beyond the slice", 4, 2, -1, concat({std::vector<double>(8), {0, 0, 0, 1}}),
         {-1, 3.5, 4, -1.5}},
        {"backward slice shorter than the filter", 2, 1, -1, {1, 0, 0, 1}, {0, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowSlice s({1, 2, 3, 4}, c.n, c.L);
        if (c.direction > 0) {
            s.setX(c.input);
        } else {
            s.setWx(c.input);
        }
        ConsoleCapture console;
        EXPECT_EQ(s.run(c.direction), c.expected);
        // Incoherent sizes are reported on the console and not by a return value, so silence shows
        // that no scale was skipped.
        EXPECT_EQ(console.take(), "");
        EXPECT_TRUE(s.otherRowsUntouched());
    }
}

// With L = 0 the wavelet row has the same length as the signal, yet nothing is copied between
// them: the output keeps what it held before the call.
TEST(SliceWavelets1D, NoScaleWritesNothing) {
    for (int direction : {1, -1}) {
        RowSlice s(defaultQmf(), 4, 0);
        s.setX({1, 2, 3, 4});
        s.setWx({5, 6, 7, 8});
        const std::vector<double> out = s.run(direction);
        EXPECT_EQ(out, direction > 0 ? std::vector<double>({5, 6, 7, 8}) : std::vector<double>({1, 2, 3, 4}));
    }
}

TEST(SliceWavelets1D, OneScaleForwardLeavesTheWorkBufferAlone) {
    RowSlice s(defaultQmf(), 4, 1);
    double* work = s.v->internal_work->data;
    // Filled after the constructor has called setSizes and before the run, so any write to these n
    // entries during the transform shows.
    for (int i = 0; i < 4; ++i) work[i] = kSentinel;
    s.setX({1, 2, 3, 4});
    s.run(1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(work[i], kSentinel);
}

TEST(SliceWavelets1D, TooShortWaveletSliceSkipsTheScale) {
    // Sized for 4 entries, but the wavelet slice holds only 3: the bands fall
    // back to the whole (too short) vector and the scale is skipped.
    for (int direction : {1, -1}) {
        auto v = makeVantel({0}, defaultQmf(), 1, false);
        std::vector<double> x = {1, 2, 3, 4};
        std::vector<double> wx = {5, 6, 7};
        const int xSizes[1] = {4};
        const int wxSizes[1] = {3};
        NdimData xView = denseView(x, 1, xSizes);
        NdimData wxView = denseView(wx, 1, wxSizes);
        ASSERT_EQ(v->setSizes(xView, 1, false), 0);
        // Capture starts after setSizes, so only messages of the transform itself are compared.
        ConsoleCapture console;
        v->sliceWavelets_1D(xView, wxView, direction);
        // Printed once per band: band 0 needs entries 0 to 3 and band 1 entries 4 to 7, and a
        // vector of 3 holds neither.
        const std::string subvector = "ERROR: subvector is not contained in the initial vector.\n";
        EXPECT_EQ(console.take(), subvector + subvector +
                                      (direction > 0 ? "ERROR: incoherent sizes for the outputs of the convolution.\n"
                                                     : "ERROR: incoherent sizes for the inputs of the convolution.\n"));
        EXPECT_EQ(x, std::vector<double>({1, 2, 3, 4}));
        EXPECT_EQ(wx, std::vector<double>({5, 6, 7}));
    }
}

TEST(SliceWavelets1D, ConstantSignalWithDefaultFilter) {
    const double c = 3.0;
    for (int L = 1; L <= 5; ++L) {
        SCOPED_TRACE(L);
        const int n = 2 << L;
        RowSlice s(defaultQmf(), n, L);
        s.setX(std::vector<double>(n, c));
        const std::vector<double> wx = s.run(1);
        // The low filter multiplies a constant by the root of 2 at each scale, so 3 becomes 6
        // after two. The wrap-around keeps the signal constant at the ends too.
        const double approximation = c * std::pow(2.0, L / 2.0);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(wx[i], approximation, 1e-11 * approximation);
        // The high filter's taps cancel on a constant. The expected value is 0, so the tolerance
        // is scaled by the input instead.
        for (int i = n; i < (L + 1) * n; ++i) EXPECT_NEAR(wx[i], 0.0, 1e-11 * c);
    }
}

namespace {

// Every dimension of arrays of one to four dimensions; the other extents
// are 2 or 3, so most transform dimensions have a step other than 1.
struct Layout {
    int numDims;
    int dim;
    std::string name() const { return std::to_string(numDims) + "-D along " + std::to_string(dim + 1); }
    std::vector<int> sizes(int n) const {
        std::vector<int> out(4, 1);
        // For three dimensions, dim 1 and n = 8 this gives {2, 8, 2, 1}: unused dimensions keep
        // extent 1, and the transformed one has step 2.
        for (int k = 0; k < numDims; ++k) out[k] = k == dim ? n : 2 + k % 2;
        return out;
    }
};

std::vector<Layout> allLayouts() {
    std::vector<Layout> layouts;
    for (int numDims = 1; numDims <= 4; ++numDims)
        for (int dim = 0; dim < numDims; ++dim) layouts.push_back({numDims, dim});
    return layouts;
}

struct FilterCase {
    const char* name;
    std::vector<double> qmf;
    double tolerancePerScale;
};

// The twelve-decimal default filter misses the orthonormality condition
// (|H(w)|^2 + |H(w+pi)|^2)/2 = 1 by up to 1.3e-12, once per scale; the
// exact filters only by rounding.
const std::vector<FilterCase> kFilters = {
    {"default", defaultQmf(), 1.5e-12}, {"haar", haarQmf(), 1e-15}, {"db2", db2Qmf(), 1e-15}};

}  // namespace

TEST(SliceWavelets1D, ForwardThenBackwardRebuildsTheSignal) {
    std::uint64_t seed = 1;
    for (const FilterCase& f : kFilters)
        for (bool isometric : {false, true})
            for (int L = 1; L <= 5; ++L)
                for (const Layout& layout : allLayouts())
                    for (int multiple : {1, 3}) {
                        SCOPED_TRACE(std::string(f.name) + (isometric ? " isometric " : " ") + layout.name() +
                                     " L=" + std::to_string(L) + " multiple " + std::to_string(multiple));
                        // Lengths are multiples of 2^L; the multiple 3 adds lengths that are not
                        // powers of two, such as 96 at L = 5.
                        std::vector<int> sizes = layout.sizes(multiple << L);
                        // Each combination draws its own signal from its own seed, so a failure
                        // repeats identically on the next run.
                        std::vector<double> x = uniformSignal(countOf(sizes.data()), seed++);
                        auto v = makeVantel({layout.dim}, f.qmf, L, isometric);
                        std::vector<double> wx, back;
                        int wxSizes[4], xSizes[4];
                        ASSERT_EQ(forwardTransform(*v, x, layout.numDims, sizes.data(), wx, wxSizes), 0);
                        ASSERT_EQ(backwardTransform(*v, wx, layout.numDims, wxSizes, back, xSizes), 0);
                        EXPECT_LE(relativeMaxError(back, x), f.tolerancePerScale * L);
                    }
}

TEST(SliceWavelets1D, IsometricKeepsTheSumOfSquares) {
    // Leaves out the default filter: its error of up to 1.3e-12 per scale would exceed the 1e-13
    // allowed here.
    for (const FilterCase& f : {kFilters[1], kFilters[2]})
        for (int L = 1; L <= 5; ++L) {
            SCOPED_TRACE(std::string(f.name) + " L=" + std::to_string(L));
            const int sizes[2] = {4, 64};
            std::vector<double> x = uniformSignal(4 * 64, 40 + L);
            auto v = makeVantel({1}, f.qmf, L, true);
            std::vector<double> wx;
            int wxSizes[4];
            ASSERT_EQ(forwardTransform(*v, x, 2, sizes, wx, wxSizes), 0);
            double energy = 0.0, waveEnergy = 0.0;
            for (double e : x) energy += e * e;
            for (double e : wx) waveEnergy += e * e;
            // Holds only for the isometric scaling. Without it the two-tap example above turns a
            // sum of squares of 30 into 60, since one scale yields twice as many values.
            EXPECT_NEAR(waveEnergy, energy, 1e-13 * energy);
        }
}

TEST(SliceWavelets1D, NoiseNormalisedKeepsTheNoiseLevelInEveryBand) {
    const int L = 5;
    const int slices = 256, n = 1024;
    const int sizes[2] = {slices, n};
    std::vector<double> x = gaussianNoise(static_cast<size_t>(slices) * n, 7);
    // Not isometric: each band then keeps the variance 1 of the input noise, whereas the isometric
    // scaling would shrink it.
    auto v = makeVantel({1}, db2Qmf(), L, false);
    std::vector<double> wx;
    int wxSizes[4];
    ASSERT_EQ(forwardTransform(*v, x, 2, sizes, wx, wxSizes), 0);
    for (int band = 0; band <= L; ++band) {
        double sum = 0.0, squares = 0.0;
        for (int i = 0; i < n; ++i)
            for (int r = 0; r < slices; ++r) {
                // The slice index runs fastest, then the position, then the band: with these sizes
                // band 1 starts at 256 * 1024 = 262144.
                const double e = wx[r + slices * (band * n + i)];
                sum += e;
                squares += e * e;
            }
        const double count = static_cast<double>(slices) * n;
        const double variance = squares / count - (sum / count) * (sum / count);
        EXPECT_NEAR(variance, 1.0, 0.1) << "band " << band;
    }
}
