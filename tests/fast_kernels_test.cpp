// The fast transform paths against the straightforward loops, bit for bit:
// the plain reference transforms for whole arrays and slices, and the plain
// filter pairs for single passes. Cases are drawn at random (seeded) over
// shapes, memory layouts, filter lengths 2 to 20, scales, both directions,
// one and two dimensions, slices shorter than the filter and dilations
// larger than the slice; every case under every instruction-set variant of
// the kernels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/kernel_variants.h"
#include "support/reference_wavelets.h"
#include "support/strided_arrays.h"
#include "support/wavelet_setup.h"
#include "core/region.h"
#include "wavelets/dilated_convolution.h"
#include "fast_transform/fast_transforms.h"
#include "fast_transform/filter_passes.h"
#include "fast_transform/transform_scratch.h"

namespace {

const double kFill = -777.0;

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// A filter of m taps; some taps are zero, so the detail filters hold -0.0.
std::vector<double> randomFilter(int m, std::mt19937_64& random) { return valuesWithZeros(m, random); }

struct TransformCase {
    int numDims;
    int sizes[4];  // direct domain, 1 beyond numDims
    std::vector<int> dims;
    int L;
    std::vector<double> qmf;
    bool isometric;

    std::string describe() const {
        std::ostringstream out;
        out << "sizes " << sizes[0] << "x" << sizes[1] << "x" << sizes[2] << "x" << sizes[3] << " dims";
        for (int d : dims) out << " " << d;
        out << " L " << L << " taps " << qmf.size() << (isometric ? " isometric" : "");
        return out.str();
    }
};

// Listed extents are multiples of 2^L, the others small; at most a few
// thousand entries in all.
TransformCase randomCase(std::mt19937_64& random, int listed) {
    TransformCase c;
    const RandomLayout layout = randomLayout(random, listed, listed == 1 ? 4 : 3, 11, 3000);
    c.numDims = layout.numDims;
    c.dims = layout.dims;
    c.L = layout.L;
    for (int k = 0; k < 4; ++k) c.sizes[k] = layout.sizes[k];
    c.qmf = randomFilter(uniformInt(random, 2, 20), random);
    c.isometric = uniformInt(random, 0, 1) == 1;
    return c;
}

// The driver on randomly laid out arrays against the plain reference on
// dense copies; nothing outside the output view may change.
void checkDriver(std::mt19937_64& random, int listed, int direction) {
    const TransformCase c = randomCase(random, listed);
    SCOPED_TRACE(c.describe() + (direction > 0 ? " forward" : " backward"));
    std::unique_ptr<Vantel> v = makeVantel(c.dims, c.qmf, c.L, c.isometric);
    int waveSizes[4];
    referenceWaveSizes(c.sizes, c.dims, c.L, waveSizes);
    StridedArray x(c.numDims, c.sizes, random, kFill);
    StridedArray wx(c.numDims, waveSizes, random, kFill);
    if (direction > 0) {
        x.setDense(valuesWithZeros(x.count(), random));
    } else {
        wx.setDense(valuesWithZeros(wx.count(), random));
    }
    NdimData xView = x.view();
    NdimData wxView = wx.view();
    ASSERT_EQ(v->setSizes(direction > 0 ? xView : wxView, direction, false), 0);
    const std::vector<double> input = direction > 0 ? x.dense() : wx.dense();
    ASSERT_EQ(v->wavelets(xView, wxView, direction), 0);
    EXPECT_EQ(v->pathsTaken(), listed == 1 ? FAST_GROUP_1D : FAST_SLICE_2D);

    std::vector<double> referenceX = x.dense();
    std::vector<double> referenceWx = wx.dense();
    if (direction > 0) {
        referenceX = input;
    } else {
        referenceWx = input;
    }
    referenceTransform(referenceX, referenceWx, c.sizes, c.dims, c.L, referenceFilters(c.qmf, c.isometric),
                       direction > 0);
    EXPECT_TRUE(sameBits(x.dense(), referenceX));
    EXPECT_TRUE(sameBits(wx.dense(), referenceWx));
    EXPECT_TRUE(x.paddingIntact());
    EXPECT_TRUE(wx.paddingIntact());
}

struct PassCase {
    int sizes[4];
    int dim;
    int dilation;
    std::vector<double> low;
    std::vector<double> high;

