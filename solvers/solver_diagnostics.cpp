#include "solver_diagnostics.h"

#include <cmath>
#include <cstddef>

#include "../core/allocation.h"
#include "../core/step_order.h"

namespace {

// f(a element, b element) for every position, in the memory order of a
// (its dimensions by increasing step), so that a is read straight through.
template <class F>
void forEachPair(const NdimData& a, const NdimData& b, F f) {
    int order[NdimData::MAX_DIMS];
    increasingStepOrder(a.steps, order);
    const int d0 = order[0];
    const int d1 = order[1];
    const int d2 = order[2];
    const int d3 = order[3];
    for (int i3 = 0; i3 < a.sizes[d3]; ++i3) {
        for (int i2 = 0; i2 < a.sizes[d2]; ++i2) {
            for (int i1 = 0; i1 < a.sizes[d1]; ++i1) {
                const double* pa = a.data + static_cast<std::ptrdiff_t>(i1) * a.steps[d1] +
                                   static_cast<std::ptrdiff_t>(i2) * a.steps[d2] +
                                   static_cast<std::ptrdiff_t>(i3) * a.steps[d3];
                const double* pb = b.data + static_cast<std::ptrdiff_t>(i1) * b.steps[d1] +
                                   static_cast<std::ptrdiff_t>(i2) * b.steps[d2] +
                                   static_cast<std::ptrdiff_t>(i3) * b.steps[d3];
                const std::ptrdiff_t stepA = a.steps[d0];
                const std::ptrdiff_t stepB = b.steps[d0];
                for (int i0 = 0; i0 < a.sizes[d0]; ++i0) f(pa[i0 * stepA], pb[i0 * stepB]);
            }
        }
    }
}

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
    forEachPair(a, a, [&](double v, double) { sum += v * v; });
    return sum;
}

double sumOfSquaredDifferences(const NdimData& a, const NdimData& b) {
    double sum = 0.0;
    forEachPair(a, b, [&](double u, double v) {
        const double d = u - v;
        sum += d * d;
    });
    return sum;
}

double innerProduct(const NdimData& a, const NdimData& b) {
    double sum = 0.0;
    forEachPair(a, b, [&](double u, double v) { sum += u * v; });
    return sum;
}

double weightedAbsoluteSum(const NdimData& values, const NdimData& weights) {
    double sum = 0.0;
    forEachPair(values, weights, [&](double v, double w) {
        if (v != 0.0) sum += w * std::fabs(v);
    });
    return sum;
}
