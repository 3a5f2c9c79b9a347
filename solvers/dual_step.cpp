#include "dual_step.h"

#include <cstddef>

#include "../core/loop_support.h"
#include "../core/memory_ranges.h"
#include "../core/ordered_nan.h"
#include "../core/prefetch.h"
#include "../core/thread_policy.h"
#include "../core/thread_pool.h"
#include "../core/view_parts.h"
#include "../core/work_bounds.h"

// Elements are read and written at their own position only, so the inner
// loops carry no dependence from one element to the next, even where next
// is point (VANTEL_INDEPENDENT_ITERATIONS).

namespace {

// Thresholds laid out across the rows of the other views are copied into a
// block laid out like those views, each threshold column read as one run
// per block. With the caller's tile the block is BLOCK_ROWS whole rows, so
// that the other views are then read and written as long runs; its rows lie
// one cache line more than a row apart, since rows of a power of two
// elements would otherwise share the same few cache sets. While one block is
// gathered, each column's part in the next block is fetched ahead: the
// hardware prefetchers do not follow hundreds of columns. Without the tile:
// TILE_ROWS rows of TILE_LENGTH elements on the stack.
const int BLOCK_ROWS = 32;
const int BLOCK_ROWS_MINIMUM = 8;
const int LINE = 8;
const int ROW_PADDING = LINE;
const int TILE_ROWS = 32;
const int TILE_LENGTH = 64;

struct Weights {
    double point;
    double dual;
    double scale;
    double fresh;
    double prior;
    bool ordered;  // the ordered forms of sums and products (DualStep)
};

// A sum and a product as the step forms them: in the ordered forms, or
// plainly, which the compiler may then take several elements at a time.
template <bool ORDERED>
inline double sumOf(double a, double b) {
    return ORDERED ? orderedSum(a, b) : a + b;
}
template <bool ORDERED>
inline double productOf(double a, double b) {
    return ORDERED ? orderedProduct(a, b) : a * b;
}

template <bool FROM_POINT, bool EXTRAPOLATE, bool CONTIGUOUS, bool ORDERED>
void sweepRunOf(int n, double* dual, const double* point, const double* bounds, Offset boundStep, double* next,
                const double* prior, const Weights& w) {
    const double c0 = w.point;
    const double c1 = w.dual;
    const double scale = w.scale;
    const double e0 = w.fresh;
    const double e1 = w.prior;
    VANTEL_INDEPENDENT_ITERATIONS
    for (int i = 0; i < n; ++i) {
        double v = 0.0;
        if (FROM_POINT) v = sumOf<ORDERED>(v, productOf<ORDERED>(c0, point[i]));
        v = sumOf<ORDERED>(v, productOf<ORDERED>(c1, dual[i]));
        const double l = bounds[CONTIGUOUS ? i : i * boundStep] * scale;
        const double m = l < v ? l : v;
        const double d = -l > m ? -l : m;
        dual[i] = d;
        if (EXTRAPOLATE) {
            double e = 0.0;
            e = sumOf<ORDERED>(e, productOf<ORDERED>(e0, d));
            e = sumOf<ORDERED>(e, productOf<ORDERED>(e1, prior[i]));
            next[i] = e;
        }
    }
}

// One run of n elements; the bounds have their own step unless CONTIGUOUS.
template <bool FROM_POINT, bool EXTRAPOLATE, bool CONTIGUOUS>
void sweepRun(int n, double* dual, const double* point, const double* bounds, Offset boundStep, double* next,
              const double* prior, const Weights& w) {
    if (w.ordered) {
        sweepRunOf<FROM_POINT, EXTRAPOLATE, CONTIGUOUS, true>(n, dual, point, bounds, boundStep, next, prior, w);
    } else {
        sweepRunOf<FROM_POINT, EXTRAPOLATE, CONTIGUOUS, false>(n, dual, point, bounds, boundStep, next, prior, w);
    }
}

// The slice as rows of length elements (contiguous in the packed views,
// rows apart by length); along a row the thresholds step by along, from one
// row to the next by across.
struct Shape {
    int length;
    int rows;
    Offset along;
    Offset across;
};

// Rows `first` to first + rows - 1, elements `from` to from + length - 1.
struct Block {
    int first;
    int rows;
    int from;
    int length;
};

// Thresholds running across the rows: the block's thresholds are copied
// into tile (its rows `stride` apart), with the parts of their columns in
// the next `ahead` rows fetched ahead, then the block's rows are swept.
template <bool FROM_POINT, bool EXTRAPOLATE>
void gatherAndSweep(const DualStep& s, const Shape& shape, const Weights& w, const Block& block, int ahead,
                    double* tile, Offset stride) {
    const double* bounds = s.thresholds->data;
    for (int i = 0; i < block.length; ++i) {
        const double* column = bounds + (block.from + i) * shape.along + block.first;
        for (int q = 0; q < ahead; q += LINE) VANTEL_PREFETCH_READ(column + block.rows + q);
        if (ahead > 0) VANTEL_PREFETCH_READ(column + block.rows + ahead - 1);
        for (int r = 0; r < block.rows; ++r) tile[r * stride + i] = column[r];
    }
    for (int r = 0; r < block.rows; ++r) {
        const Offset at = static_cast<Offset>(block.first + r) * shape.length + block.from;
        sweepRun<FROM_POINT, EXTRAPOLATE, true>(block.length, s.dual->data + at,
                                                FROM_POINT ? s.point->data + at : nullptr, tile + r * stride, 1,
                                                EXTRAPOLATE ? s.next->data + at : nullptr,
                                                EXTRAPOLATE ? s.prior->data + at : nullptr, w);
    }
}

template <bool FROM_POINT, bool EXTRAPOLATE>
void sweep(const DualStep& s, const Shape& shape, const Weights& w) {
    double* dual = s.dual->data;
    const double* point = FROM_POINT ? s.point->data : nullptr;
    double* next = EXTRAPOLATE ? s.next->data : nullptr;
    const double* prior = EXTRAPOLATE ? s.prior->data : nullptr;
    const double* bounds = s.thresholds->data;
    const int n = shape.length;

    if (shape.along == 1 || shape.rows == 1 || shape.across != 1) {
        for (int r = 0; r < shape.rows; ++r) {
            const Offset at = static_cast<Offset>(r) * n;
            const double* rowBounds = bounds + r * shape.across;
            double* rowNext = EXTRAPOLATE ? next + at : nullptr;
            const double* rowPrior = EXTRAPOLATE ? prior + at : nullptr;
            const double* rowPoint = FROM_POINT ? point + at : nullptr;
            if (shape.along == 1) {
                sweepRun<FROM_POINT, EXTRAPOLATE, true>(n, dual + at, rowPoint, rowBounds, 1, rowNext, rowPrior, w);
            } else {
                sweepRun<FROM_POINT, EXTRAPOLATE, false>(n, dual + at, rowPoint, rowBounds, shape.along, rowNext,
                                                         rowPrior, w);
            }
        }
        return;
    }

    // The thresholds run across the rows: gathered a block at a time.
    const Offset stride = static_cast<Offset>(n) + ROW_PADDING;
    const std::size_t fit = s.tile != nullptr ? s.tileLength / static_cast<std::size_t>(stride) : 0;
    if (fit >= static_cast<std::size_t>(BLOCK_ROWS_MINIMUM)) {
        const int blockRows = fit < static_cast<std::size_t>(BLOCK_ROWS) ? static_cast<int>(fit) : BLOCK_ROWS;
        for (int r0 = 0; r0 < shape.rows; r0 += blockRows) {
            const Block block = {r0, minimum(blockRows, shape.rows - r0), 0, n};
            const int ahead = minimum(blockRows, shape.rows - r0 - block.rows);
            gatherAndSweep<FROM_POINT, EXTRAPOLATE>(s, shape, w, block, ahead, s.tile, stride);
        }
        return;
    }
    double tile[TILE_ROWS * TILE_LENGTH];
    for (int r0 = 0; r0 < shape.rows; r0 += TILE_ROWS) {
        for (int i0 = 0; i0 < n; i0 += TILE_LENGTH) {
            const Block block = {r0, minimum(TILE_ROWS, shape.rows - r0), i0, minimum(TILE_LENGTH, n - i0)};
            gatherAndSweep<FROM_POINT, EXTRAPOLATE>(s, shape, w, block, 0, tile, TILE_LENGTH);
        }
    }
}

// The thresholds copied into dual's layout. Thresholds running across the
// rows are copied in squares of LINE rows and LINE columns, each square
// reading LINE runs of a column and writing LINE runs of a row, so that
// every line read or written is whole, whatever the rows' length.
void copyThresholds(const DualStep& s, const Shape& shape) {
    double* laid = s.dual->data;
    const double* bounds = s.thresholds->data;
    const int n = shape.length;
    if (shape.along == 1 || shape.rows == 1 || shape.across != 1) {
        for (int r = 0; r < shape.rows; ++r) {
            double* row = laid + static_cast<Offset>(r) * n;
            const double* rowBounds = bounds + r * shape.across;
            for (int i = 0; i < n; ++i) row[i] = rowBounds[i * shape.along];
        }
        return;
    }
    for (int r0 = 0; r0 < shape.rows; r0 += LINE) {
        const int rowEnd = minimum(r0 + LINE, shape.rows);
        for (int i0 = 0; i0 < n; i0 += LINE) {
            const int columnEnd = minimum(i0 + LINE, n);
            for (int r = r0; r < rowEnd; ++r) {
                double* row = laid + static_cast<Offset>(r) * n;
                for (int i = i0; i < columnEnd; ++i) row[i] = bounds[i * shape.along + r];
            }
        }
    }
}

bool sameSizes(const NdimData& a, const NdimData& b) {
    for (int k = 0; k < NdimData::MAX_DIMS; ++k) {
        if (a.sizes[k] != b.sizes[k]) return false;
    }
    return true;
}

// The inner and the outer dimension of a packed view: the dimensions of
// more than one element, the inner with step 1, the outer, if any, with the
// inner extent as its step (-1 when there is none). False for any other
// view, or more than two such dimensions.
bool packedDims(const NdimData& view, int& inner, int& outer) {
    int dims[NdimData::MAX_DIMS];
    int dimCount = 0;
    for (int k = 0; k < NdimData::MAX_DIMS; ++k) {
        if (view.sizes[k] > 1) dims[dimCount++] = k;
    }
    if (dimCount > 2) return false;
    inner = dimCount >= 1 ? dims[0] : 0;
    outer = dimCount == 2 ? dims[1] : -1;
    if (outer >= 0 && view.steps[outer] == 1) {
        inner = dims[1];
        outer = dims[0];
    }
    if (dimCount >= 1 && view.steps[inner] != 1) return false;
    return outer < 0 || view.steps[outer] == view.sizes[inner];
}

// With an active pool, the rows of a large sweep in parts (sharedParts):
// part(first, count, worker) for rows first to first + count - 1 of the
// views, on the pool's threads. With owned parts, every block of the rows
// is parted alike, one part per thread, as the passes part the direct
// domain. False, running nothing, where the rows stay whole.
template <class Part>
bool shareRows(const DualStep& s, int outer, Part part) {
    ThreadPool* pool = activePool();
    const NdimData& dual = *s.dual;
    if (pool == nullptr || outer < 0) return false;
    const int rows = dual.sizes[outer];
    const int threads = activeThreadCount();
    const bool owned = activePartsOwned();
    // Under owned parts the arrays are in the threads' caches: shared as a
    // sweep of the engine is there (OWNED_SWEEP_MINIMUM), so that a slice
    // whose passes its threads share has its step shared too.
    const int minimum = owned ? OWNED_SWEEP_MINIMUM : PARALLEL_DUAL_STEP_MINIMUM;
    int parts = sharedParts(threads, dual.numel, minimum, rows, SWEEP_PARTS_PER_THREAD);
    if (parts < 2) return false;
    const int blocks = s.blocks[outer] > 1 ? s.blocks[outer] : 1;
    const bool ownedFits = owned && rows % blocks == 0 && blocks * threads <= rows &&
                           blocks * threads <= ThreadPool::OWNED_CHUNKS_MAXIMUM;
    if (ownedFits) parts = blocks * threads;
    pool->forEach(
        parts,
        [&](int index, int worker) {
            const int first = partStart(rows, index, parts);
            part(first, partStart(rows, index + 1, parts) - first, worker);
        },
        threads, ownedFits);
    return true;
}

// The step in parts of rows, each thread with its own share of the tile;
// every element gets the values of the whole sweep.
bool shareDualStep(const DualStep& s, int outer) {
    const int threads = activeThreadCount();
    const std::size_t tileShare = s.tile != nullptr ? s.tileLength / static_cast<std::size_t>(threads) : 0;
    return shareRows(s, outer, [&](int first, int count, int worker) {
        NdimData dualPart = viewPart(*s.dual, outer, first, count);
        NdimData pointPart, nextPart, priorPart;
        const NdimData thresholdPart = viewPart(*s.thresholds, outer, first, count);
        DualStep p = s;
        p.dual = &dualPart;
        p.thresholds = &thresholdPart;
        // Views that are the same view stay the same part.
        NdimData* pointSlot = s.point == s.dual ? &dualPart : &pointPart;
        if (s.point) {
            pointPart = viewPart(*s.point, outer, first, count);
            p.point = pointSlot;
        }
        if (s.next) {
            nextPart = viewPart(*s.next, outer, first, count);
            p.next = s.next == s.dual ? &dualPart : s.next == s.point ? pointSlot : &nextPart;
            priorPart = viewPart(*s.prior, outer, first, count);
            p.prior = &priorPart;
        }
        p.tile = tileShare > 0 ? s.tile + tileShare * static_cast<std::size_t>(worker) : nullptr;
        p.tileLength = tileShare;
        runDualStep(p);  // on this thread: no pool is active inside a chunk
    });
}

// The shape of the slice a step serves, with its outer dimension (-1 for
// none); false where the views do not have it (see runDualStep).
bool stepShape(const DualStep& s, Shape& shape, int& outer) {
    const NdimData& dual = *s.dual;
    const NdimData* packed[4];
    int count = 0;
    packed[count++] = s.dual;
    if (s.point) packed[count++] = s.point;
    if (s.next) {
        if (!s.prior) return false;
        packed[count++] = s.next;
        packed[count++] = s.prior;
    }
    if (dual.numDims <= 0 || dual.numel <= 0) return false;

    int inner = 0;
    outer = -1;
    if (!packedDims(dual, inner, outer)) return false;
    shape = {dual.sizes[inner], 1, s.thresholds->steps[inner], 0};
    if (outer >= 0) {
        shape.rows = dual.sizes[outer];
        shape.across = s.thresholds->steps[outer];
    }
    for (int v = 1; v < count; ++v) {
        if (packed[v]->steps[inner] != 1) return false;
        if (outer >= 0 && packed[v]->steps[outer] != dual.steps[outer]) return false;
    }
    for (int v = 1; v < count; ++v) {
        if (!sameSizes(*packed[v], dual)) return false;
    }
    if (!sameSizes(*s.thresholds, dual)) return false;

    // The packed views are either the very same buffer or apart; the
    // thresholds touch neither written view.
    const MemoryRange thresholdRange = memoryRange(s.thresholds->data, dual.sizes, s.thresholds->steps);
    for (int v = 0; v < count; ++v) {
        const MemoryRange range = memoryRange(packed[v]->data, dual.sizes, packed[v]->steps);
        for (int u = 0; u < v; ++u) {
            if (packed[u]->data == packed[v]->data) continue;
            if (rangesOverlap(range, memoryRange(packed[u]->data, dual.sizes, packed[u]->steps))) return false;
        }
        const bool written = packed[v] == s.dual || packed[v] == s.next;
        if (written && rangesOverlap(range, thresholdRange)) return false;
    }
    return true;
}

}  // namespace

