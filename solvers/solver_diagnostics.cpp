/*
 * Accumulates a solver's per-iteration records and forms the sums that go into them. A record is
 * opened by begin(), filled by add() and closed by one end(), which overwrites the squared changes
 * with ratios, so nothing may be added afterwards. The plain sums run in one chain over the first
 * view's memory order. The blocked sums cut that walk into fixed blocks, let each block write only
 * its own places in the caller's partials, and add those in block order on the calling thread, so
 * threads share no accumulator.
 */
#include "solver_diagnostics.h"

#include <cmath>
#include <cstddef>

#include "../core/allocation.h"
#include "../core/ordered_nan.h"
#include "../core/step_order.h"
#include "../core/thread_policy.h"
#include "../core/thread_pool.h"
#include "../core/view_parts.h"

namespace {

// The dimensions of a view by increasing step, those of one element last:
// they move no position, so the order of memory is the same, and the runs
// along the first are as long as they can be.
void walkOrder(const NdimData& a, int order[NdimData::MAX_DIMS]) {
    // Both passes go through byStep, so each group keeps its order by step. With extents 1, 16, 1,
    // 1 the dimension of 16 comes first and the runs have 16 elements; sorting by step alone could
    // put an extent of 1 first and give 16 runs of one element.
    int byStep[NdimData::MAX_DIMS];
    increasingStepOrder(a.steps, byStep);
    int next = 0;
    for (int k = 0; k < NdimData::MAX_DIMS; ++k) {
        if (a.sizes[byStep[k]] > 1) order[next++] = byStep[k];
    }
    for (int k = 0; k < NdimData::MAX_DIMS; ++k) {
        if (a.sizes[byStep[k]] <= 1) order[next++] = byStep[k];
    }
}

// f(offset in a, offset in b) for every position, in the memory order of a
// (its dimensions by increasing step), so that a is read straight through.
template <class F>
void forEachOffsetPair(const NdimData& a, const NdimData& b, F f) {
    // The order comes from a alone, but every index is multiplied by the step of the same
    // dimension in b, so both offsets name the same position even when b is laid out differently.
    // Only a's extents are consulted: b must have the same ones.
    int order[NdimData::MAX_DIMS];
    increasingStepOrder(a.steps, order);
    const int d0 = order[0];
    const int d1 = order[1];
    const int d2 = order[2];
    const int d3 = order[3];
    for (int i3 = 0; i3 < a.sizes[d3]; ++i3) {
        for (int i2 = 0; i2 < a.sizes[d2]; ++i2) {
            for (int i1 = 0; i1 < a.sizes[d1]; ++i1) {
                // The index is widened before it is multiplied, so the product is not formed in
                // int, where a large view could overflow.
                const std::ptrdiff_t oa = static_cast<std::ptrdiff_t>(i1) * a.steps[d1] +
                                          static_cast<std::ptrdiff_t>(i2) * a.steps[d2] +
                                          static_cast<std::ptrdiff_t>(i3) * a.steps[d3];
                const std::ptrdiff_t ob = static_cast<std::ptrdiff_t>(i1) * b.steps[d1] +
                                          static_cast<std::ptrdiff_t>(i2) * b.steps[d2] +
                                          static_cast<std::ptrdiff_t>(i3) * b.steps[d3];
                const std::ptrdiff_t stepA = a.steps[d0];
                const std::ptrdiff_t stepB = b.steps[d0];
                for (int i0 = 0; i0 < a.sizes[d0]; ++i0) f(oa + i0 * stepA, ob + i0 * stepB);
            }
        }
    }
}

// f(a element, b element) for every position, in the memory order of a.
template <class F>
void forEachPair(const NdimData& a, const NdimData& b, F f) {
    const double* pa = a.data;
    const double* pb = b.data;
    forEachOffsetPair(a, b, [&](std::ptrdiff_t oa, std::ptrdiff_t ob) { f(pa[oa], pb[ob]); });
}

double squaredDifference(double u, double v) {
    const double d = u - v;
    return orderedProduct(d, d);
}

// weight * |value|, and +0.0 for a value 0 (whatever its weight): added to
// a sum that starts at +0.0, +0.0 leaves it as it is (such a sum is never
// -0.0), as if the term were left out.
double weightedAbsoluteTerm(double value, double weight) {
    // The test also keeps an infinite weight on a value 0 from giving 0 * infinity, which is NaN.
    // A NaN value compares unequal to 0.0 and therefore does enter the sum.
    return value != 0.0 ? orderedProduct(weight, std::fabs(value)) : 0.0;
}

// The slices of a row's inner products that one walk takes together: their
// accumulators stay in registers or the first cache level.
const int SLICES_PER_WALK = 16;

}  // namespace