    std::string describe() const {
        std::ostringstream out;
        out << "sizes " << sizes[0] << "x" << sizes[1] << "x" << sizes[2] << "x" << sizes[3] << " dim " << dim
            << " dilation " << dilation << " taps " << low.size();
        return out.str();
    }
};

// Up to 300 entries along the pass, up to 19 vectors side by side along
// one other dimension (every group width of the kernels), dilations up to
// 70, so that taps wrap many times; filters of 2 to 20 taps and at times of
// 30 to 40, which the kernels take another way.
PassCase randomPass(std::mt19937_64& random) {
    PassCase c;
    c.dim = uniformInt(random, 0, 3);
    const int wide = uniformInt(random, 0, 3);
    for (int k = 0; k < 4; ++k) c.sizes[k] = k == wide ? uniformInt(random, 1, 19) : uniformInt(random, 1, 3);
    // Long enough, at times, for vectors to be read in place, and for rows
    // to be asked for ahead.
    const int length = uniformInt(random, 0, 8);
    c.sizes[c.dim] = length == 0   ? uniformInt(random, 256, 300)
                     : length <= 3 ? uniformInt(random, 25, 90)
                                   : uniformInt(random, 1, 24);
    c.dilation = uniformInt(random, 0, 3) == 0 ? uniformInt(random, 25, 70) : 1 << uniformInt(random, 0, 4);
    const int taps = uniformInt(random, 0, 7) == 0 ? uniformInt(random, 30, 40) : uniformInt(random, 2, 20);
    c.low = randomFilter(taps, random);
    c.high = randomFilter(taps, random);
    return c;
}

FilterPair pairOf(const PassCase& c) {
    FilterPair f;
    f.low = c.low.data();
    f.high = c.high.data();
    f.taps = static_cast<int>(c.low.size());
    return f;
}

}  // namespace

// The build's own target is always there; a variant that does not exist is
// refused.
TEST(FastKernels, BaselineVariantAlwaysSelectable) {
    EXPECT_TRUE(selectKernelVariant(KERNELS_BASELINE));
    EXPECT_FALSE(selectKernelVariant(KERNEL_VARIANT_COUNT));
    EXPECT_FALSE(selectKernelVariant(-1));
}

TEST(FastKernels, DriverMatchesTheReferenceAlongOneDimension) {
    forEachKernelVariant([] {
        std::mt19937_64 random(101);
        for (int i = 0; i < 150; ++i) {
            checkDriver(random, 1, 1);
            checkDriver(random, 1, -1);
        }
    });
}

TEST(FastKernels, DriverMatchesTheReferenceAlongTwoDimensions) {
    forEachKernelVariant([] {
        std::mt19937_64 random(202);
        for (int i = 0; i < 150; ++i) {
            checkDriver(random, 2, 1);
            checkDriver(random, 2, -1);
        }
    });
}

