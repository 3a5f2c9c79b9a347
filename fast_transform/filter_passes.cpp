#include "filter_passes.h"

#include "../core/thread_policy.h"
#include "../core/thread_pool.h"
#include "../core/view_parts.h"

namespace {

// A dimension other than dim along which every input has step 1 and more
// than one entry, so that a pass can take those vectors as lanes of one
// group; -1 when there is none, or when the vectors themselves are
// contiguous in every input (then they are read along).
int acrossDimension(const Region* const* inputs, int count, int dim) {
    bool contiguous = true;
    for (int r = 0; r < count; ++r) contiguous = contiguous && inputs[r]->steps[dim] == 1;
    if (contiguous) return -1;
    for (int k = 0; k < 4; ++k) {
        if (k == dim || inputs[0]->sizes[k] < 2) continue;
        bool unit = true;
        for (int r = 0; r < count; ++r) unit = unit && inputs[r]->steps[k] == 1;
        if (unit) return k;
    }
    return -1;
}

// The dimensions a pass loops over outside the kernel: all but dim and
// across (which may be -1), leaving out extents of 1.
struct OuterLoop {
    int dims[4];
    int count;
    int total;

    OuterLoop(const Region& shape, int dim, int across) : count(0), total(1) {
        for (int k = 0; k < 4; ++k) {
            if (k == dim || k == across || shape.sizes[k] == 1) continue;
            dims[count++] = k;
            total *= shape.sizes[k];
        }
    }

