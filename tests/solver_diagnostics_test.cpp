// The sums of the solvers' records: the inner products of all slices in one
// walk against innerProduct pair by pair, bit for bit, on every layout; the
// NaN that comes out of a sum; the blocked sums against the loop over
// blocks, at every thread count; and the element copy between layouts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "core/ordered_nan.h"
#include "core/thread_pool.h"
#include "solvers/solver_diagnostics.h"
#include "support/strided_arrays.h"

namespace {

std::uint64_t bitsOf(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

// A quiet NaN with its own payload, of either sign.
double nanWithPayload(std::uint64_t payload, bool negative) {
    const std::uint64_t u = (negative ? 0xfff8000000000000ULL : 0x7ff8000000000000ULL) | (payload & 0xffffffffULL);
    double v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

// Values with zeros of both signs, infinities and NaNs of many payloads: a
// NaN meets other NaNs and 0 times an infinity in the sums.
std::vector<double> awkwardValues(int count, std::mt19937_64& random) {
    std::vector<double> values = valuesWithZeros(count, random);
    for (double& v : values) {
        const int pick = uniformInt(random, 0, 30);
        if (pick == 0) v = std::numeric_limits<double>::infinity();
        if (pick == 1) v = -std::numeric_limits<double>::infinity();
        if (pick == 2) v = nanWithPayload(random(), uniformInt(random, 0, 1) == 1);
    }
    return values;
}

TEST(SliceInnerProducts, GiveTheBitsOfInnerProductForEveryPairOnEveryLayout) {
    std::mt19937_64 random(41);
    // {numDims, sizes, listed dimensions}: sources across rows, planes,
    // slices strided in two dimensions, and more slices than one walk takes.
    struct Case {
        int numDims;
        int sizes[4];
        std::vector<int> listed;
    };
    const std::vector<Case> cases = {
        {2, {8, 96, 1, 1}, {1}},      {3, {16, 8, 3, 1}, {0, 1}}, {4, {3, 16, 2, 8}, {1, 3}},
        {2, {37, 24, 1, 1}, {1}},     {3, {5, 40, 7, 1}, {1}},    {2, {1, 64, 1, 1}, {1}},
    };
    for (const Case& c : cases) {
        for (int draw = 0; draw < 4; ++draw) {
            StridedArray a(c.numDims, c.sizes, random, 7.0);
            StridedArray b(c.numDims, c.sizes, random, 7.0);
            a.setDense(awkwardValues(a.count(), random));
            b.setDense(awkwardValues(b.count(), random));
            const NdimData va = a.view();
            const NdimData vb = b.view();
            std::vector<int> listed = c.listed;
            const vectorData<int> dims = vectorData<int>::borrow(static_cast<int>(listed.size()), listed.data(), 1);
            const int n = va.getNumSlices(dims);
            std::vector<double> products(static_cast<std::size_t>(n) * n, 0.0);
            for (int i = 0; i < n; ++i) {
                double linear = 0.0;
                sliceInnerProducts(va, vb, dims, i, products.data(), linear);
                const NdimData si = va.getSlice(dims, i);
                ASSERT_EQ(bitsOf(linear), bitsOf(innerProduct(si, vb.getSlice(dims, i))))
                    << "slice " << i << " of " << n;
                for (int j = i; j < n; ++j) {
                    ASSERT_EQ(bitsOf(products[static_cast<std::size_t>(i + j * n)]),
                              bitsOf(innerProduct(si, va.getSlice(dims, j))))
                        << "slices " << i << ", " << j << " of " << n;
                }
            }
        }
    }
}

// Whatever order a compiler gives the operands of + and *, the NaN of a sum
// is the first one met in the memory order of the first view, the first
// view's where two meet, and an invalid product (0 times an infinity) after
// it does not replace it.
TEST(RecordSums, KeepTheFirstNaNInTheirOrder) {
    const double first = nanWithPayload(0x1234, false);
    const double later = nanWithPayload(0x5678, true);
    const double inf = std::numeric_limits<double>::infinity();
    const int sizes[4] = {6, 1, 1, 1};
    const int steps[4] = {1, 6, 6, 6};
    std::vector<double> u = {1.0, first, 2.0, 0.0, later, 3.0};
    std::vector<double> v = {2.0, later, first, inf, 1.0, first};
    const NdimData a = NdimData::borrow(u.data(), 1, sizes, steps);
    const NdimData b = NdimData::borrow(v.data(), 1, sizes, steps);
    EXPECT_EQ(bitsOf(innerProduct(a, b)), bitsOf(first));
    EXPECT_EQ(bitsOf(innerProduct(b, a)), bitsOf(later));
    EXPECT_EQ(bitsOf(sumOfSquares(a)), bitsOf(first));
    EXPECT_EQ(bitsOf(sumOfSquaredDifferences(b, a)), bitsOf(later));
    // weights NaN: the first non-zero value's weight; 0 times an infinite
    // weight adds nothing.
    std::vector<double> weights = {inf, later, first, 1.0, 1.0, 1.0};
    std::vector<double> values = {0.0, 0.5, 0.5, 1.0, 1.0, 1.0};
    const NdimData w = NdimData::borrow(weights.data(), 1, sizes, steps);
    const NdimData x = NdimData::borrow(values.data(), 1, sizes, steps);
    EXPECT_EQ(bitsOf(weightedAbsoluteSum(x, w)), bitsOf(later));
}

// The elements of each array in the memory order of the first's layout.
std::vector<std::vector<double>> inMemoryOrder(const std::vector<StridedArray*>& arrays) {
    const StridedArray& first = *arrays[0];
    std::vector<std::vector<double>> dense;
    for (const StridedArray* a : arrays) dense.push_back(a->dense());
    std::vector<int> index(dense[0].size());
    for (size_t i = 0; i < index.size(); ++i) index[i] = static_cast<int>(i);
    const auto offset = [&](int i) {
        long long o = 0;
        for (int k = 0; k < 4; ++k) {
            o += static_cast<long long>(i % first.sizes[k]) * first.steps[k];
            i /= first.sizes[k];
        }
        return o;
    };
    std::sort(index.begin(), index.end(), [&](int a, int b) { return offset(a) < offset(b); });
    std::vector<std::vector<double>> ordered(dense.size());
    for (size_t v = 0; v < dense.size(); ++v) {
        for (int i : index) ordered[v].push_back(dense[v][static_cast<size_t>(i)]);
    }
    return ordered;
}

// The loop over blocks: each block of SUM_BLOCK_ELEMENTS from +0.0 in the
// given order, term by term (none for a skipped element), then the blocks'
// sums in order.
template <class Term>
double blockLoop(size_t count, Term term) {
    const size_t block = static_cast<size_t>(SUM_BLOCK_ELEMENTS);
    double total = 0.0;
    for (size_t first = 0; first < count; first += block) {
        double sum = 0.0;
        for (size_t i = first; i < std::min(count, first + block); ++i) term(sum, i);
        total = orderedSum(total, sum);
    }
    return total;
}

TEST(BlockedSums, GiveTheLoopOverBlocksOnEveryLayoutAtEveryThreadCount) {
    std::mt19937_64 random(47);
    // Fewer elements than a block, several blocks and a part, runs longer
    // and shorter than a block, a first dimension of one element, enough
    // blocks for the threads.
    const int shapes[][4] = {{5, 7, 3, 1},     {37, 300, 1, 1}, {9000, 2, 1, 1},
                             {1, 12289, 1, 1}, {16, 16, 8, 6},  {64, 50, 3, 15}};
    ThreadPool pool(7);
    for (const auto& sizes : shapes) {
        for (int draw = 0; draw < 3; ++draw) {
            StridedArray values(4, sizes, random, 7.0);
            StridedArray weights(4, sizes, random, 7.0);
            StridedArray other(4, sizes, random, 7.0);
            // Finite values with zeros, whose sums show every term, then
            // infinities and NaNs (a NaN in a block decides its sum).
            const auto draws = [&](int count) {
                return draw < 2 ? valuesWithZeros(count, random) : awkwardValues(count, random);
            };
            values.setDense(draws(values.count()));
            std::vector<double> w = draws(weights.count());
            for (double& x : w) x = std::fabs(x);
            weights.setDense(w);
            other.setDense(draws(other.count()));
            const std::vector<std::vector<double>> o = inMemoryOrder({&values, &weights, &other});
            const double weighted = blockLoop(o[0].size(), [&](double& sum, size_t i) {
                if (o[0][i] != 0.0) sum = orderedSum(sum, orderedProduct(o[1][i], std::fabs(o[0][i])));
            });
            const auto square = [](double d) { return orderedProduct(d, d); };
            const auto differences = [&](size_t from) {
                return blockLoop(o[0].size(),
                                 [&](double& sum, size_t i) { sum = orderedSum(sum, square(o[0][i] - o[from][i])); });
            };
            const double fromInput = differences(1);
            const double change = differences(2);
            const double norm =
                blockLoop(o[0].size(), [&](double& sum, size_t i) { sum = orderedSum(sum, square(o[0][i])); });
            std::vector<double> partials(static_cast<size_t>(3 * sumBlocks(values.count())));
            for (int threads : {1, 3, 7}) {
                const ActivePoolScope scope(threads == 1 ? nullptr : &pool, threads);
                SCOPED_TRACE(testing::Message() << "extents " << sizes[0] << "x" << sizes[1] << "x" << sizes[2] << "x"
                                                << sizes[3] << ", draw " << draw << ", threads " << threads);
                EXPECT_EQ(bitsOf(blockedWeightedAbsoluteSum(values.view(), weights.view(), partials.data())),
                          bitsOf(weighted));
                const IterateSums sums =
                    blockedIterateSums(values.view(), weights.view(), other.view(), partials.data());
                EXPECT_EQ(bitsOf(sums.fromInput), bitsOf(fromInput));
                EXPECT_EQ(bitsOf(sums.change), bitsOf(change));
                EXPECT_EQ(bitsOf(sums.norm), bitsOf(norm));
            }
        }
    }
}

TEST(CopyElements, KeepsEveryBitAcrossLayouts) {
    std::mt19937_64 random(43);
    const int sizes[4] = {5, 4, 3, 2};
    for (int draw = 0; draw < 6; ++draw) {
        StridedArray from(4, sizes, random, 7.0);
        StridedArray to(4, sizes, random, -9.0);
        const std::vector<double> values = awkwardValues(from.count(), random);
        from.setDense(values);
        NdimData target = to.view();
        copyElements(from.view(), target);
        const std::vector<double> copied = to.dense();
        ASSERT_EQ(std::memcmp(copied.data(), values.data(), sizeof(double) * values.size()), 0) << "draw " << draw;
        EXPECT_TRUE(to.paddingIntact());
    }
}

}  // namespace
