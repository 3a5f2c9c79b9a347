#include "combination_loops.h"

#include <cstddef>

#include "loop_support.h"
#include "memory_ranges.h"
#include "ordered_nan.h"
#include "thread_policy.h"
#include "thread_pool.h"
#include "view_parts.h"

// The loops have no dependence between elements (VANTEL_INDEPENDENT_ITERATIONS):
// a target that is also an operand is read and written at the same position
// only.

namespace {

// Target, up to 8 operands, thresholds.
const int MAX_VIEWS = 10;

enum StepForm { CONTIGUOUS, COMMON_STEP, OWN_STEPS };

// Tiles for a view that is contiguous along another dimension than the
// target: TILE_ROWS neighbouring runs (a cache line of that view) of
// TILE_LENGTH elements each, so that its lines and pages are used while
// they are at hand.
const int TILE_ROWS = 8;
const int TILE_LENGTH = 64;

long long magnitude(int step) { return step < 0 ? -static_cast<long long>(step) : step; }

template <int S>
inline double finish(double v, const double* bounds, Offset at, double scale) {
    if (S == STORE_VALUE) return v;
    if (S == STORE_POSITIVE_PART) return v > 0 ? v : 0.0;
    if (S == STORE_NEGATIVE_PART) return v < 0 ? v : 0.0;
    const double l = bounds[at] * scale;
    const double m = l < v ? l : v;
    return -l > m ? -l : m;
}

// One inner run of n elements. p[0] is the target, p[1..T] the operands,
// p[T+1] the thresholds; steps likewise (the common step in steps[0]).
template <int T, int S, int FORM>
void innerRun(int n, double* const* p, const Offset* steps, const double* c, double scale) {
    double* out = p[0];
    const double* x[T > 0 ? T : 1];
    Offset xs[T > 0 ? T : 1];
    double k[T > 0 ? T : 1];
    for (int j = 0; j < T; ++j) {
        x[j] = p[j + 1];
        xs[j] = steps[j + 1];
        k[j] = c[j];
    }
    const double* bounds = p[T + 1];
    const Offset boundStep = steps[T + 1];
    if (FORM == CONTIGUOUS) {
        VANTEL_INDEPENDENT_ITERATIONS
        for (int i = 0; i < n; ++i) {
            double v = 0.0;
            for (int j = 0; j < T; ++j) v = orderedSum(v, orderedProduct(k[j], x[j][i]));
            out[i] = finish<S>(v, bounds, i, scale);
        }
    } else if (FORM == COMMON_STEP) {
        const Offset step = steps[0];
        VANTEL_INDEPENDENT_ITERATIONS
        for (int i = 0; i < n; ++i) {
            const Offset at = i * step;
            double v = 0.0;
            for (int j = 0; j < T; ++j) v = orderedSum(v, orderedProduct(k[j], x[j][at]));
            out[at] = finish<S>(v, bounds, at, scale);
        }
    } else {
        const Offset outStep = steps[0];
        for (int i = 0; i < n; ++i) {
            double v = 0.0;
            for (int j = 0; j < T; ++j) v = orderedSum(v, orderedProduct(k[j], x[j][i * xs[j]]));
            out[i * outStep] = finish<S>(v, bounds, i * boundStep, scale);
        }
    }
}

typedef void (*InnerRun)(int, double* const*, const Offset*, const double*, double);

template <int S, int FORM>
InnerRun innerRunFor(int terms) {
    switch (terms) {
        case 0: return innerRun<0, S, FORM>;
        case 1: return innerRun<1, S, FORM>;
        case 2: return innerRun<2, S, FORM>;
        case 3: return innerRun<3, S, FORM>;
        case 4: return innerRun<4, S, FORM>;
        case 5: return innerRun<5, S, FORM>;
        case 6: return innerRun<6, S, FORM>;
        case 7: return innerRun<7, S, FORM>;
        default: return innerRun<8, S, FORM>;
    }
}

template <int S>
InnerRun innerRunFor(int terms, int form) {
    if (form == CONTIGUOUS) return innerRunFor<S, CONTIGUOUS>(terms);
    if (form == COMMON_STEP) return innerRunFor<S, COMMON_STEP>(terms);
    return innerRunFor<S, OWN_STEPS>(terms);
}

InnerRun innerRunFor(int terms, int form, CombinationStore store) {
    switch (store) {
        case STORE_VALUE: return innerRunFor<STORE_VALUE>(terms, form);
        case STORE_POSITIVE_PART: return innerRunFor<STORE_POSITIVE_PART>(terms, form);
        case STORE_NEGATIVE_PART: return innerRunFor<STORE_NEGATIVE_PART>(terms, form);
        default: return innerRunFor<STORE_CLIPPED>(terms, form);
    }
}

// True when every view has the target's steps along the dimensions of
// more than one element, and the target fills a block: then all of them are
// one flat vector of numel elements in memory order.
bool flatLayout(const NdimData* const* views, int count, const int* dims, int dimCount) {
    for (int v = 1; v < count; ++v) {
        for (int j = 0; j < dimCount; ++j) {
            if (views[v]->steps[dims[j]] != views[0]->steps[dims[j]]) return false;
        }
    }
    // The target's dimensions by increasing step must chain densely from 1.
    bool used[4] = {false, false, false, false};
    long long expected = 1;
    for (int r = 0; r < dimCount; ++r) {
        int next = -1;
        for (int j = 0; j < dimCount; ++j) {
            if (!used[j] && (next < 0 || views[0]->steps[dims[j]] < views[0]->steps[dims[next]])) next = j;
        }
        used[next] = true;
        if (views[0]->steps[dims[next]] != expected) return false;
        expected *= views[0]->sizes[dims[next]];
    }
    return true;
}

}  // namespace