    // Element offset in r of the index-th combination of outer coordinates.
    Offset offset(const Region& r, int index) const {
        Offset result = 0;
        for (int j = 0; j < count; ++j) {
            const int extent = r.sizes[dims[j]];
            result += static_cast<Offset>(index % extent) * r.steps[dims[j]];
            index /= extent;
        }
        return result;
    }
};

// Vectors read along are read in place where no tap wraps, when they are
// contiguous and long enough for that to pay; only the wrapped stretch is
// copied.
const int IN_PLACE_MINIMUM = 32;

// The outputs at the positions of range (every output read the same way,
// in place or from the copy, gives the same bits).
void analysisVector(const double* source, Offset step, int maxOffset, const int* offsets, const FilterPair& filters,
                    double* low, Offset lowStep, double* high, Offset highStep, double* extension,
                    const PositionRange& range) {
    const int n = range.n;
    const int inPlace = (step == 1 && n - maxOffset >= IN_PLACE_MINIMUM) ? n - maxOffset : 0;
    const int direct = range.end < inPlace ? range.end : inPlace;
    const int origin = range.origin;
    if (direct > range.first) {
        analysisAlong(source + range.first, direct - range.first, offsets, filters,
                      low + (range.first - origin) * lowStep, lowStep, high + (range.first - origin) * highStep,
                      highStep);
    }
    // Outputs from `from` on read entries from .. end - 1 + maxOffset.
    const int from = direct > range.first ? direct : range.first;
    const int rest = range.end - from;
    if (rest <= 0) return;
    wrappedCopy(source, step, n, from, rest + maxOffset, extension);
    analysisAlong(extension, rest, offsets, filters, low + (from - origin) * lowStep, lowStep,
                  high + (from - origin) * highStep, highStep);
}

// reads[k] = maxOffset - offset[k]: output i reads entry i - offset[k].
void synthesisVector(const double* low, Offset lowStep, const double* high, Offset highStep, int maxOffset,
                     const int* reads, const FilterPair& filters, double* out, Offset outStep, double* lowExtension,
                     double* highExtension, const PositionRange& range) {
    const int n = range.n;
    const bool inPlace = lowStep == 1 && highStep == 1 && n - maxOffset >= IN_PLACE_MINIMUM;
    // Outputs below `head` read wrapped entries; output i >= head reads
    // entry (i - maxOffset) + reads[k] of the vector itself.
    const int head = inPlace ? maxOffset : n;
    const int direct = range.first > head ? range.first : head;
    if (range.end > direct) {
        synthesisAlong(low + (direct - head), high + (direct - head), range.end - direct, reads, filters,
                       out + (direct - range.origin) * outStep, outStep);
    }
    // Outputs first .. wrapped - 1 read entries from first - maxOffset on.
    const int wrapped = range.end < head ? range.end : head;
    const int count = wrapped - range.first;
    if (count <= 0) return;
    wrappedCopy(low, lowStep, n, n - maxOffset + range.first, count + maxOffset, lowExtension);
    wrappedCopy(high, highStep, n, n - maxOffset + range.first, count + maxOffset, highExtension);
    synthesisAlong(lowExtension, highExtension, count, reads, filters, out + (range.first - range.origin) * outStep,
                   outStep);
}

// True when the tile holds TILE_VECTORS vectors of n entries twice (low
// and high).
bool tileServes(const PassScratch& scratch, int n) {
    return scratch.tile != nullptr && scratch.tileLength >= 2 * static_cast<std::size_t>(TILE_VECTORS) * n;
}

// A dimension other than dim along which lo and hi both have step 1 and
// the input has more than one vector, when the input's vectors are read
// along (step 1) but lo's and hi's are not: the pass then writes across the
// layout of its input, and takes TILE_VECTORS neighbouring vectors at once
// through the tile (see tiledAnalysis). -1 otherwise.
int tileDimension(const Region& in, const Region& lo, const Region& hi, int dim, const PassScratch& scratch) {
    if (in.steps[dim] != 1 || (lo.steps[dim] == 1 && hi.steps[dim] == 1)) return -1;
    if (!tileServes(scratch, in.sizes[dim])) return -1;
    for (int k = 0; k < 4; ++k) {
        if (k != dim && in.sizes[k] >= TILE_VECTORS && lo.steps[k] == 1 && hi.steps[k] == 1) return k;
    }
    return -1;
}

// `count` (at most TILE_VECTORS) vectors side by side along e, each filtered
// into the tile as the pass filters any vector, then stored position by
// position: the outputs of all of them at one position are neighbours.
void tiledAnalysis(const double* source, Offset sourceAcross, int count, int n, int maxOffset, const int* offsets,
                   const FilterPair& filters, double* low, Offset lowStep, double* high, Offset highStep,
                   const PassScratch& scratch) {
    double* tileLow = scratch.tile;
    double* tileHigh = scratch.tile + static_cast<std::size_t>(TILE_VECTORS) * n;
    for (int c = 0; c < count; ++c) {
        analysisVector(source + c * sourceAcross, 1, maxOffset, offsets, filters, tileLow + static_cast<Offset>(c) * n,
                       1, tileHigh + static_cast<Offset>(c) * n, 1, scratch.extension[0], PositionRange::whole(n));
    }
    for (int i = 0; i < n; ++i) {
        double* l = low + i * lowStep;
        double* h = high + i * highStep;
        for (int c = 0; c < count; ++c) {
            l[c] = tileLow[static_cast<Offset>(c) * n + i];
            h[c] = tileHigh[static_cast<Offset>(c) * n + i];
        }
    }
}

// A dimension other than dim along which every input that is not read
// along (step 1 along dim) has step 1, when at least one is not: a
// synthesis pass reads such an input across its layout, and gathers
// TILE_VECTORS neighbouring vectors of it at once into the tile, a cache
// line per position, before filtering them (see synthesisPass). -1
// otherwise.
int gatherDimension(const Region& lo, const Region& hi, const Region& out, int dim, const PassScratch& scratch) {
    const bool loAlong = lo.steps[dim] == 1;
    const bool hiAlong = hi.steps[dim] == 1;
    if (loAlong && hiAlong) return -1;
    if (!tileServes(scratch, out.sizes[dim])) return -1;
    for (int k = 0; k < 4; ++k) {
        if (k == dim || out.sizes[k] < TILE_VECTORS) continue;
        if ((loAlong || lo.steps[k] == 1) && (hiAlong || hi.steps[k] == 1)) return k;
    }
    return -1;
}

// tile[c*n + i] = v[c + i*step] for c < count, i < n: count neighbouring
// vectors, each made contiguous.
void gatherVectors(const double* v, Offset step, int count, int n, double* tile) {
    for (int i = 0; i < n; ++i) {
        const double* row = v + i * step;
        for (int c = 0; c < count; ++c) tile[static_cast<Offset>(c) * n + i] = row[c];
    }
}

// `count` (at most TILE_VECTORS) vectors side by side along e: those of an
// input read across its layout (step along the pass other than 1) are
// gathered into the tile first, then every vector is filtered as the pass
// filters any vector. reads: the pass's reads of its stretches.
void gatheredSynthesis(const double* low, Offset lowStep, Offset lowAcross, const double* high, Offset highStep,
                       Offset highAcross, int count, int n, int maxOffset, const int* reads, const FilterPair& filters,
                       double* out, Offset outStep, Offset outAcross, const PassScratch& scratch) {
    double* tileLow = scratch.tile;
    double* tileHigh = scratch.tile + static_cast<std::size_t>(TILE_VECTORS) * n;
    const bool gatherLow = lowStep != 1;
    const bool gatherHigh = highStep != 1;
    if (gatherLow) gatherVectors(low, lowStep, count, n, tileLow);
    if (gatherHigh) gatherVectors(high, highStep, count, n, tileHigh);
    for (int c = 0; c < count; ++c) {
        const double* a = gatherLow ? tileLow + static_cast<Offset>(c) * n : low + c * lowAcross;
        const double* b = gatherHigh ? tileHigh + static_cast<Offset>(c) * n : high + c * highAcross;
        synthesisVector(a, gatherLow ? 1 : lowStep, b, gatherHigh ? 1 : highStep, maxOffset, reads, filters,
                        out + c * outAcross, outStep, scratch.extension[0], scratch.extension[1],
                        PositionRange::whole(n));
    }
}

// The outputs at the positions of range of every vector of a pass that
// takes its vectors as lanes along across, one group per combination of the
// other dimensions. offsets as from tapOffsets.
void analysisAcrossPositions(const Region& in, const Region& lo, const Region& hi, int dim, int across,
                             const PositionRange& range, const FilterPair& filters, const int* offsets) {
    const OuterLoop outer(in, dim, across);
    for (int v = 0; v < outer.total; ++v) {
        analysisAcross(in.data + outer.offset(in, v), in.steps[dim], lo.data + outer.offset(lo, v), lo.steps[across],
                       lo.steps[dim], hi.data + outer.offset(hi, v), hi.steps[across], hi.steps[dim], range,
                       in.sizes[across], offsets, filters);
    }
}

void synthesisAcrossPositions(const Region& lo, const Region& hi, const Region& out, int dim, int across,
                              const PositionRange& range, const FilterPair& filters, const int* offsets) {
    const OuterLoop outer(out, dim, across);
    for (int v = 0; v < outer.total; ++v) {
        synthesisAcross(lo.data + outer.offset(lo, v), lo.steps[dim], hi.data + outer.offset(hi, v), hi.steps[dim],
                        out.data + outer.offset(out, v), out.steps[across], out.steps[dim], range, out.sizes[across],
                        offsets, filters);
    }
}

// The outputs at the positions of range of every vector of a pass that
// reads its vectors one by one; scratch.offsets as that pass holds them.
void analysisVectorPositions(const Region& in, const Region& lo, const Region& hi, int dim, int maxOffset,
                             const PositionRange& range, const FilterPair& filters, const PassScratch& scratch) {
    const OuterLoop outer(in, dim, -1);
    for (int v = 0; v < outer.total; ++v) {
        analysisVector(in.data + outer.offset(in, v), in.steps[dim], maxOffset, scratch.offsets, filters,
                       lo.data + outer.offset(lo, v), lo.steps[dim], hi.data + outer.offset(hi, v), hi.steps[dim],
                       scratch.extension[0], range);
    }
}

void synthesisVectorPositions(const Region& lo, const Region& hi, const Region& out, int dim, int maxOffset,
                              const PositionRange& range, const FilterPair& filters, const PassScratch& scratch) {
    const OuterLoop outer(out, dim, -1);
    for (int v = 0; v < outer.total; ++v) {
        synthesisVector(lo.data + outer.offset(lo, v), lo.steps[dim], hi.data + outer.offset(hi, v), hi.steps[dim],
                        maxOffset, scratch.offsets, filters, out.data + outer.offset(out, v), out.steps[dim],
                        scratch.extension[0], scratch.extension[1], range);
    }
}

bool isEmpty(const Region& r) {
    for (int k = 0; k < 4; ++k) {
        if (r.sizes[k] < 1) return true;
    }
    return false;
}

thread_local const PassWorkers* passWorkers_ = nullptr;

long long elementsOf(const Region& r) {
    long long count = 1;
    for (int k = 0; k < 4; ++k) count *= r.sizes[k];
    return count;
}

// A pass shared out: its regions cut along a dimension other than dim into
// one part per worker, each part run as a whole pass with that worker's
// scratch. Every vector of a part is filtered exactly as in the whole pass.
// A pass whose outputs can be formed by ranges of positions (byPositions)
// and that has too few vectors for every thread is cut along dim instead,
// into ranges of output positions (split == dim), each output formed as in
// the whole pass. False when there are no workers or too little work.
template <class Pass>
bool sharedPass(const Region& shape, int dim, bool byPositions, const PassScratch& mine, Pass pass) {
    const PassWorkers* workers = passWorkers_;
    ThreadPool* pool = activePool();
    if (workers == nullptr || pool == nullptr || workers->count < 2) return false;
    const long long elements = elementsOf(shape);
    // The other dimension of the largest extent; lanes of eight stay whole.
    int split = -1;
    for (int k = 0; k < 4; ++k) {
        if (k != dim && shape.sizes[k] > 1 && (split < 0 || shape.sizes[k] > shape.sizes[split])) split = k;
    }
    if (split < 0 && !byPositions) return false;
    const int threads = workers->count < pool->size() ? workers->count : pool->size();
    int unit = TILE_VECTORS;
    int units = split < 0 ? 1 : (shape.sizes[split] + TILE_VECTORS - 1) / TILE_VECTORS;
    int parts = sharedParts(threads, elements, PARALLEL_PASS_MINIMUM, units, PASS_PARTS_PER_THREAD);
    if (byPositions && parts < threads) {
        const int positions = shape.sizes[dim];
        const int positionParts =
            sharedParts(threads, elements, PARALLEL_PASS_MINIMUM, positions, PASS_PARTS_PER_THREAD);
        if (positionParts > parts) {
            split = dim;
            unit = 1;
            units = positions;
            parts = positionParts;
        }
    }
    if (parts < 2) return false;
    const int extent = shape.sizes[split];
    pool->forEach(
        parts,
        [&](int part, int worker) {
            const int first = partStart(units, part, parts) * unit;
            int end = partStart(units, part + 1, parts) * unit;
            if (end > extent) end = extent;
            pass(split, first, end - first, worker == 0 ? mine : workers->scratch[worker]);
        },
        threads);
    return true;
}

}  // namespace

