// The thresholding solver's single sweep (projection of the dual iterate,
// then the next extrapolated point) against the two evaluations it stands
// for, on the straightforward evaluators, bit for bit; the layout copy of the
// thresholds; and the views the sweep leaves to the evaluators.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/ndim_data_operations.h"
#include "core/thread_pool.h"
#include "straightforward_engine.h"
#include "support/strided_arrays.h"
#include "solvers/dual_step.h"

namespace {

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
}

// Values with zeros of both signs, and infinities and NaN when asked. Where
// two NaNs meet in a sum, which of them comes out is the compiler's choice of
// operand order, in the plain loops as well; so NaN (also as 0 times an
// infinity) is given to one operand of each sum only.
std::vector<double> awkwardValues(int count, std::mt19937_64& random, bool withNaN, bool withInfinity) {
    std::vector<double> values = valuesWithZeros(count, random);
    for (double& v : values) {
        const int pick = uniformInt(random, 0, 40);
        if (withInfinity && pick == 0) v = std::numeric_limits<double>::infinity();
        if (withInfinity && pick == 1) v = -std::numeric_limits<double>::infinity();
        if (withNaN && pick == 2) v = std::numeric_limits<double>::quiet_NaN();
        if (withNaN && pick == 3) v = -std::numeric_limits<double>::quiet_NaN();
    }
    return values;
}

// A contiguous 4-dimension buffer of the given sizes with the listed
// dimensions packed in the given order (the last one with step 1).
struct PackedBuffer {
    std::vector<double> values;
    int sizes[4];
    int steps[4];

    PackedBuffer(const int extents[4], const std::vector<int>& order, const std::vector<double>& from) {
        for (int k = 0; k < 4; ++k) {
            sizes[k] = extents[k];
            steps[k] = 1;
        }
        int step = 1;
        for (int j = static_cast<int>(order.size()) - 1; j >= 0; --j) {
            steps[order[j]] = step;
            step *= sizes[order[j]];
        }
        values = from;
    }
    NdimData view() { return NdimData::borrow(values.data(), 4, sizes, steps); }
};

struct Form {
    bool fromPoint;
    bool extrapolate;
    bool nextIsPoint;
};

}  // namespace