// Slices handed to the slice transform directly, shorter than the sized
// extent: n from 1 to 20 with 5 scales, so that the coarser dilations
// (up to 16) exceed the slice and long filters wrap several times.
TEST(FastKernels, ShortSlicesWithDilationsBeyondTheirLength) {
    forEachKernelVariant([] {
        std::mt19937_64 random(303);
        const int L = 5;
        for (int i = 0; i < 120; ++i) {
            const std::vector<double> qmf = randomFilter(uniformInt(random, 2, 20), random);
            const bool isometric = uniformInt(random, 0, 1) == 1;
            std::unique_ptr<Vantel> v = makeVantel({1}, qmf, L, isometric);
            std::vector<double> sizing(3 * 64, 0.0);
            const int sizedExtents[2] = {3, 64};
            ASSERT_EQ(v->setSizes(denseView(sizing, 2, sizedExtents), 1, false), 0);

            const int n = uniformInt(random, 1, 20);
            const int direction = uniformInt(random, 0, 1) == 1 ? 1 : -1;
            SCOPED_TRACE("n " + std::to_string(n) + " taps " + std::to_string(qmf.size()) +
                         (direction > 0 ? " forward" : " backward"));
            std::vector<double> x = valuesWithZeros(3 * n, random);
            std::vector<double> wx = valuesWithZeros(3 * (L + 1) * n, random);
            std::vector<double> expectedX = x;
            std::vector<double> expectedWx = wx;
            const ReferenceFilters f = referenceFilters(qmf, isometric);
            if (direction > 0) {
                referenceForward1D(x.data() + 1, 3, expectedWx.data() + 1, 3, n, L, f);
            } else {
                referenceBackward1D(wx.data() + 1, 3, expectedX.data() + 1, 3, n, L, f);
            }
            const int xExtents[2] = {3, n};
            const int wxExtents[2] = {3, (L + 1) * n};
            NdimData xView = denseView(x, 2, xExtents);
            NdimData wxView = denseView(wx, 2, wxExtents);
            NdimData xSlice = xView.getSlice(*v->dims, 1);
            NdimData wxSlice = wxView.getSlice(*v->dims, 1);
            v->sliceWavelets_1D(xSlice, wxSlice, direction);
            EXPECT_EQ(v->pathsTaken(), FAST_SLICE_1D);
            EXPECT_TRUE(sameBits(x, expectedX));
            EXPECT_TRUE(sameBits(wx, expectedWx));
        }
    });
}

// As the solvers call them: a slice of a caller's array on one side, the
// object's own one-slice buffers (packed in reverse list order) on the other.
TEST(FastKernels, SlicesAgainstTheOneSliceBuffers) {
    forEachKernelVariant([] {
        std::mt19937_64 random(404);
        for (int i = 0; i < 80; ++i) {
            const int listed = uniformInt(random, 1, 2);
            const TransformCase c = randomCase(random, listed);
            SCOPED_TRACE(c.describe());
            std::unique_ptr<Vantel> v = makeVantel(c.dims, c.qmf, c.L, c.isometric);
            StridedArray x(c.numDims, c.sizes, random, kFill);
            x.setDense(valuesWithZeros(x.count(), random));
            NdimData xView = x.view();
            ASSERT_EQ(v->setSizes(xView, 1, true), 0);
            const int slice = uniformInt(random, 0, v->numSlices - 1);
            NdimData xs = xView.getSlice(*v->dims, slice);
            NdimData wb = v->get_current_wx_slice();
            NdimData xb = v->get_current_x_slice();
            const ReferenceFilters f = referenceFilters(c.qmf, c.isometric);
            const int d0 = c.dims[0];
            const int d1 = listed == 2 ? c.dims[1] : 0;

            std::vector<double> expected(wb.numel);
            if (listed == 1) {
                referenceForward1D(xs.data, xs.steps[d0], expected.data(), wb.steps[d0], c.sizes[d0], c.L, f);
                v->sliceWavelets_1D(xs, wb, 1);
            } else {
                referenceForward2D(xs.data, xs.steps[d0], xs.steps[d1], expected.data(), wb.steps[d0], wb.steps[d1],
                                   c.sizes[d0], c.sizes[d1], c.L, f);
                v->sliceWavelets_2D(xs, wb, 1);
            }
            EXPECT_TRUE(sameBits(std::vector<double>(wb.data, wb.data + wb.numel), expected));

            // Backward from a buffer of random coefficients into the x buffer.
            const std::vector<double> coefficients = valuesWithZeros(wb.numel, random);
            std::copy(coefficients.begin(), coefficients.end(), wb.data);
            std::vector<double> expectedX(xb.numel);
            if (listed == 1) {
                referenceBackward1D(wb.data, wb.steps[d0], expectedX.data(), xb.steps[d0], c.sizes[d0], c.L, f);
                v->sliceWavelets_1D(xb, wb, -1);
            } else {
                referenceBackward2D(wb.data, wb.steps[d0], wb.steps[d1], expectedX.data(), xb.steps[d0], xb.steps[d1],
                                    c.sizes[d0], c.sizes[d1], c.L, f);
                v->sliceWavelets_2D(xb, wb, -1);
            }
            EXPECT_TRUE(sameBits(std::vector<double>(xb.data, xb.data + xb.numel), expectedX));
            EXPECT_TRUE(sameBits(std::vector<double>(wb.data, wb.data + wb.numel), coefficients));
            EXPECT_EQ(v->pathsTaken(), listed == 1 ? FAST_SLICE_1D : FAST_SLICE_2D);
        }
    });
}

