/*
 * Runs two iterative solvers on a Vantel object with plain transforms and evaluators. Thresholding
 * finishes one slice before it starts the next, keeping a clamped dual in the wavelet domain and
 * taking the result as the input minus its backward transform. Inversion alternates a primal step
 * and a dual step over all slices, because the mixing matrix couples the sources. The last two
 * functions run only the transforms, without the arithmetic in between.
 */
#include "straightforward_solvers.h"

#include <algorithm>
#include <cmath>

#include "core/gauss_inversion.h"
#include "straightforward_engine.h"
#include "straightforward_transform.h"
#include "solvers/solver_constants.h"

namespace {

// Copies a flat run of doubles and ignores the steps, so both views must be contiguous and share
// one layout.
void copyBlock(const NdimData& from, NdimData& to, int count) { std::copy(from.data, from.data + count, to.data); }

// Leaves in xb the sum of c[k] times slice k of proxInput. Two terms are combined first and the
// rest are added one by one: four slices take three evaluations.
void mixSources(const NdimData& mix, const NdimData& proxInput, const vectorData<int>& dims, int numSlices, int i,
                NdimData& xb) {
    const vectorData<double> c = mix.getVector(0, i);
    const NdimData b0 = proxInput.getSlice(dims, 0);
    if (numSlices == 1) {
        straightforwardComputeTo(c[0] * b0, xb);
        return;
    }
    const NdimData b1 = proxInput.getSlice(dims, 1);
    straightforwardComputeTo(c[0] * b0 + c[1] * b1, xb);
    for (int k = 2; k < numSlices; ++k) {
        const NdimData bk = proxInput.getSlice(dims, k);
        // xb is operand and target at once, which works because each element is read before it is
        // overwritten.
        straightforwardComputeTo(1.0 * xb + c[k] * bk, xb);
    }
}

}  // namespace

void straightforwardThresholding(Vantel& v, NdimData& x, NdimData& y, const NdimData& thresholds,
                                 int maxIterations) {
    const int n_w = v.get_current_wx_slice().numel;
    NdimData previous(4, v.get_internal_wx_size(), nullptr, v.get_internal_wx_steps());
    NdimData saved(4, v.get_internal_wx_size(), nullptr, v.get_internal_wx_steps());
    for (int i = 0; i < v.numSlices; ++i) {
        NdimData xs = x.getSlice(*v.dims, i);
        NdimData ys = y.getSlice(*v.dims, i);
        NdimData u = v.get_current_wx_slice();
        const NdimData ts = thresholds.getSlice(*v.dims, i);
        NdimData pv;
        NdimData z;
        // Slice 0 is used for every source, so these two buffers are scratch space that each
        // source overwrites.
        pv = previous.getSlice(*v.dims, 0);
        z = saved.getSlice(*v.dims, 0);
        straightforwardSlice(v, xs, u, 1);
        copyBlock(u, pv, n_w);
        // The first dual estimate is the forward transform clamped to the thresholds. With
        // maxIterations of 1 the loop is skipped and this estimate gives the result.
        straightforwardLinfProjectTo(1.0 * u, u, ts, 1.0);
        double t = 1.0;
        for (int iteration = 1; iteration < maxIterations; ++iteration) {
            // Momentum sequence: t = 1 gives tNext = 1.618 and beta = 0, then beta = 0.618 / 2.194
            // = 0.282. As the first beta is 0, the unclamped start value in pv carries no weight.
            const double tNext = 0.5 * (1.0 + std::sqrt((4.0 * t) * t + 1.0));
            const double beta = (t - 1.0) / tNext;
            const double onePlusBeta = 1.0 + beta;
            const double minusBeta = -beta;
            // z first saves the clamped iterate, which becomes pv for the next round, and then the
            // extrapolated point. The second copy is needed because the forward transform below
            // overwrites u.
            copyBlock(u, z, n_w);
            straightforwardComputeTo(onePlusBeta * u + minusBeta * pv, u);
            copyBlock(z, pv, n_w);
            copyBlock(u, z, n_w);
            straightforwardSlice(v, ys, u, -1);
            straightforwardComputeTo(1.0 * ys - 1.0 * xs, ys);
            straightforwardSlice(v, ys, u, 1);
            // Gradient step of length 1 from the extrapolated point z: u now holds the forward
            // transform of (backward transform of z, minus xs), and the difference is clamped
            // again.
            straightforwardLinfProjectTo(1.0 * z - 1.0 * u, u, ts, 1.0);
            t = tNext;
        }
        straightforwardSlice(v, ys, u, -1);
        straightforwardComputeTo(1.0 * xs - 1.0 * ys, ys);
    }
}

