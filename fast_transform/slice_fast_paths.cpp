// When the fast transform paths may run: every region a scale loop cuts must
// fit (so that the plain loops would print nothing and skip nothing) and
// the scratch must serve the vector lengths. Otherwise the callers run the
// plain loops, which report what does not fit.
#include "../core/memory_ranges.h"
#include "../core/work_bounds.h"
#include "../wavelets/slice_groups.h"
#include "../wavelets/vantel.h"

namespace {

// Neighbouring one-dimensional slices transformed together: enough to read
// whole cache lines across them, few enough to stay in the caches.
const int SLAB_WIDTH = 64;
// The most memory, in doubles, a group's intermediate approximation takes
// is WORK_BLOCK_DOUBLES_MAXIMUM; one slice always fits.

Region regionOf(const NdimData& view) {
    Region r;
    r.data = view.data;
    for (int k = 0; k < 4; ++k) {
        r.sizes[k] = view.sizes[k];
        r.steps[k] = view.steps[k];
    }
    return r;
}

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
    f.L = L;
    return f;
}

void Vantel::allocateScratch() {
    // An array without slices is never transformed: no scratch, however long
    // its (empty) vectors would be.
    if (numSlices == 0) {
        scratch_.release();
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
        std::size_t width = e < 0 ? 1 : static_cast<std::size_t>(minimum(SLAB_WIDTH, xSize[e]));
        // Groups narrow for long vectors rather than take much memory.
        if (width > 1 && width * n > WORK_BLOCK_DOUBLES_MAXIMUM) {
            width = n < WORK_BLOCK_DOUBLES_MAXIMUM ? WORK_BLOCK_DOUBLES_MAXIMUM / n : 1;
        }
        slab = (width < 1 ? 1 : width) * n;
        // Lanes below d: positions of a group lie far apart, so its
        // approximations are kept in dense memory only.
        if (e >= 0 && e < d && width > 1) pack = slab;
    }
    scratch_.allocate(maxLength, forwardLowPass->size, slab, pack);
}

bool Vantel::fastSlice1D(const vectorData<double>& xv, const vectorData<double>& wv, const NdimData& xSlice,
                         const NdimData& wxSlice, int direction) {
    const int d = (*dims)[0];
    const int n = xv.size;
    if (L < 1 || n < 1 || !validDimension(d) || internal_work == nullptr) return false;
    if (static_cast<long long>(L + 1) * n > wv.size) return false;
    if (internal_work->getVector(d, 0).size < n) return false;
    if (scratch_.slabCapacity() < static_cast<std::size_t>(n)) return false;
    if (!scratchFits(scratch_.passes(), n, forwardLowPass->size)) return false;
    const Region x = vectorRegion(xv, xSlice, d, n);
    const Region wx = vectorRegion(wv, wxSlice, d, (L + 1) * n);
    if (!separate(x, wx)) return false;
    fastTransform1D(x, wx, d, transformFilters(), direction, scratch_.slab(), scratch_.passes(), nullptr);
    return true;
}

bool Vantel::fastSlice2D(const NdimData& xSlice, const NdimData& wxSlice, int direction) {
    if (dims->size != 2 || L < 1 || internal_work == nullptr) return false;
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
    if (internal_work->sizes[d0] != 2 * n0 || internal_work->sizes[d1] != n1) return false;
    if (!scratchFits(scratch_.passes(), n0 > n1 ? n0 : n1, forwardLowPass->size)) return false;
    const Region x = regionOf(xSlice);
    const Region wx = regionOf(wxSlice);
    if (!separate(x, wx, internal_work->data, 2 * static_cast<std::size_t>(n0) * static_cast<std::size_t>(n1))) {
        return false;
    }
    fastTransform2D(x, wx, d0, d1, transformFilters(), direction, internal_work->data, scratch_.passes());
    return true;
}

bool Vantel::fastSlab1D(const NdimData& x, const NdimData& wx, int direction) {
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
    if (!scratchFits(scratch_.passes(), n, forwardLowPass->size)) return false;
    if (scratch_.slabCapacity() / static_cast<std::size_t>(n) < lanes) return false;
    const Region xr = regionOf(x);
    const Region wr = regionOf(wx);
    if (!separate(xr, wr)) return false;
    // Packed only when the vectors do not run along memory themselves.
    double* pack = nullptr;
    if (lanes > 1 && xr.steps[d] != 1 && scratch_.packCapacity() / static_cast<std::size_t>(n) >= lanes) {
        pack = scratch_.pack();
    }
    fastTransform1D(xr, wr, d, transformFilters(), direction, scratch_.slab(), scratch_.passes(), pack);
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
    if (along >= 0 && fastSlab1D(x, wx, direction)) return;
    const int count = along >= 0 ? x.sizes[along] : 1;
    for (int lane = 0; lane < count; ++lane) {
        NdimData xs = groupLane(x, lane, along);
        NdimData ws = groupLane(wx, lane, along);
        transformSlice(xs, ws, direction);
    }
}

bool Vantel::fastWavelets1D(NdimData& x, NdimData& wx, int direction) {
    if (dims->size != 1 || L < 1) return false;
    for (int k = 0; k < 4; ++k) {
        if (x.sizes[k] != xSize[k] || wx.sizes[k] != wxSize[k]) return false;
    }
    if (!separate(regionOf(x), regionOf(wx))) return false;
    const int e = groupDimension();
    const int width = groupWidth(SLAB_WIDTH);
    // Slices are numbered with the coordinate along e fastest, so a run of
    // consecutive slices lies side by side along e.
    for (int s = 0; s < numSlices;) {
        const int count = e < 0 ? 1 : minimum(width, xSize[e] - s % xSize[e]);
        const NdimData xs = sliceGroup(x, *dims, s, count, e);
        const NdimData ws = sliceGroup(wx, *dims, s, count, e);
        if (!fastSlab1D(xs, ws, direction)) return false;
        s += count;
    }
    return true;
}
