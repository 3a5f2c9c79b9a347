#include "solver_diagnostics.h"

#include <cmath>
#include <cstddef>

#include "../core/allocation.h"
#include "../core/ordered_nan.h"
#include "../core/step_order.h"

namespace {

// f(offset in a, offset in b) for every position, in the memory order of a
// (its dimensions by increasing step), so that a is read straight through.
template <class F>
void forEachOffsetPair(const NdimData& a, const NdimData& b, F f) {
    int order[NdimData::MAX_DIMS];
    increasingStepOrder(a.steps, order);
    const int d0 = order[0];
    const int d1 = order[1];
    const int d2 = order[2];
    const int d3 = order[3];
    for (int i3 = 0; i3 < a.sizes[d3]; ++i3) {
        for (int i2 = 0; i2 < a.sizes[d2]; ++i2) {
            for (int i1 = 0; i1 < a.sizes[d1]; ++i1) {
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

// The slices of a row's inner products that one walk takes together: their
// accumulators stay in registers or the first cache level.
const int SLICES_PER_WALK = 16;

}  // namespace

SolverDiagnostics::~SolverDiagnostics() {
    releaseElements(objective_);
    releaseElements(change_);
    releaseElements(norm_);
}

bool SolverDiagnostics::begin(int iterations) {
    const long long count = iterations > 0 ? iterations : 1;
    objective_ = static_cast<double*>(allocateElements(count, sizeof(double)));
    change_ = objective_ != nullptr ? static_cast<double*>(allocateElements(count, sizeof(double))) : nullptr;
    norm_ = change_ != nullptr ? static_cast<double*>(allocateElements(count, sizeof(double))) : nullptr;
    if (norm_ == nullptr) return false;
    for (long long k = 0; k < count; ++k) objective_[k] = change_[k] = norm_[k] = 0.0;
    iterations_ = static_cast<int>(count);
    return true;
}

void SolverDiagnostics::add(int k, double objective, double changeSquared, double normSquared) {
    objective_[k] += objective;
    change_[k] += changeSquared;
    norm_[k] += normSquared;
}

void SolverDiagnostics::end() {
    for (int k = 0; k < iterations_; ++k) change_[k] = norm_[k] > 0.0 ? std::sqrt(change_[k]) / std::sqrt(norm_[k]) : 0.0;
}

double sumOfSquares(const NdimData& a) {
    double sum = 0.0;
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
        if (v != 0.0) sum = orderedSum(sum, orderedProduct(w, std::fabs(v)));
    });
    return sum;
}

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

void copyElements(const NdimData& from, NdimData& to) {
    const double* source = from.data;
    double* target = to.data;
    forEachOffsetPair(to, from, [&](std::ptrdiff_t ot, std::ptrdiff_t of) { target[ot] = source[of]; });
}