TEST(DualStep, OneSweepGivesTheBitsOfTheProjectionAndTheExtrapolation) {
    std::mt19937_64 random(4242);
    const Form forms[] = {{false, false, false}, {false, true, false}, {true, false, false},
                          {true, true, true},   {true, true, false}};
    for (int i = 0; i < 80; ++i) {
        // One or two dimensions of more than one element, in either order.
        int extents[4] = {1, 1, 1, 1};
        const int first = uniformInt(random, 0, 3);
        int second = uniformInt(random, 0, 3);
        extents[first] = uniformInt(random, 1, 150);
        const bool two = second != first && uniformInt(random, 0, 3) != 0;
        if (two) extents[second] = uniformInt(random, 2, 90);
        std::vector<int> order = {first};
        if (two) order.insert(uniformInt(random, 0, 1) == 0 ? order.begin() : order.end(), second);
        const int count = extents[0] * extents[1] * extents[2] * extents[3];
        const Form form = forms[i % 5];
        SCOPED_TRACE(testing::Message() << "extents " << extents[0] << "x" << extents[1] << "x" << extents[2] << "x"
                                        << extents[3] << " form " << i % 5 << " case " << i << " ordered "
                                        << ((i / 8) % 2 == 0));

        // Thresholds in a random layout, or (every other case with two
        // dimensions) packed in the reverse order of the other views, across
        // their rows: the layout the solver meets.
        std::vector<double> bounds = valuesWithZeros(count, random);
        for (double& b : bounds) b = uniformInt(random, 0, 9) == 0 ? -0.1 * b : 0.5 * std::fabs(b);
        bounds[0] = std::numeric_limits<double>::quiet_NaN();
        StridedArray thresholds(4, extents, random, -333.0);
        thresholds.setDense(bounds);
        const bool across = two && i % 2 == 0;
        PackedBuffer acrossThresholds(extents, std::vector<int>(order.rbegin(), order.rend()),
                                      std::vector<double>(count));
        if (across) {
            // Dense values into the reversed packing.
            StridedArray dense(4, extents, 0.0);
            dense.setDense(bounds);
            NdimData from = dense.view();
            NdimData to = acrossThresholds.view();
            straightforwardComputeTo(1.0 * from, to);
        }
        const NdimData ts = across ? acrossThresholds.view() : thresholds.view();
        // The gathering tile: none, too short for a block, a block of a
        // drawn number of rows, or the length the object holds.
        const int rowLength = extents[order.back()];
        const std::size_t stride = static_cast<std::size_t>(rowLength) + 8;
        const std::size_t tileLengths[4] = {0, stride * uniformInt(random, 1, 7),
                                            stride * uniformInt(random, 8, 40) + uniformInt(random, 0, 7),
                                            dualStepTileLength(rowLength)};
        // The tile is handed over with a guard past its end; it starts
        // with a value no threshold has.
        const std::size_t tileLength = tileLengths[(i / 2) % 4];
        const std::size_t guard = 64;
        const double unused = 1.0e300;
        std::vector<double> tile(tileLength + guard, unused);

        // NaN in the point only, or in the dual when there is no point; the
        // prior finite.
        PackedBuffer dual(extents, order, awkwardValues(count, random, !form.fromPoint, true));
        PackedBuffer point(extents, order, awkwardValues(count, random, true, true));
        PackedBuffer prior(extents, order, awkwardValues(count, random, false, false));
        PackedBuffer next(extents, order, awkwardValues(count, random, true, true));
        PackedBuffer dualPlain = dual;
        PackedBuffer pointPlain = point;
        PackedBuffer nextPlain = next;
        const double e0 = 1.0 + 0.25 * uniformInt(random, 0, 3);
        const double e1 = 1.0 - e0;

        NdimData d = dual.view();
        NdimData p = point.view();
        NdimData q = prior.view();
        NdimData n = next.view();
        NdimData* nextView = form.nextIsPoint ? &p : &n;
        DualStep step = {&d,  form.fromPoint ? &p : nullptr, 1.0, form.fromPoint ? -1.0 : 1.0, &ts, 1.0,
                         form.extrapolate ? nextView : nullptr, form.extrapolate ? &q : nullptr, e0, e1,
                         tileLength == 0 ? nullptr : tile.data(), tileLength};
        // Plain sums serve views where no two NaN of other bits meet, as
        // here: every NaN is in one operand, or formed by Inf - Inf.
        step.orderedNaN = (i / 8) % 2 == 0;
        ASSERT_TRUE(runDualStep(step));

        NdimData dp = dualPlain.view();
        NdimData pp = pointPlain.view();
        NdimData np = nextPlain.view();
        if (form.fromPoint) {
            straightforwardLinfProjectTo(1.0 * pp - 1.0 * dp, dp, ts, 1.0);
        } else {
            straightforwardLinfProjectTo(1.0 * dp, dp, ts, 1.0);
        }
        if (form.extrapolate) straightforwardComputeTo(e0 * dp + e1 * q, form.nextIsPoint ? pp : np);

        EXPECT_TRUE(sameBits(dual.values, dualPlain.values));
        EXPECT_TRUE(sameBits(point.values, pointPlain.values));
        EXPECT_TRUE(sameBits(next.values, nextPlain.values));
        EXPECT_TRUE(thresholds.paddingIntact());
        // Blocks of at least 8 whole rows are gathered in the tile, and
        // nothing past its length is touched; a shorter tile is not used.
        const bool blocks = tileLength / stride >= 8;
        const bool touched = std::count(tile.begin(), tile.begin() + tileLength, unused) !=
                             static_cast<std::ptrdiff_t>(tileLength);
        if (across && extents[first] > 1 && blocks) {
            EXPECT_TRUE(touched);
        }
        if (!blocks) {
            EXPECT_FALSE(touched);
        }
        EXPECT_EQ(std::count(tile.begin() + tileLength, tile.end(), unused), static_cast<std::ptrdiff_t>(guard));
    }
}

