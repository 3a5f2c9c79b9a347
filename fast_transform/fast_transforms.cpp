#include "fast_transforms.h"

#include <cstddef>

#include "../core/interruption.h"
#include "../core/scale_schedule.h"
#include "stripe_passes.h"
#include "vector_blocks.h"

Region regionLike(const Region& like, const int sizes[4], double* memory) {
    Region result;
    result.data = memory;
    bool placed[4] = {false, false, false, false};
    int step = 1;
    for (int rank = 0; rank < 4; ++rank) {
        int next = -1;
        for (int k = 0; k < 4; ++k) {
            if (!placed[k] && (next < 0 || like.steps[k] < like.steps[next])) next = k;
        }
        placed[next] = true;
        result.sizes[next] = sizes[next];
        result.steps[next] = step;
        step *= sizes[next];
    }
    return result;
}

namespace {

// The elements of a region, for the interruption check between scales.
long long elementsOf(const Region& r) {
    long long count = 1;
    for (int k = 0; k < 4; ++k) count *= r.sizes[k];
    return count;
}

// The scale loops with the group held densely in a and b (both shaped like
// x), where the approximations alternate; forward, every band goes straight
// to wx, backward, every band of wx (the coarsest approximation too, where
// it lies: a copy would sweep it once more) is read by one pass and then
// left. x and wx are thus swept once per band instead of also holding
// approximations.
void packedTransform1D(const Region& x, const Region& wx, int d, const TransformFilters& filters, int direction,
                       const Region& a, const Region& b, const PassScratch& scratch) {
    const int n = x.sizes[d];
    const int L = filters.L;
    const Region w0 = wx.sub(d, 0, n);
    const Region* dense[2] = {&a, &b};
    const long long elements = elementsOf(x);
    if (direction > 0) {
        for (int j = 1; j <= L; ++j) {
            if (interruptRequestedWithin(elements)) return;
            const Region band = wx.sub(d, bandStart(j, n), n);
            const Region& in = (j == 1) ? x : *dense[j % 2];
            const Region& out = (j == L) ? w0 : *dense[(j + 1) % 2];
            analysisPass(in, out, band, d, filters.forward, dilationOfScale(j), scratch);
        }
        return;
    }
    for (int j = L; j >= 1; --j) {
        if (interruptRequestedWithin(elements)) return;
        const Region band = wx.sub(d, bandStart(j, n), n);
        const Region& lowIn = (j == L) ? w0 : *dense[(L - j + 1) % 2];
        const Region& out = (j == 1) ? x : *dense[(L - j) % 2];
        synthesisPass(lowIn, band, out, d, filters.backward, dilationOfScale(j), scratch);
    }
}

enum StripeKind { NO_STRIPES, COLUMN_STRIPES, ROW_STRIPES };

// Stripes of columns where the wavelet buffer has step 1 along d0 (and,
// backward, x too: its lanes are read at step 1), of rows where it has step
// 1 along d1.
StripeKind stripeKind(const Region& x, const Region& wx, int d0, int d1, const PassScratch& scratch,
                      bool backward) {
    if (scratch.stripe == nullptr) return NO_STRIPES;
    if (wx.steps[d0] == 1 && (!backward || x.steps[d0] == 1)) return COLUMN_STRIPES;
    if (wx.steps[d1] == 1) return ROW_STRIPES;
    return NO_STRIPES;
}

int stripedScales(StripeKind kind, int n0, int n1, int taps, int L, const PassScratch& scratch) {
    if (kind == COLUMN_STRIPES) return stripeScales(n0, n1, taps, L, scratch.stripeLength);
    if (kind == ROW_STRIPES) return stripeScales(n1, n0, taps, L, scratch.stripeLength);
    return 0;
}

}  // namespace

bool fastTransform1D(const Region& x, const Region& wx, int d, const TransformFilters& filters, int direction,
                     double* approximation, const PassScratch& scratch, double* pack) {
    const int n = x.sizes[d];
    const int L = filters.L;
    const Region t = regionLike(x, x.sizes, approximation);
    if (pack != nullptr) {
        packedTransform1D(x, wx, d, filters, direction, t, regionLike(x, x.sizes, pack), scratch);
        return false;
    }
    const Region w0 = wx.sub(d, 0, n);
    const long long elements = elementsOf(x);
    if (elements == n && blocksServe(n, direction > 0 ? filters.forward.taps : filters.backward.taps, L, scratch)) {
        if (!interruptRequestedWithin(elements)) vectorScalesByBlocks(x, wx, d, filters, direction, scratch);
        return true;
    }
    if (direction > 0) {
        // The homes of the approximation, as in the slice transform.
        const Region* approx[2] = {&w0, &t};
        for (int j = 1; j <= L; ++j) {
            if (interruptRequestedWithin(elements)) return false;
            const Region band = wx.sub(d, bandStart(j, n), n);
            const Region& out = *approx[forwardOutHome(j, L)];
            const Region& in = (j == 1) ? x : *approx[forwardInHome(j, L)];
            analysisPass(in, out, band, d, filters.forward, dilationOfScale(j), scratch);
        }
        return false;
    }
    const Region* approx[2] = {&x, &t};
    for (int j = L; j >= 1; --j) {
        if (interruptRequestedWithin(elements)) return false;
        const Region band = wx.sub(d, bandStart(j, n), n);
        const Region& lowIn = (j == L) ? w0 : *approx[backwardInHome(j)];
        const Region& out = *approx[backwardOutHome(j)];
        synthesisPass(lowIn, band, out, d, filters.backward, dilationOfScale(j), scratch);
    }
    return false;
}

