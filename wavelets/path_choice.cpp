// The one place that chooses between the plain loops and the fast paths of
// the transform. Every path gives the same bits; the fast ones visit
// elements in an order of their own and hold intermediates in the scratch.
//
//   asked by              tries               runs when                                 otherwise
//   wavelets (driver)     FAST_GROUP_1D       one wavelet dimension, L >= 1, x and wx   each slice through
//                         for every group     of the sized extents and apart in memory, its slice transform
//                         of neighbouring     every group served by the scratch (slab
//                         slices              of its width, extensions, offsets)
//   transformGroup        FAST_GROUP_1D       as above, for the group given             each slice of the group
//   (the solvers)                                                                      through transformSlice
//   sliceWavelets_1D      FAST_SLICE_1D       L >= 1, the wavelet slice holds (L+1)n,   PLAIN_SLICE: the plain
//                                             the work buffer and the slab n entries,   scale loops, which print
//                                             x and wx apart in memory                  what does not fit
//                         + VECTOR_BLOCKS_1D  as well (either 1-D path), on one vector of at least 4096
//                                             entries whose scales go block by block (vector_blocks.h:
//                                             the taps' reach short against it, the extensions hold
//                                             the blocks' buffers)
//   sliceWavelets_2D      FAST_SLICE_2D       L >= 1, two distinct dimensions, the      PLAIN_SLICE
//                                             wavelet slice holds 2L N0 x 2 N1, the
//                                             work buffer is 2 N0 x N1 and apart from
//                                             x and wx, extensions fit
//                         + STRIPED_SCALES_2D as well, when the finer scales go by stripes
//                                             (stripe_passes.h: the work buffer holds a stripe, the
//                                             wavelet slice at step 1 along one of the two
//                                             dimensions, room for the taps' reach)
//   any of them           PLAIN_SLICE         always when the object keeps to the plain loops
//                                             (usePlainPathOnly), or its scratch is missing
//
// Each path that runs is recorded in the object (pathsTaken). Inside a fast
// path the filter passes choose how they sweep a region (filter_passes.cpp:
// vectors side by side, through the tile, or one by one) and the kernels
// their instruction set (filter_kernels.cpp); neither changes a result.
#include "../core/interruption.h"
#include "../core/memory_ranges.h"
#include "../core/region.h"
#include "../core/work_bounds.h"
#include "slice_groups.h"
#include "transform_paths.h"
#include "vantel.h"

namespace {

// The most memory, in doubles, a group's intermediate approximation takes
// is WORK_BLOCK_DOUBLES_MAXIMUM; one slice always fits.

// The region of one vector of `length` entries along d, in the slice's
// other steps (extent 1 there).
Region vectorRegion(const vectorData<double>& v, const NdimData& slice, int d, int length) {
    Region r = regionOf(slice);
    r.data = v.data;
    for (int k = 0; k < 4; ++k) r.sizes[k] = 1;
    r.sizes[d] = length;
    r.steps[d] = v.step;
    return r;
}

bool validDimension(int d) { return d >= 0 && d < 4; }

// The fast paths visit elements in an order of their own; that gives the
// plain results only when every element of x and wx is reached once and
// x, wx (and the work memory, when given) share none.
bool separate(const Region& x, const Region& wx, const double* work = nullptr, std::size_t workCount = 0) {
    if (!distinctElements(x.sizes, x.steps) || !distinctElements(wx.sizes, wx.steps)) return false;
    const MemoryRange xRange = memoryRange(x.data, x.sizes, x.steps);
    const MemoryRange wxRange = memoryRange(wx.data, wx.sizes, wx.steps);
    if (rangesOverlap(xRange, wxRange)) return false;
    if (work == nullptr) return true;
    MemoryRange workRange;
    workRange.first = reinterpret_cast<std::uintptr_t>(work);
    workRange.last = workRange.first + (workCount - 1) * sizeof(double);
    return !rangesOverlap(workRange, xRange) && !rangesOverlap(workRange, wxRange);
}

}  // namespace

TransformFilters Vantel::transformFilters() const {
    TransformFilters f;
    f.forward.low = forwardLowPass->data;
    f.forward.high = forwardHighPass->data;
    f.forward.taps = forwardLowPass->size;
    f.backward.low = backwardLowPass->data;
    f.backward.high = backwardHighPass->data;
    f.backward.taps = backwardLowPass->size;
    f.forward.ordered = paths_.nanInTapOrder;
    f.backward.ordered = paths_.nanInTapOrder;
    f.L = L;
    return f;
}