// A begin() that stopped half-way leaves the buffers it did get in their members, and they are
// released here as well.
SolverDiagnostics::~SolverDiagnostics() {
    releaseElements(objective_);
    releaseElements(change_);
    releaseElements(norm_);
}

bool SolverDiagnostics::begin(int iterations) {
    // A count of 0 or below still gets one record, because the solver takes one step even then.
    const long long count = iterations > 0 ? iterations : 1;
    objective_ = static_cast<double*>(allocateElements(count, sizeof(double)));
    // Each buffer is asked for only when the one before it was obtained, so running out of memory
    // is reported once and a null norm_ stands for a failure of any of the three.
    change_ = objective_ != nullptr ? static_cast<double*>(allocateElements(count, sizeof(double))) : nullptr;
    norm_ = change_ != nullptr ? static_cast<double*>(allocateElements(count, sizeof(double))) : nullptr;
    if (norm_ == nullptr) return false;
    for (long long k = 0; k < count; ++k) objective_[k] = change_[k] = norm_[k] = 0.0;
    // Set last: when begin() fails on a fresh object, iterations() still says 0 and a reader loops
    // over nothing.
    iterations_ = static_cast<int>(count);
    return true;
}

// The index is not checked: k must lie in 0 .. iterations() - 1 after a successful begin(). The
// sums are rounded, so the order in which the parts arrive is part of the result.
void SolverDiagnostics::add(int k, double objective, double changeSquared, double normSquared) {
    objective_[k] += objective;
    change_[k] += changeSquared;
    norm_[k] += normSquared;
}

void SolverDiagnostics::end() {
    // The roots are taken before the division, so the quotient of the squares cannot overflow on
    // the way: 1e200 over 1e-200 becomes 1e100 / 1e-100 = 1e200. Sums of 9 and 36 give 3 / 6 =
    // 0.5. A norm of 0 or NaN fails the comparison and records 0.
    for (int k = 0; k < iterations_; ++k) change_[k] = norm_[k] > 0.0 ? std::sqrt(change_[k]) / std::sqrt(norm_[k]) : 0.0;
}

double sumOfSquares(const NdimData& a) {
    double sum = 0.0;
    // The view is paired with itself only to reuse the walk; the second element is ignored.
    forEachPair(a, a, [&](double v, double) { sum = orderedSum(sum, orderedProduct(v, v)); });
    return sum;
}

double sumOfSquaredDifferences(const NdimData& a, const NdimData& b) {
    double sum = 0.0;
    forEachPair(a, b, [&](double u, double v) {
        const double d = u - v;
        sum = orderedSum(sum, orderedProduct(d, d));
    });
    return sum;
}

double innerProduct(const NdimData& a, const NdimData& b) {
    double sum = 0.0;
    forEachPair(a, b, [&](double u, double v) { sum = orderedSum(sum, orderedProduct(u, v)); });
    return sum;
}

double weightedAbsoluteSum(const NdimData& values, const NdimData& weights) {
    double sum = 0.0;
    forEachPair(values, weights, [&](double v, double w) {
        // Skipping the zero keeps an infinite weight from turning the sum into NaN. The blocked
        // version adds +0.0 instead, which leaves the same bits.
        if (v != 0.0) sum = orderedSum(sum, orderedProduct(w, std::fabs(v)));
    });
    return sum;
}