bool fastTransform2D(const Region& x, const Region& wx, int d0, int d1, const TransformFilters& filters,
                     int direction, double* work, const PassScratch& scratch) {
    const int n0 = x.sizes[d0];
    const int n1 = x.sizes[d1];
    const int L = filters.L;
    int workSizes[4] = {1, 1, 1, 1};
    workSizes[d0] = 2 * n0;
    workSizes[d1] = n1;
    // Laid out like wx: the passes between work and wx, which move the most
    // data, then read and write memory in the same order.
    const Region workAll = regionLike(wx, workSizes, work);
    const Region workLow = workAll.sub(d0, 0, n0);
    const Region workHigh = workAll.sub(d0, n0, n0);

    const long long elements = elementsOf(x);
    if (direction >= 1) {
        // Scales 1 .. striped go by stripes (stripe_passes.h), the coarser
        // ones by whole passes through work. Stripes of columns write their
        // outputs lane by lane along d0, stripes of rows along d1: each
        // where the wavelet buffer has step 1, so that its writes fill whole
        // cache lines.
        const StripeKind kind = stripeKind(x, wx, d0, d1, scratch, false);
        const int striped = stripedScales(kind, n0, n1, filters.forward.taps, L, scratch);
        for (int s = 1; s <= L; ++s) {
            if (interruptRequestedWithin(elements)) return striped > 0;
            const int dilation = dilationOfScale(s);
            const int block = scaleBlockStart(s, L, n0);
            const Region source = (s == 1) ? x : wx.sub(d0, scaleBlockStart(s - 1, L, n0), n0).sub(d1, 0, n1);
            const Region scale = wx.sub(d0, block, 2 * n0);
            if (s <= striped) {
                const auto byStripes = kind == COLUMN_STRIPES ? analysisScaleByStripes : analysisScaleByRowStripes;
                byStripes(source, scale.sub(d1, 0, n1), scale.sub(d1, n1, n1), d0, d1, filters.forward, dilation,
                          scratch);
                continue;
            }
            analysisPass(source, workLow, workHigh, d0, filters.forward, dilation, scratch);
            analysisPass(workAll, scale.sub(d1, 0, n1), scale.sub(d1, n1, n1), d1, filters.forward, dilation,
                         scratch);
        }
        return striped > 0;
    }
    const StripeKind kind = stripeKind(x, wx, d0, d1, scratch, true);
    int striped = stripedScales(kind, n0, n1, filters.backward.taps, L, scratch);
    // A scale by stripes writes memory other than the approximation it reads:
    // the approximations alternate between x and the first half of work
    // (laid out like x), ending in x. Whole passes read and write x; so that
    // the first scale by stripes after them writes work, the number of
    // scales by stripes is then even.
    if (striped < L && striped % 2 == 1) --striped;
    const Region approximationInWork = regionLike(x, x.sizes, work);
    // The approximation rebuilt at the scale above.
    Region approximation = wx.sub(d0, 0, n0).sub(d1, 0, n1);
    for (int s = L; s >= 1; --s) {
        if (interruptRequestedWithin(elements)) return striped > 0;
        const int dilation = dilationOfScale(s);
        const int block = scaleBlockStart(s, L, n0);
        const Region low = wx.sub(d0, block, n0);
        const Region high = wx.sub(d0, block + n0, n0);
        if (s <= striped) {
            const Region& out = (s % 2 == 1) ? x : approximationInWork;
            const auto byStripes = kind == COLUMN_STRIPES ? synthesisScaleByStripes : synthesisScaleByRowStripes;
            byStripes(approximation, low.sub(d1, n1, n1), high.sub(d1, 0, n1), high.sub(d1, n1, n1), out, d0, d1,
                      filters.backward, dilation, scratch);
            approximation = out;
            continue;
        }
        synthesisPass(approximation, low.sub(d1, n1, n1), workLow, d1, filters.backward, dilation, scratch);
        synthesisPass(high.sub(d1, 0, n1), high.sub(d1, n1, n1), workHigh, d1, filters.backward, dilation, scratch);
        synthesisPass(workLow, workHigh, x, d0, filters.backward, dilation, scratch);
        approximation = x;
    }
    return striped > 0;
}