void straightforwardInversion(Vantel& v, NdimData& S, const NdimData& AtA, const NdimData& AtY,
                              const NdimData& thresholds, int maxIterations, bool nonNegative) {
    using namespace solverConstants;
    const vectorData<int>& dims = *v.dims;
    const int numSlices = v.numSlices;

    NdimData mix(AtA.numDims, AtA.sizes, nullptr, nullptr);
    // Builds the identity plus tau times AtA, by flat index, so AtA must be contiguous. The
    // diagonal of an m by m matrix lies m + 1 apart: for m = 3 at 0, 4 and 8.
    for (int k = 0; k < AtA.numel; ++k) mix.data[k] = AtA.data[k] * tau;
    const int m = AtA.sizes[0];
    for (int j = 0; j < m; ++j) mix.data[j * (m + 1)] += 1.0;
    gaussInversion(&mix, nullptr);

    NdimData primal(4, S.sizes, nullptr, nullptr);
    NdimData proxInput(4, S.sizes, nullptr, nullptr);
    // Exists only for the non-negative variant. This function owns it and deletes it at the end,
    // where deleting a null pointer does nothing.
    NdimData* signDual = nonNegative ? new NdimData(4, S.sizes, nullptr, nullptr) : nullptr;
    NdimData dual(4, v.wxSize, nullptr, nullptr);
    copyBlock(S, primal, S.numel);
    if (nonNegative) copyBlock(S, *signDual, S.numel);

    // Prepares the input of the next primal step from the previous primal r, the backward
    // transformed dual xb and the data term a. p is read only when nonNegative is set, which is
    // why signDualSlice may return a default view otherwise.
    auto proximalArgument = [&](NdimData& b, const NdimData& r, const NdimData& xb, const NdimData& p,
                                const NdimData& a) {
        if (nonNegative) {
            straightforwardComputeTo(1.0 * r + minusTau * xb + minusTau * p + tau * a, b);
        } else {
            straightforwardComputeTo(1.0 * r + minusTau * xb + tau * a, b);
        }
    };
    auto signDualSlice = [&](int i) {
        if (nonNegative) return signDual->getSlice(dims, i);
        return NdimData();
    };
    // Starting pass: sets both duals from S and fills proxInput for every source, which the first
    // mixing needs.
    for (int i = 0; i < numSlices; ++i) {
        NdimData s = S.getSlice(dims, i);
        NdimData u = dual.getSlice(dims, i);
        NdimData b = proxInput.getSlice(dims, i);
        const NdimData r = primal.getSlice(dims, i);
        const NdimData a = AtY.getSlice(dims, i);
        const NdimData ts = thresholds.getSlice(dims, i);
        NdimData xb = v.get_current_x_slice();
        NdimData p = signDualSlice(i);
        straightforwardSlice(v, s, u, 1);
        straightforwardLinfProjectTo(onePlusTau * u, u, ts, 1.0);
        if (nonNegative) straightforwardNegativePartTo(1.0 * p + tau * s, p);
        straightforwardSlice(v, xb, u, -1);
        proximalArgument(b, r, xb, p, a);
    }
    for (int iteration = 1; iteration < maxIterations; ++iteration) {
        // This loop must finish before the next one starts, since mixSources reads proxInput of
        // all sources and the dual step rewrites it.
        for (int i = 0; i < numSlices; ++i) {
            NdimData s = S.getSlice(dims, i);
            NdimData r = primal.getSlice(dims, i);
            NdimData xb = v.get_current_x_slice();
            mixSources(mix, proxInput, dims, numSlices, i, xb);
            // The extrapolation needs the old primal, so s is computed before r takes the new
            // value.
            straightforwardComputeTo(onePlusTheta * xb + minusTheta * r, s);
            straightforwardComputeTo(1.0 * xb, r);
        }
        for (int i = 0; i < numSlices; ++i) {
            NdimData s = S.getSlice(dims, i);
            const NdimData r = primal.getSlice(dims, i);
            NdimData b = proxInput.getSlice(dims, i);
            const NdimData a = AtY.getSlice(dims, i);
            NdimData u = dual.getSlice(dims, i);
            const NdimData ts = thresholds.getSlice(dims, i);
            NdimData xb = v.get_current_x_slice();
            NdimData wb = v.get_current_wx_slice();
            NdimData p = signDualSlice(i);
            // The transform goes to wb and not to u, because u still holds the dual that the next
            // line adds to.
            straightforwardSlice(v, s, wb, 1);
            straightforwardLinfProjectTo(1.0 * u + tau * wb, u, ts, 1.0);
            if (nonNegative) straightforwardNegativePartTo(1.0 * p + tau * s, p);
            straightforwardSlice(v, xb, u, -1);
            proximalArgument(b, r, xb, p, a);
        }
    }
    // A last primal step turns the final proxInput into the result. The positive part is taken
    // after the extrapolation, so the non-negative variant returns no value below zero.
    for (int i = 0; i < numSlices; ++i) {
        NdimData s = S.getSlice(dims, i);
        const NdimData r = primal.getSlice(dims, i);
        NdimData xb = v.get_current_x_slice();
        mixSources(mix, proxInput, dims, numSlices, i, xb);
        if (nonNegative) {
            straightforwardPositivePartTo(onePlusTheta * xb + minusTheta * r, s);
        } else {
            straightforwardComputeTo(onePlusTheta * xb + minusTheta * r, s);
        }
    }
    delete signDual;
}

// Runs one forward, maxIterations - 1 backward and forward pairs, and one backward: ten transforms
// for maxIterations of 5, as many per slice as the solver above.
void thresholdingTransformsOnly(Vantel& v, NdimData& x, NdimData& y, int maxIterations) {
    for (int i = 0; i < v.numSlices; ++i) {
        NdimData xs = x.getSlice(*v.dims, i);
        NdimData ys = y.getSlice(*v.dims, i);
        NdimData u = v.get_current_wx_slice();
        v.transformSlice(xs, u, 1);
        for (int iteration = 1; iteration < maxIterations; ++iteration) {
            v.transformSlice(ys, u, -1);
            v.transformSlice(ys, u, 1);
        }
        v.transformSlice(ys, u, -1);
    }
}

// At least one pair is run, matching the starting pass that the solver makes outside its loop.
void inversionTransformsOnly(Vantel& v, NdimData& S, NdimData& dual, NdimData& scratch, int maxIterations) {
    // The solver transforms all sources forward and backward once per dual
    // step, in groups of neighbours when it can: the driver does the same.
    for (int iteration = 0; iteration < (maxIterations > 1 ? maxIterations : 1); ++iteration) {
        v.wavelets(S, dual, 1);
        v.wavelets(scratch, dual, -1);
    }
}