const PassWorkers* activePassWorkers() { return passWorkers_; }

void analysisPassPositions(const Region& in, const Region& lo, const Region& hi, int dim, const FilterPair& filters,
                           int dilation, int length, const PositionRange& range, const PassScratch& scratch) {
    if (isEmpty(in) || range.end <= range.first) return;
    const Region* inputs[1] = {&in};
    const int across = acrossDimension(inputs, 1, dim);
    const int maxOffset = tapOffsets(length, dilation, filters.taps, scratch.offsets);
    if (across >= 0) {
        analysisAcrossPositions(in, lo, hi, dim, across, range, filters, scratch.offsets);
    } else {
        analysisVectorPositions(in, lo, hi, dim, maxOffset, range, filters, scratch);
    }
}

void synthesisPassPositions(const Region& lo, const Region& hi, const Region& out, int dim, const FilterPair& filters,
                            int dilation, int length, const PositionRange& range, const PassScratch& scratch) {
    if (isEmpty(lo) || range.end <= range.first) return;
    const Region* inputs[2] = {&lo, &hi};
    const int across = acrossDimension(inputs, 2, dim);
    const int maxOffset = tapOffsets(length, dilation, filters.taps, scratch.offsets);
    if (across >= 0) {
        synthesisAcrossPositions(lo, hi, out, dim, across, range, filters, scratch.offsets);
    } else {
        for (int k = 0; k < filters.taps; ++k) scratch.offsets[k] = maxOffset - scratch.offsets[k];
        synthesisVectorPositions(lo, hi, out, dim, maxOffset, range, filters, scratch);
    }
}