void Vantel::allocateScratch(TransformScratch& scratch) const {
    // An array without slices is never transformed: no scratch, however long
    // its (empty) vectors would be.
    if (numSlices == 0) {
        scratch.release();
        return;
    }
    int maxLength = 0;
    for (int i = 0; i < dims->size; ++i) {
        const int d = (*dims)[i];
        if (xSize[d] > maxLength) maxLength = xSize[d];
    }
    std::size_t slab = 0;
    std::size_t pack = 0;
    if (dims->size == 1) {
        const int d = (*dims)[0];
        const int e = neighbourDimension(xSize, d);
        const std::size_t n = static_cast<std::size_t>(xSize[d]);
        std::size_t width = e < 0 ? 1 : static_cast<std::size_t>(minimum(GROUP_WIDTH, xSize[e]));
        // Groups narrow for long vectors rather than take much memory.
        if (width > 1 && width * n > WORK_BLOCK_DOUBLES_MAXIMUM) {
            width = n < WORK_BLOCK_DOUBLES_MAXIMUM ? WORK_BLOCK_DOUBLES_MAXIMUM / n : 1;
        }
        slab = (width < 1 ? 1 : width) * n;
        // Lanes below d: positions of a group lie far apart, so its
        // approximations are kept in dense memory only.
        if (e >= 0 && e < d && width > 1) pack = slab;
    }
    scratch.allocate(maxLength, forwardLowPass->size, slab, pack);
}

bool Vantel::fastSlice1D(const SliceWorkspace& ws, const vectorData<double>& xv, const vectorData<double>& wv,
                         const NdimData& xSlice, const NdimData& wxSlice, int direction) {
    const bool fast = !paths_.plainOnly && tryFastSlice1D(ws, xv, wv, xSlice, wxSlice, direction);
    recordPath(fast ? FAST_SLICE_1D : PLAIN_SLICE);
    return fast;
}

bool Vantel::fastSlice2D(const SliceWorkspace& ws, const NdimData& xSlice, const NdimData& wxSlice, int direction) {
    const bool fast = !paths_.plainOnly && tryFastSlice2D(ws, xSlice, wxSlice, direction);
    recordPath(fast ? FAST_SLICE_2D : PLAIN_SLICE);
    return fast;
}

// A group that is not taken at once goes slice by slice, and each slice
// records its own path.
bool Vantel::fastGroup1D(const SliceWorkspace& ws, const NdimData& x, const NdimData& wx, int direction) {
    if (paths_.plainOnly || !tryFastGroup1D(ws, x, wx, direction)) return false;
    recordPath(FAST_GROUP_1D);
    return true;
}

PassScratch Vantel::passScratch(const SliceWorkspace& ws) const {
    const NdimData* work = ws.work;
    PassScratch passes = ws.scratch->passes();
    // A two-dimensional transform by stripes holds its approximations in
    // the first half of the work buffer (2 N0 x N1) at most; the second
    // half, one slice, serves as the stripe buffer, which never needs more
    // (stripeScales).
    if (dims->size == 2 && work != nullptr && !work->allocationFailed()) {
        const std::size_t half = static_cast<std::size_t>(work->numel) / 2;
        passes.stripe = work->data + half;
        passes.stripeLength = half;
    }
    return passes;
}

void Vantel::recordPath(unsigned path) {
    if ((paths_.taken.load(std::memory_order_relaxed) & path) == 0) {
        paths_.taken.fetch_or(path, std::memory_order_relaxed);
    }
}

unsigned Vantel::pathsTaken() const { return paths_.taken.load(std::memory_order_relaxed); }

void Vantel::forgetPathsTaken() { paths_.taken.store(0, std::memory_order_relaxed); }

void Vantel::usePlainPathOnly(bool plainOnly) { paths_.plainOnly = plainOnly; }

bool Vantel::tryFastSlice1D(const SliceWorkspace& ws, const vectorData<double>& xv, const vectorData<double>& wv,
                            const NdimData& xSlice, const NdimData& wxSlice, int direction) {
    const NdimData* work = ws.work;
    const TransformScratch& scratch = *ws.scratch;
    const int d = (*dims)[0];
    const int n = xv.size;
    if (L < 1 || n < 1 || !validDimension(d) || work == nullptr) return false;
    if (static_cast<long long>(L + 1) * n > wv.size) return false;
    if (work->getVector(d, 0).size < n) return false;
    if (scratch.slabCapacity() < static_cast<std::size_t>(n)) return false;
    if (!scratchFits(scratch.passes(), n, forwardLowPass->size)) return false;
    const Region x = vectorRegion(xv, xSlice, d, n);
    const Region wx = vectorRegion(wv, wxSlice, d, (L + 1) * n);
    if (!separate(x, wx)) return false;
    if (fastTransform1D(x, wx, d, transformFilters(), direction, scratch.slab(), scratch.passes(), nullptr)) {
        recordPath(VECTOR_BLOCKS_1D);
    }
    return true;
}