bool evaluateCombination(int numTerms, const double* coefficients, const NdimData* const* operands,
                         NdimData& target, const NdimData* thresholds, double scale, CombinationStore store) {
    const NdimData* views[MAX_VIEWS];
    int count = 0;
    views[count++] = &target;
    for (int j = 0; j < numTerms; ++j) views[count++] = operands[j];
    if (store == STORE_CLIPPED) views[count++] = thresholds;
    for (int v = 1; v < count; ++v) {
        for (int k = 0; k < NdimData::MAX_DIMS; ++k) {
            if (views[v]->sizes[k] != target.sizes[k]) return false;
        }
    }
    if (target.numDims <= 0 || target.numel <= 0) return true;
    // Any other order than the plain walk's is safe only when the target
    // reaches each of its elements once and shares none with another view,
    // unless that view is the target itself.
    if (!distinctElements(target.sizes, target.steps)) return false;
    const MemoryRange written = memoryRange(target.data, target.sizes, target.steps);
    for (int v = 1; v < count; ++v) {
        if (sameLayout(views[v]->data, views[v]->steps, target.data, target.steps, target.sizes)) continue;
        if (rangesOverlap(written, memoryRange(views[v]->data, target.sizes, views[v]->steps))) return false;
    }

    // A large sweep in parts along the target's outermost dimension
    // (sharedParts): every element still gets its value from its own positions.
    ThreadPool* pool = activePool();
    const int split = pool != nullptr ? outermostDimension(target) : -1;
    const int threads = activeThreadCount();
    // Under owned parts, one part per thread (thread_policy.h).
    const bool owned = activePartsOwned();
    const int minimum = owned ? OWNED_SWEEP_MINIMUM : PARALLEL_SWEEP_MINIMUM;
    const int perThread = owned ? 1 : SWEEP_PARTS_PER_THREAD;
    int parts = split >= 0 ? sharedParts(threads, target.numel, minimum, target.sizes[split], perThread) : 1;
    // Owned parts are one per thread wherever the sweep is shared at all, as
    // the passes' and the stripes' are, so that each thread sweeps the part
    // it wrote; fewer (the minimum above, on a small direct domain) would give
    // a thread parts other threads wrote.
    if (owned && parts > 1) parts = ownedParts(threads, target.sizes[split]);
    if (parts > 1) {
        auto sweepPart = [&](int part, int) {
            const int first = partStart(target.sizes[split], part, parts);
            const int count = partStart(target.sizes[split], part + 1, parts) - first;
            NdimData targetPart = viewPart(target, split, first, count);
            NdimData operandParts[MAX_VIEWS];
            const NdimData* operandPointers[MAX_VIEWS];
            for (int j = 0; j < numTerms; ++j) {
                operandParts[j] = viewPart(*operands[j], split, first, count);
                operandPointers[j] = &operandParts[j];
            }
            // The target as an operand stays the target's own part.
            for (int j = 0; j < numTerms; ++j) {
                if (operands[j] == &target) operandPointers[j] = &targetPart;
            }
            NdimData thresholdPart;
            if (store == STORE_CLIPPED) thresholdPart = viewPart(*thresholds, split, first, count);
            evaluateCombination(numTerms, coefficients, operandPointers, targetPart,
                                store == STORE_CLIPPED ? &thresholdPart : nullptr, scale, store);
        };
        pool->forEach(parts, sweepPart, threads, owned);
        return true;
    }

    // Dimensions that have more than one element; the others never move.
    int dims[NdimData::MAX_DIMS];
    int dimCount = 0;
    for (int k = 0; k < NdimData::MAX_DIMS; ++k) {
        if (target.sizes[k] > 1) dims[dimCount++] = k;
    }

    int n = 1;
    Offset innerSteps[MAX_VIEWS];
    int outer[NdimData::MAX_DIMS];
    int outerCount = 0;
    int tileDim = -1;
    if (flatLayout(views, count, dims, dimCount)) {
        n = target.numel;
        for (int v = 0; v < count; ++v) innerSteps[v] = 1;
    } else {
        // The target's smallest step innermost.
        int inner = 0;
        for (int j = 1; j < dimCount; ++j) {
            if (magnitude(target.steps[dims[j]]) < magnitude(target.steps[dims[inner]])) inner = j;
        }
        n = target.sizes[dims[inner]];
        for (int v = 0; v < count; ++v) innerSteps[v] = views[v]->steps[dims[inner]];
        for (int j = 0; j < dimCount; ++j) {
            if (j == inner) continue;
            // A view contiguous along another dimension is read in tiles
            // across that dimension, a cache line of it at a time.
            bool contiguousHere = false;
            for (int v = 1; v < count; ++v) contiguousHere = contiguousHere || magnitude(views[v]->steps[dims[j]]) == 1;
            if (tileDim < 0 && contiguousHere) {
                tileDim = dims[j];
            } else {
                outer[outerCount++] = dims[j];
            }
        }
    }
    bool contiguous = true;
    bool common = true;
    for (int v = 0; v < count; ++v) {
        contiguous = contiguous && innerSteps[v] == 1;
        common = common && innerSteps[v] == innerSteps[0];
    }
    // A thresholds slot for every form, never read unless clipping.
    if (store != STORE_CLIPPED) innerSteps[count] = 0;
    const int form = contiguous ? CONTIGUOUS : common ? COMMON_STEP : OWN_STEPS;
    const InnerRun run = innerRunFor(numTerms, form, store);

    // The outer dimensions, lowest first, by counters; positions are element
    // offsets, so no pointer is ever formed outside a view.
    int counter[NdimData::MAX_DIMS] = {0, 0, 0, 0};
    Offset position[MAX_VIEWS];
    double* pointers[MAX_VIEWS + 1];
    for (int v = 0; v < count; ++v) position[v] = 0;
    pointers[count] = nullptr;
    for (;;) {
        if (tileDim < 0) {
            for (int v = 0; v < count; ++v) pointers[v] = const_cast<double*>(views[v]->data) + position[v];
            run(n, pointers, innerSteps, coefficients, scale);
        } else {
            const int rows = target.sizes[tileDim];
            for (int r0 = 0; r0 < rows; r0 += TILE_ROWS) {
                const int rowEnd = r0 + TILE_ROWS < rows ? r0 + TILE_ROWS : rows;
                for (int i0 = 0; i0 < n; i0 += TILE_LENGTH) {
                    const int length = i0 + TILE_LENGTH < n ? TILE_LENGTH : n - i0;
                    for (int r = r0; r < rowEnd; ++r) {
                        for (int v = 0; v < count; ++v) {
                            pointers[v] = const_cast<double*>(views[v]->data) + position[v] +
                                          static_cast<Offset>(r) * views[v]->steps[tileDim] + i0 * innerSteps[v];
                        }
                        run(length, pointers, innerSteps, coefficients, scale);
                    }
                }
            }
        }
        int j = 0;
        for (; j < outerCount; ++j) {
            const int d = outer[j];
            if (++counter[j] < target.sizes[d]) {
                for (int v = 0; v < count; ++v) position[v] += views[v]->steps[d];
                break;
            }
            for (int v = 0; v < count; ++v) {
                position[v] -= static_cast<Offset>(target.sizes[d] - 1) * views[v]->steps[d];
            }
            counter[j] = 0;
        }
        if (j == outerCount) break;
    }
    return true;
}