// Element (i0, i1, i2, i3) of a view, as bits.
std::uint64_t bitsAt(const NdimData& v, const int at[4]) {
    std::uint64_t bits;
    const double* element = v.data + at[0] * v.steps[0] + at[1] * v.steps[1] + at[2] * v.steps[2] + at[3] * v.steps[3];
    std::memcpy(&bits, element, sizeof bits);
    return bits;
}

TEST(DualStep, TheThresholdsCopyKeepsEveryBitInTheLayoutOfTheDual) {
    std::mt19937_64 random(77);
    ThreadPool pool(4);
    for (int i = 0; i < 48; ++i) {
        int extents[4] = {1, 1, 1, 1};
        const int first = uniformInt(random, 0, 3);
        const int second = (first + uniformInt(random, 1, 3)) % 4;
        extents[first] = uniformInt(random, 1, 70);
        extents[second] = uniformInt(random, 2, 300);
        const std::vector<int> order = i % 2 == 0 ? std::vector<int>{first, second} : std::vector<int>{second, first};
        const int count = extents[0] * extents[1] * extents[2] * extents[3];
        // Thresholds across the rows (packed in the reverse order), or in a
        // random layout; NaN of both signs and a payload, both zeros.
        std::vector<double> bounds = valuesWithZeros(count, random);
        std::uint64_t payload = 0x7ff4000000000abcULL;
        for (int k = 0; k < count; k += 7) std::memcpy(&bounds[static_cast<std::size_t>(k)], &payload, sizeof payload);
        if (count > 3) bounds[3] = -std::numeric_limits<double>::quiet_NaN();
        PackedBuffer acrossThresholds(extents, std::vector<int>(order.rbegin(), order.rend()), bounds);
        StridedArray strided(4, extents, random, -333.0);
        strided.setDense(bounds);
        const NdimData ts = i % 4 < 2 ? acrossThresholds.view() : strided.view();
        PackedBuffer laid(extents, order, std::vector<double>(count, 1.0e300));
        NdimData l = laid.view();
        int blocks[4] = {0, 0, 0, 0};
        // On one thread, or in parts on a pool (owned, block by block).
        const int threads = 1 + i % 3 * 2;
        const ActivePoolScope scope(threads == 1 ? nullptr : &pool, threads, i % 6 >= 3);
        if (i % 6 >= 3) blocks[order.front()] = extents[order.front()] % 2 == 0 ? 2 : 1;
        SCOPED_TRACE(testing::Message() << "case " << i << " threads " << threads);
        ASSERT_TRUE(copyThresholdsForSteps(l, ts, blocks));
        int at[4];
        for (at[3] = 0; at[3] < extents[3]; ++at[3])
            for (at[2] = 0; at[2] < extents[2]; ++at[2])
                for (at[1] = 0; at[1] < extents[1]; ++at[1])
                    for (at[0] = 0; at[0] < extents[0]; ++at[0]) ASSERT_EQ(bitsAt(l, at), bitsAt(ts, at));
        EXPECT_TRUE(strided.paddingIntact());
    }
    // Three dimensions of more than one element are no step's shape.
    std::vector<double> values(24, 0.5);
    std::vector<double> limits(24, 0.25);
    const int sizes[4] = {2, 3, 4, 1};
    const int steps[4] = {1, 2, 6, 24};
    NdimData v = NdimData::borrow(values.data(), 4, sizes, steps);
    const NdimData t = NdimData::borrow(limits.data(), 4, sizes, steps);
    const int none[4] = {0, 0, 0, 0};
    EXPECT_FALSE(copyThresholdsForSteps(v, t, none));
    EXPECT_EQ(values, std::vector<double>(24, 0.5));
}