PassWorkersScope::PassWorkersScope(const PassWorkers* workers) : previous_(passWorkers_) { passWorkers_ = workers; }

PassWorkersScope::~PassWorkersScope() { passWorkers_ = previous_; }

bool scratchFits(const PassScratch& scratch, int n, int taps) {
    return scratch.extension[0] != nullptr && scratch.extension[1] != nullptr && scratch.offsets != nullptr &&
           n >= 1 && scratch.extensionLength >= 2 * static_cast<std::size_t>(n) && scratch.offsetCount >= taps;
}

void analysisPass(const Region& in, const Region& lo, const Region& hi, int dim, const FilterPair& filters,
                  int dilation, const PassScratch& scratch) {
    if (isEmpty(in)) return;
    const int n = in.sizes[dim];
    const Region* inputs[1] = {&in};
    const int across = acrossDimension(inputs, 1, dim);
    const int tiled = across < 0 ? tileDimension(in, lo, hi, dim, scratch) : -1;
    if (sharedPass(in, dim, tiled < 0, scratch, [&](int split, int first, int count, const PassScratch& own) {
            if (split == dim) {
                analysisPassPositions(in, lo, hi, dim, filters, dilation, n, PositionRange{first, first + count, n},
                                      own);
            } else {
                analysisPass(in.sub(split, first, count), lo.sub(split, first, count), hi.sub(split, first, count),
                             dim, filters, dilation, own);
            }
        })) {
        return;
    }
    if (tiled >= 0) {
        const int maxOffset = tapOffsets(n, dilation, filters.taps, scratch.offsets);
        const OuterLoop outer(in, dim, tiled);
        for (int v = 0; v < outer.total; ++v) {
            const double* source = in.data + outer.offset(in, v);
            double* low = lo.data + outer.offset(lo, v);
            double* high = hi.data + outer.offset(hi, v);
            for (int c = 0; c < in.sizes[tiled]; c += TILE_VECTORS) {
                const int count = in.sizes[tiled] - c < TILE_VECTORS ? in.sizes[tiled] - c : TILE_VECTORS;
                tiledAnalysis(source + static_cast<Offset>(c) * in.steps[tiled], in.steps[tiled], count, n,
                              maxOffset, scratch.offsets, filters, low + c, lo.steps[dim], high + c, hi.steps[dim],
                              scratch);
            }
        }
        return;
    }
    analysisPassPositions(in, lo, hi, dim, filters, dilation, n, PositionRange::whole(n), scratch);
}

