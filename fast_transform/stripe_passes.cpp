#include "stripe_passes.h"

#include "../core/interruption.h"
#include "../core/thread_policy.h"
#include "../core/thread_pool.h"
#include "../core/view_parts.h"
#include "../core/work_bounds.h"

namespace {

// Output positions along d1 per stripe: wide enough that the columns
// recomputed for the taps' reach stay a small share at fine scales, narrow
// enough that a stripe of a 1024-long d0 stays in a core's own cache.
const int STRIPE_WIDTH = 32;

// Scales whose taps reach this share of n1 or more are not taken by stripes:
// most columns would be computed twice.
const int REACH_SHARE = 2;

// `columns` columns of 2 n0 lanes at step 1 (the low outputs of the pass
// along d0 in lanes 0 .. n0-1, the high ones after them).
Region stripeRegion(double* data, int d0, int d1, int n0, int columns) {
    Region r;
    r.data = data;
    for (int k = 0; k < 4; ++k) {
        r.sizes[k] = 1;
        r.steps[k] = 2 * n0 * columns;
    }
    r.sizes[d0] = 2 * n0;
    r.steps[d0] = 1;
    r.sizes[d1] = columns;
    r.steps[d1] = 2 * n0;
    return r;
}

// `rows` rows of n1 entries at step 1 along d1.
Region rowRegion(double* data, int d0, int d1, int rows, int n1) {
    Region r;
    r.data = data;
    for (int k = 0; k < 4; ++k) {
        r.sizes[k] = 1;
        r.steps[k] = rows * n1;
    }
    r.sizes[d0] = rows;
    r.steps[d0] = n1;
    r.sizes[d1] = n1;
    r.steps[d1] = 1;
    return r;
}

// The largest tap offset (k * dilation) mod n of `taps` taps.
int largestTapOffset(int n, int dilation, int taps) {
    int largest = 0;
    for (int k = 0; k < taps; ++k) {
        const int offset = static_cast<int>(static_cast<long long>(k) * dilation % n);
        if (offset > largest) largest = offset;
    }
    return largest;
}

// Positions (start + c) mod n for c < count, as runs that do not wrap:
// f(from, at, length) for the run of `length` positions from `from`, which
// are c = at .. at + length - 1.
template <class Run>
void forEachRun(int start, int count, int n, Run f) {
    for (int at = 0; at < count;) {
        const int from = (start + at) % n;
        const int length = minimum(count - at, n - from);
        f(from, at, length);
        at += length;
    }
}

bool scaleServed(int n0, int n1, int reach, std::size_t capacity) {
    if (REACH_SHARE * (STRIPE_WIDTH + reach) > n1) return false;
    // Divided, not multiplied: a 32-bit size_t would wrap.
    return static_cast<std::size_t>(n0) <= capacity / 2 / static_cast<std::size_t>(STRIPE_WIDTH + reach);
}

// Stripes of the n1 positions, stripe(first, width, scratch) each: in
// parts of neighbouring positions shared among the active pool's threads
// when there is enough work, each part with its own scratch and in stripes
// of equal widths up to STRIPE_WIDTH. The parts, not the stripes, are
// shared out, so that parts of neighbouring positions balance the threads
// however the stripes fall (on 15 threads, 32 stripes of 1024 positions
// would take three rounds).
template <class Stripe>
void forEachStripe(int n0, int n1, const PassScratch& mine, Stripe stripe) {
    const PassWorkers* workers = activePassWorkers();
    ThreadPool* pool = activePool();
    int threads = 1;
    if (workers != nullptr && pool != nullptr) threads = workers->count < pool->size() ? workers->count : pool->size();
    const long long outputs = 2LL * n0 * n1;
    // Owned parts: one per thread, each thread's the same at every scale.
    const bool owned = activePartsOwned();
    const int perThread = owned ? 1 : STRIPE_PARTS_PER_THREAD;
    int parts = threads < 2 ? 1 : sharedParts(threads, outputs, PARALLEL_STRIPES_MINIMUM, n1, perThread);
    if (owned && parts > 1) parts = ownedParts(threads, n1);
    // Between stripes, on any thread, the scale looks at Ctrl-C: one scale
    // of a large slice is long, the more so where it writes memory that no
    // one has touched before (the caller tells an interrupted scale by
    // interruptionSeen).
    const auto stripesOf = [&](int first, int end, const PassScratch& own) {
        const int length = end - first;
        const int stripes = (length + STRIPE_WIDTH - 1) / STRIPE_WIDTH;
        for (int t = 0; t < stripes; ++t) {
            if (t > 0 && interruptRequestedWithin(outputs)) return;
            const int from = first + partStart(length, t, stripes);
            stripe(from, first + partStart(length, t + 1, stripes) - from, own);
        }
    };
    if (parts < 2) {
        stripesOf(0, n1, mine);
        return;
    }
    auto part = [&](int part, int worker) {
        stripesOf(partStart(n1, part, parts), partStart(n1, part + 1, parts),
                  worker == 0 ? mine : workers->scratch[worker]);
    };
    pool->forEach(parts, part, threads, owned);
}

}  // namespace


int stripeScales(int n0, int n1, int taps, int L, std::size_t capacity) {
    if (n0 < 1 || n1 < 1 || taps < 1) return 0;
    int scales = 0;
    int dilation = 1;
    for (int s = 1; s <= L; ++s) {
        if (!scaleServed(n0, n1, largestTapOffset(n1, dilation, taps), capacity)) break;
        scales = s;
        if (dilation > (1 << 29)) break;
        dilation *= 2;
    }
    return scales;
}

