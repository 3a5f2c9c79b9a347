// The sums of the solvers' records: the inner products of all slices in one
// walk against innerProduct pair by pair, bit for bit, on every layout; the
// NaN that comes out of a sum; and the element copy between layouts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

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