void synthesisPass(const Region& lo, const Region& hi, const Region& out, int dim, const FilterPair& filters,
                   int dilation, const PassScratch& scratch) {
    if (isEmpty(out)) return;
    const int n = out.sizes[dim];
    const Region* inputs[2] = {&lo, &hi};
    const int across = acrossDimension(inputs, 2, dim);
    const int gathered = across < 0 ? gatherDimension(lo, hi, out, dim, scratch) : -1;
    if (sharedPass(out, dim, gathered < 0, scratch, [&](int split, int first, int count, const PassScratch& own) {
            if (split == dim) {
                synthesisPassPositions(lo, hi, out, dim, filters, dilation, n, PositionRange{first, first + count, n},
                                       own);
            } else {
                synthesisPass(lo.sub(split, first, count), hi.sub(split, first, count), out.sub(split, first, count),
                              dim, filters, dilation, own);
            }
        })) {
        return;
    }
    if (gathered >= 0) {
        // Vectors read along are read through stretches that start maxOffset
        // entries early: tap k of output i is entry i + maxOffset - offset[k].
        const int maxOffset = tapOffsets(n, dilation, filters.taps, scratch.offsets);
        for (int k = 0; k < filters.taps; ++k) scratch.offsets[k] = maxOffset - scratch.offsets[k];
        const OuterLoop outer(out, dim, gathered);
        for (int v = 0; v < outer.total; ++v) {
            const double* low = lo.data + outer.offset(lo, v);
            const double* high = hi.data + outer.offset(hi, v);
            double* target = out.data + outer.offset(out, v);
            for (int c = 0; c < out.sizes[gathered]; c += TILE_VECTORS) {
                const int count = out.sizes[gathered] - c < TILE_VECTORS ? out.sizes[gathered] - c : TILE_VECTORS;
                gatheredSynthesis(low + static_cast<Offset>(c) * lo.steps[gathered], lo.steps[dim],
                                  lo.steps[gathered], high + static_cast<Offset>(c) * hi.steps[gathered],
                                  hi.steps[dim], hi.steps[gathered], count, n, maxOffset, scratch.offsets, filters,
                                  target + static_cast<Offset>(c) * out.steps[gathered], out.steps[dim],
                                  out.steps[gathered], scratch);
            }
        }
        return;
    }
    synthesisPassPositions(lo, hi, out, dim, filters, dilation, n, PositionRange::whole(n), scratch);
}