// One pass over regions of independent random layouts (vectors read along,
// side by side, or with no contiguous dimension at all) against the plain
// pair applied vector by vector.
TEST(FastKernels, PassesMatchThePlainPairsOnEveryVector) {
    forEachKernelVariant([] {
        std::mt19937_64 random(505);
        for (int i = 0; i < 400; ++i) {
            const PassCase c = randomPass(random);
            SCOPED_TRACE(c.describe());
            const FilterPair f = pairOf(c);
            const vectorData<double> low = vectorData<double>::borrow(f.taps, const_cast<double*>(f.low), 1);
            const vectorData<double> high = vectorData<double>::borrow(f.taps, const_cast<double*>(f.high), 1);
            TransformScratch scratch;
            scratch.allocate(c.sizes[c.dim], f.taps, 0);

            StridedArray a(4, c.sizes, random, kFill);
            StridedArray b(4, c.sizes, random, kFill);
            StridedArray out(4, c.sizes, random, kFill);
            a.setDense(valuesWithZeros(a.count(), random));
            b.setDense(valuesWithZeros(b.count(), random));
            StridedArray expectedB = b;
            StridedArray expectedOut = out;
            NdimData aView = a.view();
            NdimData expectedBView = expectedB.view();
            NdimData expectedOutView = expectedOut.view();
            const int vectors = a.count() / c.sizes[c.dim];

            // Analysis from a into b (low) and out (high).
            analysisPass(regionOf(a.view()), regionOf(b.view()), regionOf(out.view()), c.dim, f, c.dilation,
                         scratch.passes());
            for (int q = 0; q < vectors; ++q) {
                vectorData<double> lo = expectedBView.getVector(c.dim, q);
                vectorData<double> hi = expectedOutView.getVector(c.dim, q);
                analysisPair(aView.getVector(c.dim, q), lo, hi, low, high, c.dilation);
            }
            EXPECT_TRUE(sameBits(b.buffer, expectedB.buffer));
            EXPECT_TRUE(sameBits(out.buffer, expectedOut.buffer));

            // Synthesis from a (low) and b (high) into out.
            NdimData bView = b.view();
            synthesisPass(regionOf(a.view()), regionOf(b.view()), regionOf(out.view()), c.dim, f, c.dilation,
                          scratch.passes());
            for (int q = 0; q < vectors; ++q) {
                vectorData<double> o = expectedOutView.getVector(c.dim, q);
                synthesisPair(aView.getVector(c.dim, q), bView.getVector(c.dim, q), o, low, high, c.dilation);
            }
            EXPECT_TRUE(sameBits(out.buffer, expectedOut.buffer));
        }
    });
}

