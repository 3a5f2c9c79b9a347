#include "solver_diagnostics.h"

#include <cmath>
#include <cstddef>

#include "../core/allocation.h"

namespace {

// f(a element, b element) for every position, column-major.
template <class F>
void forEachPair(const NdimData& a, const NdimData& b, F f) {
    const int* n = a.sizes;
    for (int i3 = 0; i3 < n[3]; ++i3) {
        for (int i2 = 0; i2 < n[2]; ++i2) {
            for (int i1 = 0; i1 < n[1]; ++i1) {
                const std::ptrdiff_t aStart = static_cast<std::ptrdiff_t>(i1) * a.steps[1] +
                                              static_cast<std::ptrdiff_t>(i2) * a.steps[2] +
                                              static_cast<std::ptrdiff_t>(i3) * a.steps[3];
                const std::ptrdiff_t bStart = static_cast<std::ptrdiff_t>(i1) * b.steps[1] +
                                              static_cast<std::ptrdiff_t>(i2) * b.steps[2] +
                                              static_cast<std::ptrdiff_t>(i3) * b.steps[3];
                const double* pa = a.data + aStart;
                const double* pb = b.data + bStart;
                for (int i0 = 0; i0 < n[0]; ++i0) f(pa[static_cast<std::ptrdiff_t>(i0) * a.steps[0]],
                                                    pb[static_cast<std::ptrdiff_t>(i0) * b.steps[0]]);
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

double weightedAbsoluteSum(const NdimData& weights, const NdimData& values) {
    double sum = 0.0;
    forEachPair(weights, values, [&](double w, double v) {
        if (v != 0.0) sum += w * std::fabs(v);
    });
    return sum;
}