TEST(DualStep, ViewsOutsideItsShapeAreLeftToTheEvaluatorsUntouched) {
    const int flat[4] = {6, 5, 1, 1};
    const int cube[4] = {3, 4, 5, 1};
    std::vector<double> values(60, 0.5);
    std::vector<double> limits(60, 0.25);
    const int flatSteps[4] = {5, 1, 30, 30};
    const int cubeSteps[4] = {20, 5, 1, 60};
    const int gapSteps[4] = {6, 1, 30, 30};  // rows apart by more than their length
    NdimData threeDims = NdimData::borrow(values.data(), 4, cube, cubeSteps);
    NdimData cubeLimits = NdimData::borrow(limits.data(), 4, cube, cubeSteps);
    NdimData gaps = NdimData::borrow(values.data(), 4, flat, gapSteps);
    std::vector<double> other(60, 0.5);
    NdimData packed = NdimData::borrow(values.data(), 4, flat, flatSteps);
    NdimData shifted = NdimData::borrow(values.data() + 1, 4, flat, flatSteps);
    NdimData otherView = NdimData::borrow(other.data(), 4, flat, flatSteps);
    NdimData flatLimits = NdimData::borrow(limits.data(), 4, flat, flatSteps);
    NdimData limitsOnValues = NdimData::borrow(values.data(), 4, flat, flatSteps);
    const int smaller[4] = {6, 4, 1, 1};
    NdimData smallerLimits = NdimData::borrow(limits.data(), 4, smaller, flatSteps);

    struct Refused {
        const char* what;
        DualStep step;
    };
    const Refused refused[] = {
        {"three dimensions", {&threeDims, nullptr, 1.0, 1.0, &cubeLimits, 1.0, nullptr, nullptr, 0.0, 0.0, nullptr, 0}},
        {"rows with gaps", {&gaps, nullptr, 1.0, 1.0, &flatLimits, 1.0, nullptr, nullptr, 0.0, 0.0, nullptr, 0}},
        {"thresholds of other sizes", {&packed, nullptr, 1.0, 1.0, &smallerLimits, 1.0, nullptr, nullptr, 0.0, 0.0, nullptr, 0}},
        {"thresholds on the dual", {&packed, nullptr, 1.0, 1.0, &limitsOnValues, 1.0, nullptr, nullptr, 0.0, 0.0, nullptr, 0}},
        {"a point shifted over the dual", {&packed, &shifted, 1.0, -1.0, &flatLimits, 1.0, nullptr, nullptr, 0.0, 0.0, nullptr, 0}},
        {"an extrapolation without prior", {&packed, &otherView, 1.0, -1.0, &flatLimits, 1.0, &otherView, nullptr, 1.0, 0.0, nullptr, 0}},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_FALSE(runDualStep(r.step));
        EXPECT_EQ(values, std::vector<double>(60, 0.5));
        EXPECT_EQ(other, std::vector<double>(60, 0.5));
    }
}

TEST(DualStep, TheGatheringTileTakesWholeRowsAndAtMostEightMegabytes) {
    const struct {
        int rowLength;
        std::size_t length;
    } cases[] = {
        {0, 0},
        {1, 32u * 9u},
        {1024, 32u * 1032u},
        {32760, 32u * 32768u},             // 32 rows exactly fill 8 MB
        {32761, 8u * 32769u},              // one more element: blocks of 8 rows
        {131064, 8u * 131072u},            // 8 rows exactly fill 8 MB
        {131065, 0},                       // too long for 8 rows
        {(1 << 27), 0},                    // 32 such rows would wrap a 32-bit size
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rowLength);
        EXPECT_EQ(dualStepTileLength(c.rowLength), c.length);
    }
}