bool Vantel::tryFastSlice2D(const SliceWorkspace& ws, const NdimData& xSlice, const NdimData& wxSlice, int direction) {
    const NdimData* work = ws.work;
    const TransformScratch& scratch = *ws.scratch;
    if (dims->size != 2 || L < 1 || work == nullptr) return false;
    const int d0 = (*dims)[0];
    const int d1 = (*dims)[1];
    if (!validDimension(d0) || !validDimension(d1) || d0 == d1) return false;
    const int n0 = xSlice.sizes[d0];
    const int n1 = xSlice.sizes[d1];
    if (n0 < 1 || n1 < 1) return false;
    for (int k = 0; k < 4; ++k) {
        if (k != d0 && k != d1 && (xSlice.sizes[k] != 1 || wxSlice.sizes[k] != 1)) return false;
    }
    if (wxSlice.sizes[d0] < 2LL * L * n0 || wxSlice.sizes[d1] < 2LL * n1) return false;
    if (work->sizes[d0] != 2 * n0 || work->sizes[d1] != n1) return false;
    if (!scratchFits(scratch.passes(), n0 > n1 ? n0 : n1, forwardLowPass->size)) return false;
    const Region x = regionOf(xSlice);
    const Region wx = regionOf(wxSlice);
    if (!separate(x, wx, work->data, 2 * static_cast<std::size_t>(n0) * static_cast<std::size_t>(n1))) {
        return false;
    }
    if (fastTransform2D(x, wx, d0, d1, transformFilters(), direction, work->data, passScratch(ws))) {
        recordPath(STRIPED_SCALES_2D);
    }
    return true;
}

bool Vantel::tryFastGroup1D(const SliceWorkspace& ws, const NdimData& x, const NdimData& wx, int direction) {
    const TransformScratch& scratch = *ws.scratch;
    if (dims->size != 1 || L < 1) return false;
    const int d = (*dims)[0];
    if (!validDimension(d)) return false;
    const int n = x.sizes[d];
    if (n < 1 || static_cast<long long>(L + 1) * n != wx.sizes[d]) return false;
    std::size_t lanes = 1;
    for (int k = 0; k < 4; ++k) {
        if (k == d) continue;
        if (x.sizes[k] != wx.sizes[k] || x.sizes[k] < 1) return false;
        lanes *= static_cast<std::size_t>(x.sizes[k]);
    }
    if (!scratchFits(scratch.passes(), n, forwardLowPass->size)) return false;
    if (scratch.slabCapacity() / static_cast<std::size_t>(n) < lanes) return false;
    const Region xr = regionOf(x);
    const Region wr = regionOf(wx);
    if (!separate(xr, wr)) return false;
    // Packed only when the vectors do not run along memory themselves.
    double* pack = nullptr;
    if (lanes > 1 && xr.steps[d] != 1 && scratch.packCapacity() / static_cast<std::size_t>(n) >= lanes) {
        pack = scratch.pack();
    }
    if (fastTransform1D(xr, wr, d, transformFilters(), direction, scratch.slab(), scratch.passes(), pack)) {
        recordPath(VECTOR_BLOCKS_1D);
    }
    return true;
}

int Vantel::groupDimension() const {
    if (dims->size != 1 || numSlices == 0) return -1;
    return neighbourDimension(xSize, (*dims)[0]);
}

int Vantel::groupWidth(int limit) const {
    const int e = groupDimension();
    if (e < 0 || dims->size != 1) return 1;
    const std::size_t n = static_cast<std::size_t>(xSize[(*dims)[0]]);
    std::size_t width = static_cast<std::size_t>(minimum(limit, xSize[e]));
    const std::size_t capacity = n > 0 ? scratch_.slabCapacity() / n : 0;
    if (capacity < width) width = capacity;
    return width < 1 ? 1 : static_cast<int>(width);
}

void Vantel::transformGroup(NdimData& x, NdimData& wx, int direction, int along) {
    transformGroupIn(ownWorkspace(), x, wx, direction, along);
}

void Vantel::transformGroupIn(const SliceWorkspace& ws, NdimData& x, NdimData& wx, int direction, int along) {
    if (along >= 0 && fastGroup1D(ws, x, wx, direction)) return;
    const int count = along >= 0 ? x.sizes[along] : 1;
    for (int lane = 0; lane < count; ++lane) {
        NdimData xs = groupLane(x, lane, along);
        NdimData wxs = groupLane(wx, lane, along);
        transformSliceIn(ws, xs, wxs, direction);
    }
}

bool Vantel::fastWavelets1D(NdimData& x, NdimData& wx, int direction) {
    if (paths_.plainOnly || dims->size != 1 || L < 1) return false;
    for (int k = 0; k < 4; ++k) {
        if (x.sizes[k] != xSize[k] || wx.sizes[k] != wxSize[k]) return false;
    }
    if (!separate(regionOf(x), regionOf(wx))) return false;
    const int e = groupDimension();
    const int width = groupWidth(GROUP_WIDTH);
    const SliceWorkspace own = ownWorkspace();
    // Slices are numbered with the coordinate along e fastest, so a run of
    // consecutive slices lies side by side along e.
    for (int s = 0; s < numSlices;) {
        // The caller tells an interrupted run by interruptionSeen.
        if (interruptRequested()) return true;
        const int count = e < 0 ? 1 : minimum(width, xSize[e] - s % xSize[e]);
        const NdimData xs = sliceGroup(x, *dims, s, count, e);
        const NdimData ws = sliceGroup(wx, *dims, s, count, e);
        if (!fastGroup1D(own, xs, ws, direction)) return false;
        s += count;
    }
    return true;
}