// A whole array as one group along its listed dimension, with the
// approximations in dense memory of their own and without it (the path
// taken when that memory could not be had), against the plain reference.
TEST(FastKernels, GroupTransformWithAndWithoutDenseApproximations) {
    forEachKernelVariant([] {
        std::mt19937_64 random(606);
        for (int i = 0; i < 120; ++i) {
            const TransformCase c = randomCase(random, 1);
            const int d = c.dims[0];
            const bool packed = i % 2 == 0;
            const int direction = (i / 2) % 2 == 0 ? 1 : -1;
            SCOPED_TRACE(c.describe() + (packed ? " packed" : " unpacked") + (direction > 0 ? " forward" : " backward"));
            const ReferenceFilters rf = referenceFilters(c.qmf, c.isometric);
            TransformFilters f;
            f.forward.low = rf.forwardLow.data();
            f.forward.high = rf.forwardHigh.data();
            f.forward.taps = static_cast<int>(c.qmf.size());
            f.backward.low = rf.backwardLow.data();
            f.backward.high = rf.backwardHigh.data();
            f.backward.taps = static_cast<int>(c.qmf.size());
            f.L = c.L;
            int waveSizes[4];
            referenceWaveSizes(c.sizes, c.dims, c.L, waveSizes);
            StridedArray x(4, c.sizes, random, kFill);
            StridedArray wx(4, waveSizes, random, kFill);
            if (direction > 0) {
                x.setDense(valuesWithZeros(x.count(), random));
            } else {
                wx.setDense(valuesWithZeros(wx.count(), random));
            }
            std::vector<double> referenceX = x.dense();
            std::vector<double> referenceWx = wx.dense();
            referenceTransform(referenceX, referenceWx, c.sizes, c.dims, c.L, rf, direction > 0);

            TransformScratch scratch;
            scratch.allocate(c.sizes[d], f.forward.taps, x.count(), packed ? x.count() : 0);
            ASSERT_EQ(scratch.pack() != nullptr, packed);
            fastTransform1D(regionOf(x.view()), regionOf(wx.view()), d, f, direction, scratch.slab(), scratch.passes(),
                            scratch.pack());
            if (direction > 0) {
                EXPECT_TRUE(sameBits(wx.dense(), referenceWx));
            } else {
                EXPECT_TRUE(sameBits(x.dense(), referenceX));
            }
            EXPECT_TRUE(x.paddingIntact());
            EXPECT_TRUE(wx.paddingIntact());
        }
    });
}

// The tile of the passes is held only for vectors short enough for it to
// stay small (8 MB at most); a long vector's object does not reserve
// sixteen times its length for it.
TEST(FastKernels, TheTileOfThePassesStaysSmall) {
    TransformScratch shortVectors;
    shortVectors.allocate(4096, 4, 0);
    EXPECT_NE(shortVectors.passes().tile, nullptr);
    EXPECT_GE(shortVectors.passes().tileLength, 2u * TILE_VECTORS * 4096u);
    TransformScratch longVectors;
    longVectors.allocate(1 << 20, 4, 0);
    EXPECT_EQ(longVectors.passes().tile, nullptr);
    EXPECT_EQ(longVectors.passes().tileLength, 0u);
}

namespace {

// A group of `lanes` vectors of n entries for the group kernels: inputs
// with their lanes at step 1 and rows `along` apart, outputs in one of the
// layouts the kernels tell apart.
struct GroupCase {
    int n;
    int lanes;
    int dilation;
    int layout;  // 0: lanes at step 1; 1: positions at step 1; 2: neither
    std::vector<double> low;
    std::vector<double> high;

    std::string describe() const {
        std::ostringstream out;
        out << "n " << n << " lanes " << lanes << " dilation " << dilation << " layout " << layout << " taps "
            << low.size();
        return out.str();
    }
    std::ptrdiff_t inAlong() const { return lanes + 3; }
    std::ptrdiff_t outAcross() const { return layout == 0 ? 1 : layout == 1 ? n + 2 : 2; }
    std::ptrdiff_t outAlong() const { return layout == 0 ? lanes + 1 : layout == 1 ? 1 : 2 * lanes + 1; }
    std::size_t outLength() const {
        return static_cast<std::size_t>((lanes - 1) * outAcross() + (n - 1) * outAlong() + 1);
    }
};

GroupCase randomGroup(std::mt19937_64& random) {
    GroupCase c;
    c.n = uniformInt(random, 0, 3) == 0 ? uniformInt(random, 256, 300) : uniformInt(random, 1, 60);
    c.lanes = uniformInt(random, 1, 19);
    c.dilation = uniformInt(random, 0, 3) == 0 ? uniformInt(random, 25, 70) : 1 << uniformInt(random, 0, 4);
    c.layout = uniformInt(random, 0, 2);
    const int taps = uniformInt(random, 0, 5) == 0 ? uniformInt(random, 30, 40) : uniformInt(random, 2, 20);
    c.low = randomFilter(taps, random);
    c.high = randomFilter(taps, random);
    return c;
}

// Ranges of positions: the whole, from 0, up to n, single positions at
// both ends, around the farthest tap's wrap, empty, and random ones.
std::vector<PositionRange> rangesOf(int n, int reach, std::mt19937_64& random) {
    std::vector<PositionRange> ranges = {PositionRange::whole(n), {0, 1, n}, {n - 1, n, n}, {0, n / 2, n},
                                         {n / 2, n, n}, {n / 2, n / 2, n}};
    const int wrap = n - 1 - reach;  // the last output whose farthest tap does not wrap
    ranges.push_back({wrap, wrap + 1, n});
    ranges.push_back({wrap > 2 ? wrap - 2 : 0, wrap + 3 < n ? wrap + 3 : n, n});
    for (int r = 0; r < 4; ++r) {
        const int a = uniformInt(random, 0, n);
        const int b = uniformInt(random, 0, n);
        ranges.push_back({a < b ? a : b, a < b ? b : a, n});
    }
    return ranges;
}

// Outside the range nothing may change; inside, the bits of the whole call.
bool rangeMatches(const std::vector<double>& part, const std::vector<double>& whole, const GroupCase& c,
                  const PositionRange& range) {
    std::vector<double> expected(part.size(), kFill);
    for (int b = 0; b < c.lanes; ++b) {
        for (int i = range.first; i < range.end; ++i) {
            const std::size_t at = static_cast<std::size_t>(b * c.outAcross() + i * c.outAlong());
            expected[at] = whole[at];
        }
    }
    return sameBits(part, expected);
}

}  // namespace

