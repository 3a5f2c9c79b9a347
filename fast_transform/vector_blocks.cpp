#include "vector_blocks.h"

#include "../core/interruption.h"
#include "../core/thread_policy.h"
#include "../core/thread_pool.h"
#include "../core/view_parts.h"
#include "../core/scale_schedule.h"
#include "scale_reach.h"

namespace {

// Positions of a block: its buffers (three of BLOCK plus the taps' reach)
// stay in the caches next to the kernels' reads.
const int BLOCK = 2048;
// Vectors shorter than this take the whole passes, as do vectors against
// which the taps' reach over all scales is more than a quarter.
const int BLOCKS_MINIMUM = 2 * BLOCK;
// Blocks between two checks for an interruption, on any thread, in
// vectors long enough for the whole passes to check between scales
// (interruption.h).
const int BLOCKS_PER_CHECK = 16;

// The doubles each of a block's buffers holds.
long long bufferLength(int n, int taps, int L) {
    return static_cast<long long>(n < BLOCK ? n : BLOCK) + scalesReach(taps, L);
}

// The buffers of one thread, from its scratch: two for the approximations
// (the first also takes the block's input), one for the high input or the
// high outputs beyond the block, which are not kept.
struct BlockBuffers {
    double* approximation[2];
    double* spare;
    int* offsets;
};

BlockBuffers buffersOf(const PassScratch& scratch, long long length) {
    return {{scratch.extension[0], scratch.extension[1]}, scratch.extension[0] + length, scratch.offsets};
}

// Entries from .. from + count - 1 of a vector (from may be negative: read
// modulo n), in place where they lie in order, else copied into buffer.
const double* stretchOf(const double* v, Offset step, int n, int from, int count, double* buffer) {
    if (step == 1 && from >= 0 && static_cast<long long>(from) + count <= n) return v + from;
    wrappedCopy(v, step, n, from < 0 ? from + n : from, count, buffer);
    return buffer;
}

// Forward, the outputs at first .. end - 1 of every band. Scale j forms
// its approximation beyond the block as far as the coarser scales' taps
// reach; its high outputs there go to the spare buffer.
void forwardBlock(const Region& x, const Region& wx, int d, const TransformFilters& filters, int first, int end,
                  const BlockBuffers& b) {
    const int n = x.sizes[d];
    const int L = filters.L;
    const int taps = filters.forward.taps;
    const Offset ws = wx.steps[d];
    const int m = end - first;
    int beyond = scalesReach(taps, L);
    const double* in = stretchOf(x.data, x.steps[d], n, first, m + beyond, b.approximation[0]);
    for (int j = 1; j <= L; ++j) {
        beyond -= tapOffsets(n, dilationOfScale(j), taps, b.offsets);
        double* high = wx.data + (static_cast<Offset>(j) * n + first) * ws;
        if (j == L) {
            analysisAlong(in, m, b.offsets, filters.forward, wx.data + first * ws, ws, high, ws);
            return;
        }
        double* low = b.approximation[j % 2];
        analysisAlong(in, m, b.offsets, filters.forward, low, 1, high, ws);
        if (beyond > 0) analysisAlong(in + m, beyond, b.offsets, filters.forward, low + m, 1, b.spare, 1);
        in = low;
    }
}

// Backward, x at first .. end - 1. Scale j forms the approximation below it
// from as far before the block as the finer scales' taps reach.
void backwardBlock(const Region& x, const Region& wx, int d, const TransformFilters& filters, int first, int end,
                   const BlockBuffers& b) {
    const int n = x.sizes[d];
    const int L = filters.L;
    const int taps = filters.backward.taps;
    const Offset ws = wx.steps[d];
    const int m = end - first;
    int behind = scalesReach(taps, L);
    const double* low = stretchOf(wx.data, ws, n, first - behind, m + behind, b.approximation[0]);
    for (int j = L; j >= 1; --j) {
        const double* band = wx.data + static_cast<Offset>(j) * n * ws;
        const double* high = stretchOf(band, ws, n, first - behind, m + behind, b.spare);
        const int reach = tapOffsets(n, dilationOfScale(j), taps, b.offsets);
        for (int k = 0; k < taps; ++k) b.offsets[k] = reach - b.offsets[k];
        behind -= reach;
        if (j == 1) {
            synthesisAlong(low, high, m, b.offsets, filters.backward, x.data + first * x.steps[d], x.steps[d]);
            return;
        }
        double* out = b.approximation[(L - j + 1) % 2];
        synthesisAlong(low, high, m + behind, b.offsets, filters.backward, out, 1);
        low = out;
    }
}

void runBlocks(const Region& x, const Region& wx, int d, const TransformFilters& filters, int direction, int first,
               int end, const PassScratch& scratch) {
    const int n = x.sizes[d];
    const int taps = direction > 0 ? filters.forward.taps : filters.backward.taps;
    const BlockBuffers buffers = buffersOf(scratch, bufferLength(n, taps, filters.L));
    int blocks = 0;
    for (int a = first; a < end;) {
        if (++blocks % BLOCKS_PER_CHECK == 0 && interruptRequestedWithin(n)) return;
        const int b = end - a < BLOCK ? end : a + BLOCK;
        if (direction > 0) {
            forwardBlock(x, wx, d, filters, a, b, buffers);
        } else {
            backwardBlock(x, wx, d, filters, a, b, buffers);
        }
        a = b;
    }
}

}  // namespace

bool blocksServe(int n, int taps, int L, const PassScratch& scratch) {
    if (n < BLOCKS_MINIMUM || !reachServes(n, taps, L)) return false;
    if (scratch.extension[0] == nullptr || scratch.extension[1] == nullptr || scratch.offsets == nullptr ||
        scratch.offsetCount < taps) {
        return false;
    }
    return 2 * bufferLength(n, taps, L) <= static_cast<long long>(scratch.extensionLength);
}

void vectorScalesByBlocks(const Region& x, const Region& wx, int d, const TransformFilters& filters, int direction,
                          const PassScratch& scratch) {
    const int n = x.sizes[d];
    const int taps = direction > 0 ? filters.forward.taps : filters.backward.taps;
    const PassWorkers* workers = activePassWorkers();
    ThreadPool* pool = activePool();
    int threads = 1;
    if (workers != nullptr && pool != nullptr) {
        const int most = workers->count < pool->size() ? workers->count : pool->size();
        while (threads < most && blocksServe(n, taps, filters.L, workers->scratch[threads])) ++threads;
    }
    const int blocks = n / BLOCK + (n % BLOCK != 0);
    const int parts = threads < 2 ? 1
                                  : sharedParts(threads, static_cast<long long>(n) * (filters.L + 2),
                                                PARALLEL_BLOCKS_MINIMUM, blocks, SWEEP_PARTS_PER_THREAD);
    if (parts < 2) {
        runBlocks(x, wx, d, filters, direction, 0, n, scratch);
        return;
    }
    pool->forEach(
        parts,
        [&](int part, int worker) {
            const long long first = static_cast<long long>(partStart(blocks, part, parts)) * BLOCK;
            const long long end = static_cast<long long>(partStart(blocks, part + 1, parts)) * BLOCK;
            runBlocks(x, wx, d, filters, direction, static_cast<int>(first), static_cast<int>(end < n ? end : n),
                      worker == 0 ? scratch : workers->scratch[worker]);
        },
        threads);
}