namespace {

// The elements of one block of a blocked sum, in the memory order of a's
// walk: elements first .. first+count-1 of it, as f(offsets, steps, run).
template <int N, class F>
void forEachRunOfBlock(const NdimData* const (&views)[N], long long first, long long count, F f) {
    // Positions are numbered along the walk of views[0] and turned back into indices by division,
    // so a block can start anywhere without walking there. With runs of 10 elements, first = 8 and
    // count = 15 give pieces of 2, 10 and 3. A count of 0 never enters the loop, so an extent of 0
    // is never a divisor.
    const NdimData& a = *views[0];
    int order[NdimData::MAX_DIMS];
    walkOrder(a, order);
    const long long length = a.sizes[order[0]];
    const long long n1 = a.sizes[order[1]];
    const long long n2 = a.sizes[order[2]];
    std::ptrdiff_t offsets[N];
    std::ptrdiff_t steps[N];
    for (int v = 0; v < N; ++v) steps[v] = views[v]->steps[order[0]];
    long long at = first;
    const long long end = first + count;
    while (at < end) {
        const long long run = at / length;
        const long long within = at % length;
        const long long i1 = run % n1;
        const long long i2 = (run / n1) % n2;
        const long long i3 = run / n1 / n2;
        // The piece ends at the end of the block or of the run, whichever is nearer. It is at
        // least 1, so the loop always moves on.
        const long long take = end - at < length - within ? end - at : length - within;
        for (int v = 0; v < N; ++v) {
            const int* s = views[v]->steps;
            offsets[v] = static_cast<std::ptrdiff_t>(i1 * s[order[1]] + i2 * s[order[2]] + i3 * s[order[3]] +
                                                     within * s[order[0]]);
        }
        f(static_cast<const std::ptrdiff_t*>(offsets), static_cast<const std::ptrdiff_t*>(steps),
          static_cast<int>(take));
        at += take;
    }
}

// f(block) for every block of a view of `elements`, shared out among the
// active pool's threads.
template <class F>
void forEachSumBlock(long long elements, F f) {
    // How many parts there are decides only who computes a block, never which elements it holds. f
    // is shared by all threads and must write nothing but what belongs to its own block.
    const long long blocks = sumBlocks(elements);
    ThreadPool* pool = activePool();
    const int threads = activeThreadCount();
    const int minimum = activePartsOwned() ? OWNED_SWEEP_MINIMUM : PARALLEL_SWEEP_MINIMUM;
    const int parts = pool != nullptr ? sharedParts(threads, elements, minimum, blocks, SWEEP_PARTS_PER_THREAD) : 1;
    if (parts < 2) {
        for (long long b = 0; b < blocks; ++b) f(b);
        return;
    }
    pool->forEach(
        parts,
        [&](int index, int) {
            // A part ends exactly where the next begins, so no block is missed or taken twice: 10
            // blocks in 4 parts are cut at 0, 2, 5, 7 and 10.
            const long long end = blocks * (index + 1) / parts;
            for (long long b = blocks * index / parts; b < end; ++b) f(b);
        },
        threads);
}

// The sum of the block sums in block order.
double sumOfBlocks(const double* partials, long long blocks) {
    double sum = 0.0;
    for (long long b = 0; b < blocks; ++b) sum = orderedSum(sum, partials[b]);
    return sum;
}

}  // namespace

// Rounds up: 4096 elements make 1 block, 4097 make 2, and 0 make none, for which the blocked sums
// return 0.0.
long long sumBlocks(long long elements) { return (elements + SUM_BLOCK_ELEMENTS - 1) / SUM_BLOCK_ELEMENTS; }

double blockedWeightedAbsoluteSum(const NdimData& values, const NdimData& weights, double* partials) {
    const NdimData* const views[2] = {&values, &weights};
    const long long elements = values.numel;
    forEachSumBlock(elements, [&](long long block) {
        const long long first = block * SUM_BLOCK_ELEMENTS;
        // Only the last block can be short: 10000 elements give blocks of 4096, 4096 and 1808.
        const long long count = elements - first < SUM_BLOCK_ELEMENTS ? elements - first : SUM_BLOCK_ELEMENTS;
        double sum = 0.0;
        forEachRunOfBlock(views, first, count, [&](const std::ptrdiff_t* offsets, const std::ptrdiff_t* steps, int n) {
            const double* pv = values.data + offsets[0];
            const double* pw = weights.data + offsets[1];
            for (int i = 0; i < n; ++i) sum = orderedSum(sum, weightedAbsoluteTerm(pv[i * steps[0]], pw[i * steps[1]]));
        });
        partials[block] = sum;
    });
    return sumOfBlocks(partials, sumBlocks(elements));
}

