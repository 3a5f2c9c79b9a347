// Which path a transform takes: the fast one where it serves, the plain
// loops when the object is told to keep to them or when its scratch could
// not be had, with the same bits and no message either way.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/allocation.h"
#include "support/console_capture.h"
#include "support/solver_reference.h"
#include "support/wavelet_setup.h"

namespace {

// How the object is set up before sizing.
enum class Preparation { Default, PlainOnly, NoScratch };
const Preparation kPlainPreparations[] = {Preparation::PlainOnly, Preparation::NoScratch};

struct ResetOptional {
    ~ResetOptional() { failOptionalAllocations(false); }
};

bool sameBits(const Values& a, const Values& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Sizes the object as the entries do, the scratch failing with NoScratch.
int sizeAs(Preparation setup, Vantel& v, const NdimData& data, int direction, bool allocateAll) {
    ResetOptional reset;
    if (setup == Preparation::PlainOnly) v.usePlainPathOnly(true);
    failOptionalAllocations(setup == Preparation::NoScratch);
    return v.setSizes(data, direction, allocateAll);
}

struct TransformCase {
    const char* what;
    std::vector<int> dims;
    int numDims;
    int sizes[4];
    unsigned fastPath;
};

const TransformCase kTransformCases[] = {
    {"rows, grouped along the columns", {1}, 2, {6, 32, 1, 1}, FAST_GROUP_1D},
    {"columns, grouped along the third dimension", {0}, 3, {16, 1, 5, 1}, FAST_GROUP_1D},
    {"a single row", {1}, 2, {1, 64, 1, 1}, FAST_GROUP_1D},
    {"planes", {0, 1}, 3, {16, 8, 3, 1}, FAST_SLICE_2D},
    {"planes, the list against dimension order", {2, 0}, 3, {8, 2, 16, 1}, FAST_SLICE_2D},
};

// The driver forward, then backward from the coefficients, with the paths
// each direction took.
struct DriverRun {
    Values wx;
    Values x;
    unsigned forwardPaths;
    unsigned backwardPaths;
    std::string console;
};

DriverRun runDriver(const std::vector<int>& dims, int numDims, const int sizes[4], int L, Preparation setup,
                    int threads = 1) {
    const std::vector<double> qmf = {0.48, 0.84, 0.22, -0.13, 0.05, 0.02};
    DriverRun run;
    ConsoleCapture console;
    Values x = patternedValues(static_cast<int>(countOf(sizes)), 11u, -1.0, 1.0);
    NdimData xView = denseView(x, numDims, sizes);
    auto forward = makeVantel(dims, qmf, L, false);
    forward->setThreads(threads);
    EXPECT_EQ(sizeAs(setup, *forward, xView, 1, false), 0);
    run.wx.assign(countOf(forward->wxSize), 0.0);
    NdimData wxView = denseView(run.wx, numDims, forward->wxSize);
    EXPECT_EQ(forward->wavelets(xView, wxView, 1), 0);
    run.forwardPaths = forward->pathsTaken();

    auto backward = makeVantel(dims, qmf, L, false);
    backward->setThreads(threads);
    EXPECT_EQ(sizeAs(setup, *backward, wxView, -1, false), 0);
    run.x.assign(x.size(), 0.0);
    NdimData backView = denseView(run.x, numDims, sizes);
    EXPECT_EQ(backward->wavelets(backView, wxView, -1), 0);
    run.backwardPaths = backward->pathsTaken();
    run.console = console.take();
    return run;
}

DriverRun runDriver(const TransformCase& c, Preparation setup) {
    return runDriver(c.dims, c.numDims, c.sizes, 2, setup);
}

TEST(TransformPaths, ThePlainPathGivesTheFastPathsBits) {
    for (const TransformCase& c : kTransformCases) {
        SCOPED_TRACE(c.what);
        const DriverRun fast = runDriver(c, Preparation::Default);
        EXPECT_EQ(fast.forwardPaths, c.fastPath);
        EXPECT_EQ(fast.backwardPaths, c.fastPath);
        for (Preparation setup : kPlainPreparations) {
            SCOPED_TRACE(setup == Preparation::PlainOnly ? "plain path asked for" : "no scratch");
            const DriverRun plain = runDriver(c, setup);
            EXPECT_EQ(plain.forwardPaths, PLAIN_SLICE);
            EXPECT_EQ(plain.backwardPaths, PLAIN_SLICE);
            EXPECT_TRUE(sameBits(plain.wx, fast.wx));
            EXPECT_TRUE(sameBits(plain.x, fast.x));
            EXPECT_EQ(plain.console, "");
        }
    }
}

// Two-dimensional slices whose finer scales go by stripes: wide enough along
// the second dimension for the taps' reach (6 taps: 5, 10, 20 at scales 1 to
// 3). Stripes of columns (positions along the second dimension) serve
// wavelet buffers with step 1 along the first dimension (backward, x too),
// stripes of rows those with step 1 along the second; after whole passes,
// only an even number of scales go by stripes backward.
struct StripeCase {
    const char* what;
    std::vector<int> dims;
    int numDims;
    int sizes[4];
    int L;
    bool forwardStriped;
    bool backwardStriped;
};

const StripeCase kStripeCases[] = {
    {"every scale, a short last stripe", {0, 1}, 2, {24, 100, 1, 1}, 2, true, true},
    {"two of three scales: the coarsest by whole passes first", {0, 1}, 2, {16, 96, 1, 1}, 3, true, true},
    {"one of two scales: backward by whole passes", {0, 1}, 2, {16, 80, 1, 1}, 2, true, false},
    {"rows too short for stripes of rows", {1, 0}, 2, {100, 24, 1, 1}, 2, false, false},
    {"stripes of rows, a short last stripe", {1, 0}, 2, {40, 100, 1, 1}, 2, true, true},
    {"stripes of rows, two of three scales", {1, 0}, 2, {32, 96, 1, 1}, 3, true, true},
    {"planes of a cube", {0, 1}, 3, {12, 90, 3, 1}, 1, true, true},
};

DriverRun runStripes(const StripeCase& c, Preparation setup) {
    return runDriver(c.dims, c.numDims, c.sizes, c.L, setup);
}

TEST(TransformPaths, ScalesByStripesGiveThePlainPathsBits) {
    for (const StripeCase& c : kStripeCases) {
        SCOPED_TRACE(c.what);
        const DriverRun fast = runStripes(c, Preparation::Default);
        EXPECT_EQ(fast.forwardPaths, FAST_SLICE_2D | (c.forwardStriped ? STRIPED_SCALES_2D : 0u));
        EXPECT_EQ(fast.backwardPaths, FAST_SLICE_2D | (c.backwardStriped ? STRIPED_SCALES_2D : 0u));
        const DriverRun plain = runStripes(c, Preparation::PlainOnly);
        EXPECT_EQ(plain.forwardPaths, PLAIN_SLICE);
        EXPECT_TRUE(sameBits(plain.wx, fast.wx));
        EXPECT_TRUE(sameBits(plain.x, fast.x));
        EXPECT_EQ(fast.console, "");
    }
}

// One long vector, its scales by blocks of 2048 positions where the taps'
// reach over all scales (6 taps: 5 times 2^L - 1) is at most a quarter of
// it; the first and last blocks read around the wrap. With threads, parts
// of neighbouring blocks are shared out (at least 16384 positions each):
// the single slice is then transformed as a slice, not as a group.
struct BlockCase {
    const char* what;
    int numDims;
    int sizes[4];
    std::vector<int> dims;
    int L;
    int threads;
    unsigned paths;
};

const unsigned kGroupByBlocks = FAST_GROUP_1D | VECTOR_BLOCKS_1D;

const BlockCase kBlockCases[] = {
    {"a row, a short last block", 2, {1, 5000, 1, 1}, {1}, 2, 1, kGroupByBlocks},
    {"a column of two blocks", 2, {4096, 1, 1, 1}, {0}, 1, 1, kGroupByBlocks},
    {"taps reaching a quarter of the column", 2, {5120, 1, 1, 1}, {0}, 8, 1, kGroupByBlocks},
    {"taps reaching beyond a quarter", 2, {5120, 1, 1, 1}, {0}, 9, 1, FAST_GROUP_1D},
    {"too short for blocks", 2, {1, 4092, 1, 1}, {1}, 2, 1, FAST_GROUP_1D},
    {"along the third dimension", 3, {1, 1, 6000, 1}, {2}, 3, 1, kGroupByBlocks},
    {"a long row shared by three threads", 2, {1, 69632, 1, 1}, {1}, 4, 3, FAST_SLICE_1D | VECTOR_BLOCKS_1D},
};

TEST(TransformPaths, ScalesByBlocksGiveThePlainPathsBits) {
    for (const BlockCase& c : kBlockCases) {
        SCOPED_TRACE(c.what);
        const DriverRun fast = runDriver(c.dims, c.numDims, c.sizes, c.L, Preparation::Default, c.threads);
        EXPECT_EQ(fast.forwardPaths, c.paths);
        EXPECT_EQ(fast.backwardPaths, c.paths);
        const DriverRun plain = runDriver(c.dims, c.numDims, c.sizes, c.L, Preparation::PlainOnly);
        EXPECT_EQ(plain.forwardPaths, PLAIN_SLICE);
        EXPECT_TRUE(sameBits(plain.wx, fast.wx));
        EXPECT_TRUE(sameBits(plain.x, fast.x));
        EXPECT_EQ(fast.console, "");
    }
}

// Both solvers, whose slices go through transformSlice or transformGroup.
struct SolverRun {
    Values thresholded;
    Values inverted;
    unsigned paths;
};

SolverRun runSolvers(const SolverShape& shape, Preparation setup) {
    const Values qmf = {0.3, 0.5, 0.25, -0.1};
    SolverSetup sized(shape, qmf, false);
    auto v = makeVantel(shape.dims, qmf, shape.L, false);
    Values x = patternedValues(sized.directCount(), 3u, -1.0, 1.0);
    NdimData xView = sized.directView(x);
    EXPECT_EQ(sizeAs(setup, *v, xView, 1, true), 0);
    Values thresholds = patternedValues(sized.waveCount(), 4u, 0.0, 0.3);
    const NdimData tView = sized.waveView(thresholds);
    SolverRun run;
    run.thresholded.assign(x.size(), 0.0);
    NdimData yView = sized.directView(run.thresholded);
    EXPECT_EQ(v->analysisThresholding(xView, yView, tView, 4), 0);

    const int n = v->numSlices;
    Values AtA = patternedValues(n * n, 5u, -0.1, 0.1);
    for (int i = 0; i < n; ++i) AtA[static_cast<size_t>(i * (n + 1))] += 1.0;
    const int matrixSizes[2] = {n, n};
    Values AtY = patternedValues(sized.directCount(), 6u, -1.0, 1.0);
    run.inverted = patternedValues(sized.directCount(), 7u, -1.0, 1.0);
    NdimData sView = sized.directView(run.inverted);
    EXPECT_EQ(v->analysisInversion(sView, denseView(AtA, 2, matrixSizes), sized.directView(AtY), tView, 4, true), 0);
    run.paths = v->pathsTaken();
    return run;
}

// A plane wide enough for stripes of rows in the solvers' wavelet buffer
// (laid out along the second dimension).
TEST(TransformPaths, TheSolversTakeStripesWithThePlainPathsBits) {
    const SolverShape shape = {"WidePlane2d", 2, {80, 72, 1, 1}, {0, 1}, 2};
    const SolverRun fast = runSolvers(shape, Preparation::Default);
    EXPECT_EQ(fast.paths, FAST_SLICE_2D | STRIPED_SCALES_2D);
    const SolverRun plain = runSolvers(shape, Preparation::PlainOnly);
    EXPECT_EQ(plain.paths, PLAIN_SLICE);
    EXPECT_TRUE(sameBits(plain.thresholded, fast.thresholded));
    EXPECT_TRUE(sameBits(plain.inverted, fast.inverted));
}

// A signal long enough for its scales to go by blocks in the solvers.
TEST(TransformPaths, TheSolversTakeBlocksWithThePlainPathsBits) {
    const SolverShape shape = {"LongSignal2d", 2, {1, 6144, 1, 1}, {1}, 2};
    const SolverRun fast = runSolvers(shape, Preparation::Default);
    EXPECT_NE(fast.paths & VECTOR_BLOCKS_1D, 0u);
    const SolverRun plain = runSolvers(shape, Preparation::PlainOnly);
    EXPECT_EQ(plain.paths, PLAIN_SLICE);
    EXPECT_TRUE(sameBits(plain.thresholded, fast.thresholded));
    EXPECT_TRUE(sameBits(plain.inverted, fast.inverted));
}

TEST(TransformPaths, TheSolversGiveTheSameBitsOnThePlainPath) {
    for (const SolverShape& shape : solverShapes()) {
        SCOPED_TRACE(shape.name);
        const SolverRun fast = runSolvers(shape, Preparation::Default);
        EXPECT_NE(fast.paths, 0u);
        EXPECT_EQ(fast.paths & PLAIN_SLICE, 0u);
        for (Preparation setup : kPlainPreparations) {
            SCOPED_TRACE(setup == Preparation::PlainOnly ? "plain path asked for" : "no scratch");
            ConsoleCapture console;
            const SolverRun plain = runSolvers(shape, setup);
            EXPECT_EQ(plain.paths, PLAIN_SLICE);
            EXPECT_TRUE(sameBits(plain.thresholded, fast.thresholded));
            EXPECT_TRUE(sameBits(plain.inverted, fast.inverted));
            EXPECT_EQ(console.take(), "");
        }
    }
}

}  // namespace
