// Denoising with an analysis prior: per slice, accelerated projected gradient
// (FISTA) on the dual of  min_s 1/2 |s - x|^2 + sum_j lambda_j |(W s)_j|,
// with a fixed number of iterations. The result is s = x - W'u.
#include <cmath>
#include <memory>
#include <utility>

#include "../core/allocation.h"
#include "../core/ndim_data_operations.h"
#include "dual_step.h"
#include "solver_preconditions.h"
#include "solver_slice_steps.h"
#include "../wavelets/vantel.h"

namespace {

// The momentum weights of the coming iteration, 1 + beta and -beta, from t,
// which moves on to its next value.
void nextMomentum(double& t, double& onePlusBeta, double& minusBeta) {
    const double tNext = 0.5 * (1.0 + std::sqrt((4.0 * t) * t + 1.0));
    const double beta = (t - 1.0) / tNext;
    onePlusBeta = 1.0 + beta;
    minusBeta = -beta;
    t = tNext;
}

// dual = clip[1.0*point - 1.0*dual] (clip[1.0*dual] without point), then,
// with next given, next = onePlusBeta*dual + minusBeta*prior: one sweep where
// the views allow it (gathering thresholds in the solver's tile), else the
// two evaluations.
void projectAndExtrapolate(const OptionalDoubles& tile, NdimData& dual, const NdimData* point,
                           const NdimData& ts, NdimData* next, const NdimData* prior, double onePlusBeta,
                           double minusBeta) {
    const DualStep step = {&dual, point, 1.0,         point ? -1.0 : 1.0, &ts, 1.0, next, prior, onePlusBeta,
                           minusBeta, tile.data(), tile.capacity()};
    if (runDualStep(step)) return;
    if (point) {
        (1.0 * *point - 1.0 * dual).LinfProjectTo(dual, ts, 1.0);
    } else {
        (1.0 * dual).LinfProjectTo(dual, ts, 1.0);
    }
    if (next) (onePlusBeta * dual + minusBeta * *prior).computeTo(*next);
}

}  // namespace

int Vantel::analysisThresholding(NdimData& x, NdimData& y, const NdimData& thresholds, const int& maxIterations) {
    if (refuseSolverCall(*this) != RAN) return REFUSED;

    const int n_w = get_current_wx_slice().numel;
    const bool iterating = maxIterations > 1;
    // The previous and the saved dual iterate, one wavelet-domain slice each,
    // shared by all slices; a single projection needs neither.
    std::unique_ptr<NdimData> previous;
    std::unique_ptr<NdimData> saved;
    if (iterating) {
        previous.reset(new NdimData(4, get_internal_wx_size(), nullptr, get_internal_wx_steps()));
        saved.reset(new NdimData(4, get_internal_wx_size(), nullptr, get_internal_wx_steps()));
        // Reported by the allocation; y is not touched.
        if (previous->allocationFailed() || saved->allocationFailed()) return NO_WORK_MEMORY;
    }
    // Two wavelet dimensions: the last listed one is the wavelet buffer's
    // step-1 dimension, across the layout of the caller's thresholds, which
    // the dual step gathers in this tile.
    const OptionalDoubles tile(dims->size == 2 ? dualStepTileLength(wxSize[(*dims)[1]]) : 0);

    for (int i = 0; i < numSlices; ++i) {
        NdimData xs = x.getSlice(*dims, i);
        NdimData ys = y.getSlice(*dims, i);
        NdimData u = get_current_wx_slice();
        const NdimData ts = thresholds.getSlice(*dims, i);
        NdimData v;
        NdimData z;

        // The three dual iterates change buffers by pointer instead of by
        // block copies: between iterations *dual is free, *prior holds the
        // iterate before extrapolation and *point the extrapolated point,
        // with the values the copies would have left there.
        NdimData* dual = &u;
        NdimData* prior = &v;
        NdimData* point = &z;
        double t = 1.0;
        double onePlusBeta = 0.0;
        double minusBeta = 0.0;

        transformSlice(xs, u, 1);
        if (iterating) {
            v = previous->getSlice(*dims, 0);
            z = saved->getSlice(*dims, 0);
            // Taken before the projection; the first iteration weighs it by 0.
            copyBlock(u, v, n_w);
            nextMomentum(t, onePlusBeta, minusBeta);
            // The projection with the first iteration's extrapolated point.
            projectAndExtrapolate(tile, u, nullptr, ts, point, prior, onePlusBeta, minusBeta);
            std::swap(dual, prior);
        } else {
            projectAndExtrapolate(tile, u, nullptr, ts, nullptr, nullptr, 0.0, 0.0);
        }

        for (int iteration = 1; iteration < maxIterations; ++iteration) {
            transformSlice(ys, *point, -1);
            (1.0 * ys - 1.0 * xs).computeTo(ys);  // negated primal residual W'z - xs
            transformSlice(ys, *dual, 1);  // gradient of the dual objective
            if (iteration + 1 < maxIterations) {
                // The projection, then the next iteration's extrapolated point.
                nextMomentum(t, onePlusBeta, minusBeta);
                projectAndExtrapolate(tile, *dual, point, ts, point, prior, onePlusBeta, minusBeta);
                std::swap(dual, prior);
            } else {
                projectAndExtrapolate(tile, *dual, point, ts, nullptr, nullptr, 0.0, 0.0);
            }
        }

        transformSlice(ys, *dual, -1);
        (1.0 * xs - 1.0 * ys).computeTo(ys);
        // The object's wavelet buffer ends with the slice's dual variable.
        if (dual != &u) copyBlock(*dual, u, n_w);
    }

    return RAN;
}