// The partials are three arrays of `blocks` values one after the other: with 3 blocks, block 1
// writes to places 1, 4 and 7. All three sums follow the memory order of s, whatever the layout of
// the other two views.
IterateSums blockedIterateSums(const NdimData& s, const NdimData& input, const NdimData& previous, double* partials) {
    const NdimData* const views[3] = {&s, &input, &previous};
    const long long elements = s.numel;
    const long long blocks = sumBlocks(elements);
    forEachSumBlock(elements, [&](long long block) {
        const long long first = block * SUM_BLOCK_ELEMENTS;
        const long long count = elements - first < SUM_BLOCK_ELEMENTS ? elements - first : SUM_BLOCK_ELEMENTS;
        double fromInput = 0.0;
        double change = 0.0;
        double norm = 0.0;
        forEachRunOfBlock(views, first, count, [&](const std::ptrdiff_t* offsets, const std::ptrdiff_t* steps, int n) {
            const double* ps = s.data + offsets[0];
            const double* pi = input.data + offsets[1];
            const double* pp = previous.data + offsets[2];
            // Three chains side by side, each in its own order.
            for (int i = 0; i < n; ++i) {
                const double v = ps[i * steps[0]];
                fromInput = orderedSum(fromInput, squaredDifference(v, pi[i * steps[1]]));
                change = orderedSum(change, squaredDifference(v, pp[i * steps[2]]));
                norm = orderedSum(norm, orderedProduct(v, v));
            }
        });
        partials[block] = fromInput;
        partials[blocks + block] = change;
        partials[2 * blocks + block] = norm;
    });
    return {sumOfBlocks(partials, blocks), sumOfBlocks(partials + blocks, blocks),
            sumOfBlocks(partials + 2 * blocks, blocks)};
}

// Fills row `row` of the column-major n x n table from the diagonal on and leaves the entries
// before it untouched, so a caller that goes through all rows gets the upper triangle. With n = 40
// and row = 3 the walks take slices 3-18, 19-34 and 35-39.
void sliceInnerProducts(const NdimData& a, const NdimData& b, const vectorData<int>& dims, int row,
                        double* products, double& linear) {
    const int n = a.getNumSlices(dims);
    const NdimData first = a.getSlice(dims, row);
    const NdimData other = b.getSlice(dims, row);
    const double* pa = first.data;
    const double* pb = other.data;
    double withB = 0.0;
    for (int from = row; from < n; from += SLICES_PER_WALK) {
        const int width = n - from < SLICES_PER_WALK ? n - from : SLICES_PER_WALK;
        const double* starts[SLICES_PER_WALK];
        double sums[SLICES_PER_WALK];
        for (int c = 0; c < width; ++c) {
            // Only the start of each slice is kept. It is read below at offsets computed for slice
            // `row`, which is right only because the slices share their steps.
            starts[c] = a.getSlice(dims, from + c).data;
            sums[c] = 0.0;
        }
        // The first walk also forms the product with b.
        const bool withLinear = from == row;
        forEachOffsetPair(first, other, [&](std::ptrdiff_t oa, std::ptrdiff_t ob) {
            const double u = pa[oa];
            if (withLinear) withB = orderedSum(withB, orderedProduct(u, pb[ob]));
            for (int c = 0; c < width; ++c) sums[c] = orderedSum(sums[c], orderedProduct(u, starts[c][oa]));
        });
        for (int c = 0; c < width; ++c) products[row + static_cast<std::ptrdiff_t>(from + c) * n] = sums[c];
    }
    linear = withB;
}

// The walk follows the target's memory order, so the writes run straight through while the reads
// follow the source's own steps. Plain assignment does no arithmetic on the values.
void copyElements(const NdimData& from, NdimData& to) {
    const double* source = from.data;
    double* target = to.data;
    forEachOffsetPair(to, from, [&](std::ptrdiff_t ot, std::ptrdiff_t of) { target[ot] = source[of]; });
}
