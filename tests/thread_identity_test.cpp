// Results at 2, 3, 7 threads and the default count, bit for bit those of
// one thread, with the same console text and the same counted allocations
// (worker threads' memory is quiet: the count, and the allocation a test
// makes fail, are those of one thread): the driver over arrays of many
// slices in every layout the transforms take, and both solvers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/allocation.h"
#include "core/ndim_data_operations.h"
#include "fast_transform/filter_passes.h"
#include "fast_transform/transform_scratch.h"
#include "solvers/solver_diagnostics.h"
#include "support/console_capture.h"
#include "support/solver_reference.h"
#include "support/strided_arrays.h"
#include "support/test_signals.h"
#include "support/wavelet_setup.h"

namespace {

const int kThreadCounts[] = {2, 3, 7, 0};  // 0: the default count

// Large enough to be shared out among threads.
const TransformShape kTransformCases[] = {
    {2, {64, 256, 1, 1}, {1}, 3},     // rows: vectors across memory, packed groups
    {2, {256, 64, 1, 1}, {0}, 3},     // columns: each vector contiguous
    {3, {32, 32, 24, 1}, {2}, 2},     // along the last dimension
    {3, {16, 64, 48, 1}, {0, 1}, 2},  // two-dimensional slices
    {3, {64, 32, 40, 1}, {2, 0}, 2},  // two dimensions listed out of order
    {4, {8, 16, 8, 40}, {1}, 0},      // no scale: a copy
    {4, {8, 32, 4, 16}, {1, 3}, 2},   // two dimensions of a 4-D array
    {2, {3, 8192, 1, 1}, {1}, 3},     // few long slices
    {2, {9, 4096, 1, 1}, {1}, 2},     // nine rows: too few to chunk at cache lines
    {2, {100, 1024, 1, 1}, {1}, 3},   // rows chunked at the cache lines of wx
    {2, {8, 32768, 1, 1}, {1}, 4},    // one group of eight: passes shared by positions
    {2, {1, 131072, 1, 1}, {1}, 3},   // one long row: scales by blocks, shared out
    {2, {100000, 1, 1, 1}, {0}, 5},   // one long column, a short last block
    {2, {65536, 2, 1, 1}, {0}, 3},    // two long columns
    {2, {4, 65536, 1, 1}, {1}, 2},    // few large slices: the coarsest band copied in parts
    {2, {256, 256, 1, 1}, {0, 1}, 2}, // one image: passes shared out
    {2, {128, 512, 1, 1}, {1, 0}, 3}, // one image, dimensions against memory order
    {3, {96, 64, 2, 1}, {0, 1}, 1},   // two images
};

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

struct Outcome {
    std::vector<double> values;
    std::string console;
    long long allocations;
};

// The forward transform of the case's signal, then the backward transform
// of a wavelet-domain signal, at the given thread count.
Outcome transforms(const TransformShape& c, int threads, std::vector<double>& x, std::vector<double>& wxInput) {
    ConsoleCapture console;
    const long long before = allocationsMade();
    Outcome out;
    std::unique_ptr<Vantel> v = makeVantel(c.dims, defaultQmf(), c.L, false);
    v->setThreads(threads);
    std::vector<double> wx;
    int wxSizes[4];
    EXPECT_EQ(forwardTransform(*v, x, c.numDims, c.sizes, wx, wxSizes), 0);
    if (wxInput.empty()) wxInput = uniformSignal(wx.size(), 11);
    std::vector<double> back;
    int xSizes[4];
    std::unique_ptr<Vantel> w = makeVantel(c.dims, defaultQmf(), c.L, false);
    w->setThreads(threads);
    EXPECT_EQ(backwardTransform(*w, wxInput, c.numDims, wxSizes, back, xSizes), 0);
    out.values = wx;
    out.values.insert(out.values.end(), back.begin(), back.end());
    out.console = console.take();
    out.allocations = allocationsMade() - before;
    return out;
}

TEST(ThreadIdentity, TransformsGiveTheBitsOfOneThread) {
    for (const TransformShape& c : kTransformCases) {
        std::vector<double> x = uniformSignal(countOf(c.sizes), 7);
        std::vector<double> wxInput;
        const Outcome one = transforms(c, 1, x, wxInput);
        for (int threads : kThreadCounts) {
            const Outcome many = transforms(c, threads, x, wxInput);
            EXPECT_TRUE(sameBits(one.values, many.values))
                << c.sizes[0] << "x" << c.sizes[1] << "x" << c.sizes[2] << "x" << c.sizes[3] << " L " << c.L
                << " threads " << threads;
            EXPECT_EQ(one.console, many.console);
            EXPECT_EQ(one.allocations, many.allocations) << " threads " << threads;
        }
    }
}

// Sweeps of the combination engine shared out by an active pool: every
// evaluator, views in random layouts of their own (the target also as an
// operand), against the same sweep on the calling thread alone.
TEST(ThreadIdentity, SweepsGiveTheBitsOfOneThread) {
    std::mt19937_64 random(2026);
    const int shapes[][4] = {{512, 300, 1, 1}, {140000, 1, 1, 1}, {32, 40, 12, 9}, {3, 5, 8192, 2}};
    for (const auto& sizes : shapes) {
        for (int evaluator = 0; evaluator < 4; ++evaluator) {
            StridedArray a(4, sizes, random, -7.0);
            StridedArray b(4, sizes, random, -7.0);
            StridedArray bounds(4, sizes, random, -7.0);
            const int count = a.count();
            a.setDense(valuesWithZeros(count, random));
            b.setDense(valuesWithZeros(count, random));
            bounds.setDense(valuesWithZeros(count, random));
            std::vector<std::vector<double>> results;
            for (int threads : {1, 2, 3, 7, 0}) {
                StridedArray target = a;
                NdimData t = target.view();
                NdimData bv = b.view();
                NdimData lv = bounds.view();
                ThreadPool pool(threadCountFor(threads));
                const ActivePoolScope scope(threads == 1 ? nullptr : &pool);
                const NdimDataOperations combination = 0.75 * t - 1.5 * bv + 0.25 * t;
                switch (evaluator) {
                    case 0: combination.computeTo(t); break;
                    case 1: combination.positivePartTo(t); break;
                    case 2: combination.negativePartTo(t); break;
                    default: combination.LinfProjectTo(t, lv, 0.5); break;
                }
                EXPECT_TRUE(target.paddingIntact());
                results.push_back(target.buffer);
            }
            for (size_t k = 1; k < results.size(); ++k) {
                EXPECT_TRUE(sameBits(results[0], results[k])) << sizes[0] << "x" << sizes[1] << " evaluator "
                                                              << evaluator << " run " << k;
            }
        }
    }
}

// Passes over few vectors (too few to share them out) along dimension 1,
// lying side by side or each contiguous: shared by ranges of output
// positions, in every layout of their outputs that the kernels tell apart,
// at dilations up to beyond the length.
struct FewVectorsCase {
    const char* name;
    int sizes[4];
    bool positionsContiguous;  // outputs with positions at step 1, lanes apart
    int stride;                // of every array's elements (memory left between)
    int taps;
};

const FewVectorsCase kFewVectorsCases[] = {
    {"eight lanes", {8, 32768, 1, 1}, false, 1, 8},
    {"eight lanes, outputs across", {8, 32768, 1, 1}, true, 1, 8},
    {"long filter", {8, 16384, 1, 1}, true, 1, 36},
    {"four lanes", {4, 32768, 1, 1}, false, 1, 4},
    {"sixteen lanes", {16, 8192, 1, 1}, false, 1, 6},
    {"two groups", {8, 8192, 2, 1}, false, 1, 4},
    {"one vector", {1, 65536, 1, 1}, false, 1, 8},
    {"one vector, strided", {1, 32768, 1, 1}, false, 2, 6},
    {"eight vectors, each contiguous", {1, 16384, 8, 1}, false, 1, 4},
};

Region denseRegion(std::vector<double>& memory, const int sizes[4], bool positionsFirst, int stride) {
    Region r;
    r.data = memory.data();
    const int order[4] = {positionsFirst ? 1 : 0, positionsFirst ? 0 : 1, 2, 3};
    int step = stride;
    for (int k : order) {
        r.sizes[k] = sizes[k];
        r.steps[k] = step;
        step *= sizes[k];
    }
    return r;
}

// The analysis pass of a signal along dimension 1, then the synthesis pass
// of a signal pair, at the given dilation and thread count.
std::vector<double> fewVectorPasses(const FewVectorsCase& c, int dilation, int threads) {
    const std::size_t count = countOf(c.sizes) * static_cast<std::size_t>(c.stride);
    const std::vector<double> low = uniformSignal(static_cast<std::size_t>(c.taps), 3);
    const std::vector<double> high = uniformSignal(static_cast<std::size_t>(c.taps), 4);
    const FilterPair filters{low.data(), high.data(), c.taps};
    std::vector<double> in = uniformSignal(count, 5);
    std::vector<double> other = uniformSignal(count, 6);
    std::vector<double> lo(count, -1.0), hi(count, -1.0), out(count, -1.0);

    ThreadPool pool(threadCountFor(threads));
    std::vector<TransformScratch> scratch(static_cast<std::size_t>(pool.size()));
    std::vector<PassScratch> passes;
    for (TransformScratch& s : scratch) {
        s.allocate(c.sizes[1], c.taps, 0);
        passes.push_back(s.passes());
    }
    const PassWorkers workers{passes.data(), pool.size()};
    const ActivePoolScope shared(threads == 1 ? nullptr : &pool);
    const PassWorkersScope sharedPasses(threads == 1 ? nullptr : &workers);
    const bool across = c.positionsContiguous;
    analysisPass(denseRegion(in, c.sizes, false, c.stride), denseRegion(lo, c.sizes, across, c.stride),
                 denseRegion(hi, c.sizes, across, c.stride), 1, filters, dilation, passes[0]);
    synthesisPass(denseRegion(in, c.sizes, false, c.stride), denseRegion(other, c.sizes, false, c.stride),
                  denseRegion(out, c.sizes, across, c.stride), 1, filters, dilation, passes[0]);
    lo.insert(lo.end(), hi.begin(), hi.end());
    lo.insert(lo.end(), out.begin(), out.end());
    return lo;
}

TEST(ThreadIdentity, PassesOverFewVectorsGiveTheBitsOfOneThread) {
    for (const FewVectorsCase& c : kFewVectorsCases) {
        for (int dilation : {1, 16, 5000, 40000}) {
            const std::vector<double> one = fewVectorPasses(c, dilation, 1);
            for (int threads : kThreadCounts) {
                EXPECT_TRUE(sameBits(one, fewVectorPasses(c, dilation, threads)))
                    << c.name << " dilation " << dilation << " threads " << threads;
            }
        }
    }
}

// Solver problems: many slices (shared out by slice), few large slices
// (shared out inside each slice), two wavelet dimensions, and iteration
// counts without iterations.
struct SolverCase {
    SolverShape shape;
    int maxIterations;
    bool nonNegative;
    bool thresholdingOnly;  // too many sources for the inversion's dense mixing
};

const SolverCase kSolverCases[] = {
    {{"rows", 2, {48, 256, 1, 1}, {1}, 3}, 5, false, false},
    {{"columns", 2, {512, 24, 1, 1}, {0}, 3}, 4, true, false},
    {{"image", 2, {128, 128, 1, 1}, {0, 1}, 2}, 4, false, false},
    {{"cube", 3, {32, 32, 12, 1}, {0, 1}, 2}, 3, true, false},
    {{"two long rows", 2, {2, 8192, 1, 1}, {1}, 3}, 3, false, false},
    {{"eight long rows", 2, {8, 16384, 1, 1}, {1}, 2}, 3, true, false},
    {{"eight longer rows", 2, {8, 32768, 1, 1}, {1}, 4}, 2, false, false},
    {{"eight long columns", 2, {16384, 8, 1, 1}, {0}, 2}, 2, false, false},
    {{"one long signal", 2, {1, 70000, 1, 1}, {1}, 3}, 2, true, false},
    {{"one projection", 3, {16, 64, 8, 1}, {1}, 2}, 1, true, false},
    {{"no iteration", 2, {64, 128, 1, 1}, {1}, 2}, 0, false, false},
    {{"many short rows", 2, {4096, 64, 1, 1}, {1}, 2}, 3, false, true},  // a record's parts held by waves
};

Outcome thresholding(const SolverCase& c, int threads) {
    const long long before = allocationsMade();
    SolverSetup setup(c.shape, defaultQmf(), false);
    setup.object().setThreads(threads);
    Values x = patternedValues(setup.directCount(), 3, -2.0, 3.0);
    Values thresholds = patternedValues(setup.waveCount(), 4, 0.0, 0.6);
    Values y(x.size(), -1.0);
    NdimData xv = setup.directView(x);
    NdimData yv = setup.directView(y);
    const NdimData tv = setup.waveView(thresholds);
    ConsoleCapture console;
    EXPECT_EQ(setup.object().analysisThresholding(xv, yv, tv, c.maxIterations), 0);
    return {y, console.take(), allocationsMade() - before};
}

// The inputs of an inversion (and, S as data, of a thresholding) for a
// setup: S0, a well-conditioned A'A, A'Y and thresholds.
struct InversionInputs {
    explicit InversionInputs(SolverSetup& setup)
        : n(setup.numSlices()),
          S(patternedValues(setup.directCount(), 5, -2.0, 3.0)),
          AtA(wellConditionedMatrix(n)),
          AtY(patternedValues(setup.directCount(), 6, -2.0, 4.0)),
          thresholds(patternedValues(setup.waveCount(), 7, 0.0, 0.8)) {}
    NdimData matrixView() {
        const int sizes[2] = {n, n};
        return NdimData(2, sizes, AtA.data(), nullptr);
    }
    int n;
    Values S;
    Values AtA;
    Values AtY;
    Values thresholds;
};

Outcome inversion(const SolverCase& c, int threads) {
    const long long before = allocationsMade();
    SolverSetup setup(c.shape, defaultQmf(), false);
    setup.object().setThreads(threads);
    InversionInputs in(setup);
    NdimData Sv = setup.directView(in.S);
    const NdimData AtAv = in.matrixView();
    const NdimData AtYv = setup.directView(in.AtY);
    const NdimData tv = setup.waveView(in.thresholds);
    ConsoleCapture console;
    EXPECT_EQ(setup.object().analysisInversion(Sv, AtAv, AtYv, tv, c.maxIterations, c.nonNegative), 0);
    return {in.S, console.take(), allocationsMade() - before};
}

TEST(ThreadIdentity, SolversGiveTheBitsOfOneThread) {
    for (const SolverCase& c : kSolverCases) {
        const Outcome oneThresholding = thresholding(c, 1);
        const Outcome oneInversion = c.thresholdingOnly ? Outcome() : inversion(c, 1);
        for (int threads : kThreadCounts) {
            const Outcome many = thresholding(c, threads);
            EXPECT_TRUE(sameBits(oneThresholding.values, many.values)) << c.shape.name << " threads " << threads;
            EXPECT_EQ(oneThresholding.console, many.console) << c.shape.name;
            EXPECT_EQ(oneThresholding.allocations, many.allocations) << c.shape.name << " threads " << threads;
            if (c.thresholdingOnly) continue;
            const Outcome mixed = inversion(c, threads);
            EXPECT_TRUE(sameBits(oneInversion.values, mixed.values)) << c.shape.name << " threads " << threads;
            EXPECT_EQ(oneInversion.console, mixed.console) << c.shape.name;
            EXPECT_EQ(oneInversion.allocations, mixed.allocations) << c.shape.name << " threads " << threads;
        }
    }
}

// The records of both solvers (objective and change after every iteration)
// with their results, console text and counted allocations, at every count:
// the sources' parts of an inversion's record and the slices' parts of a
// thresholding's go to the threads and are added in source or slice order.
struct Recorded {
    Values values;
    std::vector<double> objective;
    std::vector<double> change;
    std::string console;
    long long allocations;
};

Recorded recordedSolve(const SolverCase& c, int threads, bool invert) {
    const long long before = allocationsMade();
    SolverSetup setup(c.shape, defaultQmf(), false);
    setup.object().setThreads(threads);
    InversionInputs in(setup);
    Values& S = in.S;
    Values y(S.size(), -1.0);
    NdimData Sv = setup.directView(S);
    NdimData yv = setup.directView(y);
    const NdimData AtAv = in.matrixView();
    const NdimData AtYv = setup.directView(in.AtY);
    const NdimData tv = setup.waveView(in.thresholds);
    SolverDiagnostics diagnostics;
    ConsoleCapture console;
    const int status = invert ? setup.object().analysisInversion(Sv, AtAv, AtYv, tv, c.maxIterations, c.nonNegative,
                                                                 &diagnostics)
                              : setup.object().analysisThresholding(Sv, yv, tv, c.maxIterations, &diagnostics);
    EXPECT_EQ(status, 0);
    Recorded r{invert ? S : y, {}, {}, console.take(), 0};
    for (int k = 0; k < diagnostics.iterations(); ++k) {
        r.objective.push_back(diagnostics.objective()[k]);
        r.change.push_back(diagnostics.relativeChange()[k]);
    }
    r.allocations = allocationsMade() - before;
    return r;
}

TEST(ThreadIdentity, RecordsOfBothSolversGiveTheBitsOfOneThread) {
    for (const SolverCase& c : kSolverCases) {
        if (c.maxIterations < 1) continue;
        for (bool invert : {true, false}) {
            if (invert && c.thresholdingOnly) continue;
            const Recorded one = recordedSolve(c, 1, invert);
            ASSERT_FALSE(one.objective.empty()) << c.shape.name;
            for (int threads : kThreadCounts) {
                const Recorded many = recordedSolve(c, threads, invert);
                const char* solver = invert ? " inversion" : " thresholding";
                EXPECT_TRUE(sameBits(one.values, many.values)) << c.shape.name << solver << " threads " << threads;
                EXPECT_TRUE(sameBits(one.objective, many.objective)) << c.shape.name << solver << " threads " << threads;
                EXPECT_TRUE(sameBits(one.change, many.change)) << c.shape.name << solver << " threads " << threads;
                EXPECT_EQ(one.console, many.console) << c.shape.name << solver;
                EXPECT_EQ(one.allocations, many.allocations) << c.shape.name << solver << " threads " << threads;
            }
        }
    }
}

}  // namespace
