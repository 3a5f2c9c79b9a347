// NaN of distinct payloads and both signs, +Inf and -Inf in the data and in
// the thresholds: results at 2, 3, 7 threads and the default count bit for
// bit those of one thread, and those of the plain loops. Two different NaN
// operands give the NaN of whichever comes first in the instruction the
// compiler chose, so the fills put one in every element next to another
// NaN, an infinity or a finite value, at every part boundary and every edge
// of a vector body and its remainder, which no finite input can show.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/ndim_data_operations.h"
#include "core/thread_pool.h"
#include "solvers/dual_step.h"
#include "support/solver_reference.h"
#include "support/strided_arrays.h"
#include "support/test_signals.h"
#include "support/wavelet_setup.h"

namespace {

// Against one thread: 2, 3, 7 and the default count (0).
const int kCounts[] = {2, 3, 7, 0};

double fromBits(std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

const double kPositiveNaN = fromBits(0x7ff8000000000001ull);
const double kNegativeNaN = fromBits(0xfff8000000000002ull);
const double kMissing = fromBits(0x7ff80000000007a2ull);  // Octave's NA
const double kOtherNaN = fromBits(0xfff800000000beefull);
const double kInf = fromBits(0x7ff0000000000000ull);
const double kMinusInf = fromBits(0xfff0000000000000ull);

// Element i of a fill: pattern[(i / run) % length], every `finite`-th entry
// of the pattern replaced by a finite value, so that a NaN meets the other
// NaNs, the infinities and numbers in turn wherever a loop cuts.
struct Fill {
    const char* name;
    std::vector<double> pattern;
    int run;
};

const Fill kFills[] = {
    {"two NaNs", {kPositiveNaN, kNegativeNaN}, 1},
    {"NaNs in pairs", {kNegativeNaN, kMissing, kPositiveNaN, kOtherNaN}, 2},
    {"infinities and NaNs", {kInf, 1.5, kMinusInf, kPositiveNaN, -0.25, kNegativeNaN, kInf, kMissing}, 1},
    {"sparse", {0.5, -1.0, kInf, 2.0, kOtherNaN, 0.25, -3.0, kMinusInf, 1.0, kPositiveNaN, -0.5}, 3},
    // No NaN but those that infinities form (Inf - Inf, 0 * Inf): the fast
    // kernels' own order then gives the bits of the plain loops.
    {"infinities", {kInf, 1.5, kMinusInf, kMinusInf, -0.25, kInf, 0.0}, 1},
};

bool holdsNaNValue(const Fill& fill) {
    for (double v : fill.pattern) {
        if (v != v) return true;
    }
    return false;
}

// Zeros with a NaN, another NaN, +Inf and -Inf every 4099 elements: fronts
// where NaNs spread from different sources meet, as in a signal with a few
// bad samples.
Fill islands() {
    Fill fill = {"islands", std::vector<double>(4 * 4099, 0.0), 1};
    const double nonFinite[] = {kPositiveNaN, kInf, kNegativeNaN, kMinusInf};
    for (int k = 0; k < 4; ++k) fill.pattern[static_cast<std::size_t>(k) * 4099] = nonFinite[k];
    return fill;
}

std::vector<double> filled(std::size_t count, const Fill& fill, int shift) {
    std::vector<double> v(count);
    const std::size_t length = fill.pattern.size();
    for (std::size_t i = 0; i < count; ++i) v[i] = fill.pattern[(i / fill.run + shift) % length];
    return v;
}

// Thresholds: a NaN bound, infinite, negative and ordinary ones; without
// the NaN bounds for data without NaN, whose transforms then take the fast
// kernels' own order.
std::vector<double> nanInfinityThresholds(std::size_t count, int shift, bool withNaN = true) {
    static const double bounds[] = {0.3, kPositiveNaN, 0.05, kInf, -0.2, kNegativeNaN, 0.6};
    static const double finiteOrInfinite[] = {0.3, 0.05, kInf, -0.2, 0.6, 0.1, 0.2};
    std::vector<double> v(count);
    for (std::size_t i = 0; i < count; ++i) v[i] = (withNaN ? bounds : finiteOrInfinite)[(i + shift) % 7];
    return v;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// The first element whose bits differ, for the failure message.
std::string firstDifference(const std::vector<double>& a, const std::vector<double>& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (bitsOf(a[i]) != bitsOf(b[i])) {
            return "element " + std::to_string(i) + ": " + std::to_string(bitsOf(a[i])) + " vs " +
                   std::to_string(bitsOf(b[i]));
        }
    }
    return a.size() == b.size() ? "none" : "sizes differ";
}

// The count a request asks for, as the object and the pool must use it.
int expectedThreads(int requested) { return threadCountFor(requested); }

void expectObjectThreads(Vantel& v, int requested) {
    const int expected = expectedThreads(requested);
    EXPECT_EQ(v.threadCount(), expected) << "requested " << requested;
    if (expected > 1) {
        ASSERT_NE(v.insideSlicePool(), nullptr);
        EXPECT_EQ(v.insideSlicePool()->size(), expected) << "requested " << requested;
    }
}

// Sweeps of the combination engine and the one-sweep dual step, in a pool
// of each count, the views in random layouts and dense (the dual step: its
// thresholds).
std::vector<double> sweeps(const int sizes[4], const Fill& fill, int evaluator, bool threeTerms, int threads,
                           bool dense) {
    std::mt19937_64 random(77);
    // The dual step takes dense views with thresholds in any layout.
    const bool denseOperands = dense || evaluator == 4;
    StridedArray a = denseOperands ? StridedArray(4, sizes, 0.0) : StridedArray(4, sizes, random, -7.0);
    StridedArray b = denseOperands ? StridedArray(4, sizes, 0.0) : StridedArray(4, sizes, random, -7.0);
    StridedArray bounds = dense ? StridedArray(4, sizes, 0.0) : StridedArray(4, sizes, random, -7.0);
    const std::size_t count = static_cast<std::size_t>(a.count());
    a.setDense(filled(count, fill, 0));
    b.setDense(filled(count, fill, 1));
    bounds.setDense(nanInfinityThresholds(count, 0));
    NdimData t = a.view();
    NdimData bv = b.view();
    NdimData lv = bounds.view();
    ThreadPool pool(expectedThreads(threads));
    EXPECT_EQ(pool.size(), expectedThreads(threads)) << "requested " << threads;
    const ActivePoolScope scope(threads == 1 ? nullptr : &pool);
    const NdimDataOperations combination = threeTerms ? 0.75 * t - 1.5 * bv + 0.25 * t : 1.0 * t - 1.0 * bv;
    switch (evaluator) {
        case 0: combination.computeTo(t); break;
        case 1: combination.positivePartTo(t); break;
        case 2: combination.negativePartTo(t); break;
        case 3: combination.LinfProjectTo(t, lv, 0.5); break;
        default: {
            // dual = clip[point - dual], next = 1.25*dual - 0.25*prior, point
            // and prior in the dense layout the step takes.
            StridedArray point(4, sizes, 0.0);
            StridedArray prior(4, sizes, 0.0);
            StridedArray next(4, sizes, 0.0);
            point.setDense(filled(count, fill, 2));
            prior.setDense(filled(count, fill, 3));
            NdimData pv = point.view();
            NdimData qv = prior.view();
            NdimData nv = next.view();
            const DualStep step = {&t, &pv, 1.0, -1.0, &lv, 1.0, &nv, &qv, 1.25, -0.25, nullptr, 0};
            EXPECT_TRUE(runDualStep(step));
            a.buffer.insert(a.buffer.end(), next.buffer.begin(), next.buffer.end());
        }
    }
    return a.buffer;
}

TEST(NanInfinityBits, SweepsAndProjectionsGiveTheBitsOfOneThread) {
    // Flat in parts of odd length, columns of odd length, many small
    // dimensions, two long columns.
    const int shapes[][4] = {{140006, 1, 1, 1}, {513, 301, 1, 1}, {33, 41, 13, 9}, {65537, 2, 1, 1}};
    for (const auto& sizes : shapes) {
        for (const Fill& fill : kFills) {
            for (int evaluator = 0; evaluator < 5; ++evaluator) {
                // Dense views with two terms, views in layouts of their own
                // with three (the target twice).
                for (int form = 0; form < 2; ++form) {
                    const bool dense = form == 0;
                    const bool threeTerms = form == 1;
                    if (evaluator == 4 && sizes[2] > 1) continue;  // the dual step serves two dimensions
                    const std::vector<double> one = sweeps(sizes, fill, evaluator, threeTerms, 1, dense);
                    for (int threads : kCounts) {
                        const std::vector<double> many = sweeps(sizes, fill, evaluator, threeTerms, threads, dense);
                        EXPECT_TRUE(sameBits(one, many))
                            << sizes[0] << "x" << sizes[1] << "x" << sizes[2] << "x" << sizes[3] << " " << fill.name
                            << " evaluator " << evaluator << (dense ? " dense" : " strided")
                            << (threeTerms ? " three terms" : " two terms") << " threads "
                            << threads << ": " << firstDifference(one, many);
                    }
                }
            }
        }
    }
}

// Shapes whose work the fast paths share out in each of their ways.
const TransformShape kTransformCases[] = {
    {2, {64, 256, 1, 1}, {1}, 3},      // rows: vectors across memory
    {2, {256, 64, 1, 1}, {0}, 3},      // columns: each vector contiguous
    {2, {13, 2048, 1, 1}, {1}, 2},     // groups with a lane tail
    {2, {8, 32768, 1, 1}, {1}, 4},     // passes shared by positions
    {2, {1, 131072, 1, 1}, {1}, 3},    // one long row: scales by blocks
    {2, {100000, 1, 1, 1}, {0}, 5},    // one long column, a short last block
    {2, {256, 256, 1, 1}, {0, 1}, 2},  // one image: scales by stripes
    {2, {128, 512, 1, 1}, {1, 0}, 3},  // dimensions against memory order
    {3, {32, 32, 24, 1}, {2}, 2},      // along the last dimension
};

std::vector<double> transforms(const TransformShape& c, const Fill& fill, int threads, bool plain) {
    std::vector<double> x = filled(countOf(c.sizes), fill, 0);
    std::unique_ptr<Vantel> v = makeVantel(c.dims, defaultQmf(), c.L, false);
    v->setThreads(threads);
    v->usePlainPathOnly(plain);
    std::vector<double> wx;
    int wxSizes[4];
    EXPECT_EQ(forwardTransform(*v, x, c.numDims, c.sizes, wx, wxSizes), 0);
    expectObjectThreads(*v, threads);
    EXPECT_EQ(v->formsNaNInTapOrder(), holdsNaNValue(fill))
        << c.sizes[0] << "x" << c.sizes[1] << "x" << c.sizes[2] << " " << fill.name << " threads " << threads;
    std::vector<double> wxInput = filled(wx.size(), fill, 1);
    std::unique_ptr<Vantel> w = makeVantel(c.dims, defaultQmf(), c.L, false);
    w->setThreads(threads);
    w->usePlainPathOnly(plain);
    std::vector<double> back;
    int xSizes[4];
    EXPECT_EQ(backwardTransform(*w, wxInput, c.numDims, wxSizes, back, xSizes), 0);
    wx.insert(wx.end(), back.begin(), back.end());
    return wx;
}

TEST(NanInfinityBits, TransformsGiveTheBitsOfOneThreadAndOfThePlainLoops) {
    for (const TransformShape& c : kTransformCases) {
        for (const Fill& fill : kFills) {
            const std::string what = std::to_string(c.sizes[0]) + "x" + std::to_string(c.sizes[1]) + "x" +
                                     std::to_string(c.sizes[2]) + " L " + std::to_string(c.L) + " " + fill.name;
            const std::vector<double> plain = transforms(c, fill, 1, true);
            for (int threads : {1, 2, 3, 7, 0}) {
                const std::vector<double> many = transforms(c, fill, threads, false);
                EXPECT_TRUE(sameBits(plain, many)) << what << " threads " << threads << ": "
                                                   << firstDifference(plain, many);
            }
            const std::vector<double> plainMany = transforms(c, fill, 3, true);
            EXPECT_TRUE(sameBits(plain, plainMany)) << what << " plain loops at 3 threads: "
                                                    << firstDifference(plain, plainMany);
        }
    }
}

struct SolverCase {
    SolverShape shape;
    int maxIterations;
    bool nonNegative;
};

const SolverCase kSolverCases[] = {
    {{"rows", 2, {48, 256, 1, 1}, {1}, 3}, 5, false},  // shared out by slices
    {{"image", 2, {256, 256, 1, 1}, {0, 1}, 2}, 6, false},
    {{"eight long rows", 2, {8, 16384, 1, 1}, {1}, 2}, 3, true},
    {{"one long signal", 2, {1, 76460, 1, 1}, {1}, 2}, 3, true},  // parts of odd length
    {{"two long signals", 2, {2, 76460, 1, 1}, {1}, 2}, 4, false},
};

// The thresholding of the data and thresholds that data(count) and
// bounds(count) make for the case's sizes, at a thread count; tapOrder: the
// NaN order the call must take.
template <class MakeData, class MakeBounds>
std::vector<double> thresholdingOf(const SolverCase& c, int threads, MakeData data, MakeBounds bounds,
                                   bool tapOrder) {
    SolverSetup setup(c.shape, defaultQmf(), false);
    setup.object().setThreads(threads);
    Values x = data(static_cast<std::size_t>(setup.directCount()));
    Values thresholds = bounds(static_cast<std::size_t>(setup.waveCount()));
    Values y(x.size(), -1.0);
    NdimData xv = setup.directView(x);
    NdimData yv = setup.directView(y);
    const NdimData tv = setup.waveView(thresholds);
    EXPECT_EQ(setup.object().analysisThresholding(xv, yv, tv, c.maxIterations), 0);
    expectObjectThreads(setup.object(), threads);
    EXPECT_EQ(setup.object().formsNaNInTapOrder(), tapOrder) << c.shape.name;
    return y;
}

std::vector<double> thresholding(const SolverCase& c, const Fill& fill, int threads) {
    const bool withNaN = holdsNaNValue(fill);
    return thresholdingOf(
        c, threads, [&](std::size_t count) { return filled(count, fill, 0); },
        [&](std::size_t count) { return nanInfinityThresholds(count, 2, withNaN); }, withNaN);
}

std::vector<double> inversion(const SolverCase& c, const Fill& fill, int threads) {
    SolverSetup setup(c.shape, defaultQmf(), false);
    setup.object().setThreads(threads);
    const int n = setup.numSlices();
    Values S = filled(static_cast<std::size_t>(setup.directCount()), fill, 0);
    Values AtA = wellConditionedMatrix(n);
    Values AtY = filled(static_cast<std::size_t>(setup.directCount()), fill, 1);
    Values thresholds = nanInfinityThresholds(static_cast<std::size_t>(setup.waveCount()), 3, holdsNaNValue(fill));
    const int matrixSizes[2] = {n, n};
    NdimData Sv = setup.directView(S);
    const NdimData AtAv(2, matrixSizes, AtA.data(), nullptr);
    const NdimData AtYv = setup.directView(AtY);
    const NdimData tv = setup.waveView(thresholds);
    EXPECT_EQ(setup.object().analysisInversion(Sv, AtAv, AtYv, tv, c.maxIterations, c.nonNegative), 0);
    expectObjectThreads(setup.object(), threads);
    EXPECT_EQ(setup.object().formsNaNInTapOrder(), holdsNaNValue(fill)) << fill.name;
    return S;
}

TEST(NanInfinityBits, SolversGiveTheBitsOfOneThread) {
    const std::vector<Fill> fills = {kFills[0], kFills[2], kFills[4], islands()};
    for (const SolverCase& c : kSolverCases) {
        for (const Fill& fill : fills) {
            const std::vector<double> oneThresholding = thresholding(c, fill, 1);
            const std::vector<double> oneInversion = inversion(c, fill, 1);
            for (int threads : kCounts) {
                const std::vector<double> many = thresholding(c, fill, threads);
                EXPECT_TRUE(sameBits(oneThresholding, many)) << c.shape.name << " " << fill.name << " threads "
                                                             << threads << ": "
                                                             << firstDifference(oneThresholding, many);
                const std::vector<double> mixed = inversion(c, fill, threads);
                EXPECT_TRUE(sameBits(oneInversion, mixed)) << c.shape.name << " " << fill.name << " threads "
                                                           << threads << ": " << firstDifference(oneInversion, mixed);
            }
        }
    }
}

// As a user met it in the module: one image with a NaN and an infinity
// beside it, six iterations (tests/octave/test_threads.m holds it too).
TEST(NanInfinityBits, AnImageWithOneNaNAndOneInfinityThresholdsAlikeAtEveryCount) {
    const SolverCase c = {{"one image", 2, {1024, 1024, 1, 1}, {0, 1}, 3}, 6, false};
    auto run = [&](int threads) {
        const auto image = [](std::size_t count) {
            Values x(count, 0.0);
            x[4 + 6 * 1024] = kPositiveNaN;
            x[899 + 2 * 1024] = kInf;
            return x;
        };
        return thresholdingOf(
            c, threads, image, [](std::size_t count) { return Values(count, 0.3); }, true);
    };
    const std::vector<double> one = run(1);
    for (int threads : {3, 7, 0}) {
        const std::vector<double> many = run(threads);
        EXPECT_TRUE(sameBits(one, many)) << "threads " << threads << ": " << firstDifference(one, many);
    }
}

}  // namespace