// The group kernels on a range of positions against the same kernels on the
// whole group, for every output layout (the synthesis one with positions at
// step 1 is the tiled kernel for filters of up to 32 taps).
TEST(FastKernels, GroupKernelsOnARangeOfPositionsGiveTheBitsOfTheWholeGroup) {
    forEachKernelVariant([] {
        std::mt19937_64 random(707);
        for (int i = 0; i < 150; ++i) {
            const GroupCase c = randomGroup(random);
            SCOPED_TRACE(c.describe());
            const FilterPair f{c.low.data(), c.high.data(), static_cast<int>(c.low.size())};
            std::vector<int> offsets(c.low.size());
            const int reach = tapOffsets(c.n, c.dilation, f.taps, offsets.data());
            const std::size_t inLength = static_cast<std::size_t>(c.n * c.inAlong());
            const std::vector<double> in = valuesWithZeros(static_cast<int>(inLength), random);
            const std::vector<double> other = valuesWithZeros(static_cast<int>(inLength), random);
            std::vector<double> wholeLow(c.outLength(), kFill);
            std::vector<double> wholeHigh(c.outLength(), kFill);
            std::vector<double> wholeOut(c.outLength(), kFill);
            analysisAcross(in.data(), c.inAlong(), wholeLow.data(), c.outAcross(), c.outAlong(), wholeHigh.data(),
                           c.outAcross(), c.outAlong(), c.n, c.lanes, offsets.data(), f);
            synthesisAcross(in.data(), c.inAlong(), other.data(), c.inAlong(), wholeOut.data(), c.outAcross(),
                            c.outAlong(), c.n, c.lanes, offsets.data(), f);
            for (const PositionRange& range : rangesOf(c.n, reach, random)) {
                SCOPED_TRACE("positions " + std::to_string(range.first) + " to " + std::to_string(range.end));
                std::vector<double> low(c.outLength(), kFill);
                std::vector<double> high(c.outLength(), kFill);
                std::vector<double> out(c.outLength(), kFill);
                analysisAcross(in.data(), c.inAlong(), low.data(), c.outAcross(), c.outAlong(), high.data(),
                               c.outAcross(), c.outAlong(), range, c.lanes, offsets.data(), f);
                synthesisAcross(in.data(), c.inAlong(), other.data(), c.inAlong(), out.data(), c.outAcross(),
                                c.outAlong(), range, c.lanes, offsets.data(), f);
                EXPECT_TRUE(rangeMatches(low, wholeLow, c, range));
                EXPECT_TRUE(rangeMatches(high, wholeHigh, c, range));
                EXPECT_TRUE(rangeMatches(out, wholeOut, c, range));
            }
        }
    });
}
