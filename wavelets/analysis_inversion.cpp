// Linear inversion with an analysis prior: a fixed number of primal-dual
// (Chambolle-Pock) steps for
//   min_S 1/2 |A S - Y|^2 + sum_j lambda_j |(W S)_j|   [and S >= 0],
// given A'A and A'Y. The slices of S are the sources; the data term's
// proximal step mixes them with M = (I + tau A'A)^-1, inverted once.
#include "../core/gauss_inversion.h"
#include "../core/ndim_data_operations.h"
#include "solver_constants.h"
#include "solver_preconditions.h"
#include "solver_slice_steps.h"
#include "vantel.h"

namespace {

// xb <- sum over k of c(k) * B_k, c being column i of M: one pass for the
// first two terms, then one accumulating pass per further source.
void mixSources(const NdimData& mix, const NdimData& proxInput, const vectorData<int>& dims, int numSlices, int i,
                NdimData& xb) {
    const vectorData<double> c = mix.getVector(0, i);
    const NdimData b0 = proxInput.getSlice(dims, 0);
    if (numSlices == 1) {
        (c[0] * b0).computeTo(xb);
        return;
    }
    const NdimData b1 = proxInput.getSlice(dims, 1);
    (c[0] * b0 + c[1] * b1).computeTo(xb);
    for (int k = 2; k < numSlices; ++k) {
        const NdimData bk = proxInput.getSlice(dims, k);
        (1.0 * xb + c[k] * bk).computeTo(xb);
    }
}

}  // namespace

int Vantel::analysisInversion(NdimData& S, const NdimData& AtA, const NdimData& AtY, const NdimData& thresholds,
                              const int& maxIterations, bool nonNegative) {
    if (refuseSolverCall(*this) != 0) return 1;

    const double tau = solverConstants::tau;
    const double theta = solverConstants::theta;
    const double onePlusTau = 1.0 + tau;
    const double minusTau = -tau;
    const double onePlusTheta = 1.0 + theta;
    const double minusTheta = -theta;

    // Every work array is made before anything is computed: when one cannot
    // be had (reported by the allocation), S is returned as it came.
    NdimData mix(AtA.numDims, AtA.sizes, nullptr, nullptr);
    NdimData primal(4, S.sizes, nullptr, nullptr);
    NdimData proxInput(4, S.sizes, nullptr, nullptr);
    NdimData* signDual = nullptr;
    if (nonNegative) signDual = new NdimData(4, S.sizes, nullptr, nullptr);
    NdimData dual(4, wxSize, nullptr, nullptr);
    if (mix.allocationFailed() || primal.allocationFailed() || proxInput.allocationFailed() ||
        (signDual != nullptr && signDual->allocationFailed()) || dual.allocationFailed()) {
        delete signDual;
        return 2;
    }

    for (int k = 0; k < AtA.numel; ++k) mix.data[k] = AtA.data[k] * tau;
    const int m = AtA.sizes[0];
    for (int j = 0; j < m; ++j) mix.data[j * (m + 1)] += 1.0;
    if (gaussInversion(&mix, nullptr) != 0) {
        delete signDual;
        return 2;
    }

    copyBlock(S, primal, S.numel);
    if (nonNegative) copyBlock(S, *signDual, S.numel);

    // b <- r - tau W'u [- tau p] + tau a: the argument of the next proximal step.
    auto proximalArgument = [&](NdimData& b, const NdimData& r, const NdimData& xb, const NdimData& p,
                                const NdimData& a) {
        if (nonNegative) {
            (1.0 * r + minusTau * xb + minusTau * p + tau * a).computeTo(b);
        } else {
            (1.0 * r + minusTau * xb + tau * a).computeTo(b);
        }
    };
    // p of slice i; an empty view, never read, without the sign constraint.
    auto signDualSlice = [&](int i) {
        if (nonNegative) return signDual->getSlice(*dims, i);
        return NdimData();
    };

    // First dual step, from W S0 with S0 itself as the extrapolated point.
    for (int i = 0; i < numSlices; ++i) {
        NdimData s = S.getSlice(*dims, i);
        NdimData u = dual.getSlice(*dims, i);
        NdimData b = proxInput.getSlice(*dims, i);
        const NdimData r = primal.getSlice(*dims, i);
        const NdimData a = AtY.getSlice(*dims, i);
        const NdimData ts = thresholds.getSlice(*dims, i);
        NdimData xb = get_current_x_slice();
        NdimData p = signDualSlice(i);

        transformSlice(*this, s, u, 1);
        (onePlusTau * u).LinfProjectTo(u, ts, 1.0);
        if (nonNegative) (1.0 * p + tau * s).negativePartTo(p);
        transformSlice(*this, xb, u, -1);
        proximalArgument(b, r, xb, p, a);
    }

    for (int iteration = 1; iteration < maxIterations; ++iteration) {
        // Primal step for every source, then extrapolation into S.
        for (int i = 0; i < numSlices; ++i) {
            NdimData s = S.getSlice(*dims, i);
            NdimData r = primal.getSlice(*dims, i);
            NdimData xb = get_current_x_slice();
            mixSources(mix, proxInput, *dims, numSlices, i, xb);
            (onePlusTheta * xb + minusTheta * r).computeTo(s);
            (1.0 * xb).computeTo(r);
        }
        // Dual step at the extrapolated sources.
        for (int i = 0; i < numSlices; ++i) {
            NdimData s = S.getSlice(*dims, i);
            const NdimData r = primal.getSlice(*dims, i);
            NdimData b = proxInput.getSlice(*dims, i);
            const NdimData a = AtY.getSlice(*dims, i);
            NdimData u = dual.getSlice(*dims, i);
            const NdimData ts = thresholds.getSlice(*dims, i);
            NdimData xb = get_current_x_slice();
            NdimData wb = get_current_wx_slice();
            NdimData p = signDualSlice(i);

            transformSlice(*this, s, wb, 1);
            (1.0 * u + tau * wb).LinfProjectTo(u, ts, 1.0);
            if (nonNegative) (1.0 * p + tau * s).negativePartTo(p);
            transformSlice(*this, xb, u, -1);
            proximalArgument(b, r, xb, p, a);
        }
    }

    // Last primal step; its extrapolated point is the result.
    for (int i = 0; i < numSlices; ++i) {
        NdimData s = S.getSlice(*dims, i);
        const NdimData r = primal.getSlice(*dims, i);
        NdimData xb = get_current_x_slice();
        mixSources(mix, proxInput, *dims, numSlices, i, xb);
        if (nonNegative) {
            (onePlusTheta * xb + minusTheta * r).positivePartTo(s);
        } else {
            (onePlusTheta * xb + minusTheta * r).computeTo(s);
        }
    }

    delete signDual;
    return 0;
}