void analysisScaleByStripes(const Region& source, const Region& lo, const Region& hi, int d0, int d1,
                            const FilterPair& filters, int dilation, const PassScratch& scratch) {
    const int n0 = source.sizes[d0];
    const int n1 = source.sizes[d1];
    const int reach = largestTapOffset(n1, dilation, filters.taps);
    forEachStripe(n0, n1, scratch, [&](int j0, int width, const PassScratch& own) {
        // Column c of the buffer is column (j0 + c) mod n1 of the pass
        // along d0: the stripe's own, then those its taps reach.
        const int columns = width + reach;
        const Region buffer = stripeRegion(own.stripe, d0, d1, n0, columns);
        const Region low = buffer.sub(d0, 0, n0);
        const Region high = buffer.sub(d0, n0, n0);
        forEachRun(j0, columns, n1, [&](int from, int at, int count) {
            analysisPass(source.sub(d1, from, count), low.sub(d1, at, count), high.sub(d1, at, count), d0, filters,
                         dilation, own);
        });
        // Tap k of output j0 + i reads column i + offset[k] < columns: the
        // buffer's modulus never wraps.
        tapOffsets(n1, dilation, filters.taps, own.offsets);
        analysisAcross(buffer.data, buffer.steps[d1], lo.data + static_cast<Offset>(j0) * lo.steps[d1], lo.steps[d0],
                       lo.steps[d1], hi.data + static_cast<Offset>(j0) * hi.steps[d1], hi.steps[d0], hi.steps[d1],
                       PositionRange{0, width, columns}, 2 * n0, own.offsets, filters);
    });
}

void synthesisScaleByStripes(const Region& lowLow, const Region& lowHigh, const Region& highLow,
                             const Region& highHigh, const Region& out, int d0, int d1, const FilterPair& filters,
                             int dilation, const PassScratch& scratch) {
    const int n0 = out.sizes[d0];
    const int n1 = out.sizes[d1];
    forEachStripe(n0, n1, scratch, [&](int j0, int width, const PassScratch& own) {
        const Region buffer = stripeRegion(own.stripe, d0, d1, n0, width);
        // Positions j0 .. j0 + width - 1 of the passes along d1, read from
        // the whole inputs, into the buffer's columns 0 .. width - 1.
        const PositionRange range = {j0, j0 + width, n1, j0};
        tapOffsets(n1, dilation, filters.taps, own.offsets);
        synthesisAcross(lowLow.data, lowLow.steps[d1], lowHigh.data, lowHigh.steps[d1], buffer.data, 1,
                        buffer.steps[d1], range, n0, own.offsets, filters);
        synthesisAcross(highLow.data, highLow.steps[d1], highHigh.data, highHigh.steps[d1], buffer.data + n0, 1,
                        buffer.steps[d1], range, n0, own.offsets, filters);
        synthesisPass(buffer.sub(d0, 0, n0), buffer.sub(d0, n0, n0), out.sub(d1, j0, width), d0, filters, dilation,
                      own);
    });
}

void analysisScaleByRowStripes(const Region& source, const Region& lo, const Region& hi, int d0, int d1,
                               const FilterPair& filters, int dilation, const PassScratch& scratch) {
    const int n0 = source.sizes[d0];
    const int n1 = source.sizes[d1];
    forEachStripe(n1, n0, scratch, [&](int i0, int width, const PassScratch& own) {
        // The stripe's rows of the pass along d0, low then high.
        const Region buffer = rowRegion(own.stripe, d0, d1, 2 * width, n1);
        const Region low = buffer.sub(d0, 0, width);
        const Region high = buffer.sub(d0, width, width);
        analysisPassPositions(source, low, high, d0, filters, dilation, n0, PositionRange{i0, i0 + width, n0, i0},
                              own);
        // Rows r of the low and n0 + r of the high half of the pass along d1.
        analysisPass(low, lo.sub(d0, i0, width), hi.sub(d0, i0, width), d1, filters, dilation, own);
        analysisPass(high, lo.sub(d0, n0 + i0, width), hi.sub(d0, n0 + i0, width), d1, filters, dilation, own);
    });
}

void synthesisScaleByRowStripes(const Region& lowLow, const Region& lowHigh, const Region& highLow,
                                const Region& highHigh, const Region& out, int d0, int d1, const FilterPair& filters,
                                int dilation, const PassScratch& scratch) {
    const int n0 = out.sizes[d0];
    const int n1 = out.sizes[d1];
    const int reach = largestTapOffset(n0, dilation, filters.taps);
    forEachStripe(n1, n0, scratch, [&](int i0, int width, const PassScratch& own) {
        // Row r of the buffer is row (i0 - reach + r) mod n0 of the passes
        // along d1: those the stripe's taps reach back to, then its own.
        const int rows = width + reach;
        const Region buffer = rowRegion(own.stripe, d0, d1, 2 * rows, n1);
        const Region low = buffer.sub(d0, 0, rows);
        const Region high = buffer.sub(d0, rows, rows);
        forEachRun(i0 - reach + n0, rows, n0, [&](int from, int at, int count) {
            synthesisPass(lowLow.sub(d0, from, count), lowHigh.sub(d0, from, count), low.sub(d0, at, count), d1,
                          filters, dilation, own);
            synthesisPass(highLow.sub(d0, from, count), highHigh.sub(d0, from, count), high.sub(d0, at, count), d1,
                          filters, dilation, own);
        });
        // Tap k of output i0 + i reads row reach + i - offset[k] >= 0 of the
        // buffer: its modulus never wraps.
        synthesisPassPositions(low, high, out.sub(d0, i0, width), d0, filters, dilation, n0,
                               PositionRange{reach, reach + width, rows, reach}, own);
    });
}