std::size_t dualStepTileLength(int rowLength) {
    if (rowLength < 1) return 0;
    const std::size_t stride = static_cast<std::size_t>(rowLength) + ROW_PADDING;
    // Compared before multiplying: a 32-bit size_t would wrap.
    if (stride <= WORK_BLOCK_DOUBLES_MAXIMUM / BLOCK_ROWS) return BLOCK_ROWS * stride;
    return stride <= WORK_BLOCK_DOUBLES_MAXIMUM / BLOCK_ROWS_MINIMUM ? BLOCK_ROWS_MINIMUM * stride : 0;
}

bool runDualStep(const DualStep& s) {
    Shape shape;
    int outer;
    if (!stepShape(s, shape, outer)) return false;
    if (shareDualStep(s, outer)) return true;

    const Weights w = {s.pointCoefficient, s.dualCoefficient, s.scale, s.newCoefficient, s.priorCoefficient,
                       s.orderedNaN};
    if (s.point) {
        if (s.next) {
            sweep<true, true>(s, shape, w);
        } else {
            sweep<true, false>(s, shape, w);
        }
    } else if (s.next) {
        sweep<false, true>(s, shape, w);
    } else {
        sweep<false, false>(s, shape, w);
    }
    return true;
}

bool copyThresholdsForSteps(NdimData& laid, const NdimData& thresholds, const int blocks[NdimData::MAX_DIMS]) {
    DualStep s = {&laid, nullptr, 1.0, 1.0, &thresholds, 1.0, nullptr, nullptr, 0.0, 0.0, nullptr, 0};
    for (int k = 0; k < NdimData::MAX_DIMS; ++k) s.blocks[k] = blocks[k];
    Shape shape;
    int outer;
    if (!stepShape(s, shape, outer)) return false;
    const bool parted = shareRows(s, outer, [&](int first, int count, int) {
        NdimData laidPart = viewPart(laid, outer, first, count);
        const NdimData thresholdPart = viewPart(thresholds, outer, first, count);
        DualStep p = s;
        p.dual = &laidPart;
        p.thresholds = &thresholdPart;
        Shape partShape;
        int partOuter;
        if (stepShape(p, partShape, partOuter)) copyThresholds(p, partShape);
    });
    if (!parted) copyThresholds(s, shape);
    return true;
}
