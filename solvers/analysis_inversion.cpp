// Linear inversion with an analysis prior: a fixed number of primal-dual
// (Chambolle-Pock) steps for
//   min_S 1/2 |A S - Y|^2 + sum_j lambda_j |(W S)_j|   [and S >= 0],
// given A'A and A'Y. The slices of S are the sources; the data term's
// proximal step mixes them with M = (I + tau A'A)^-1, inverted once.
#include <cstdlib>

#include "../core/allocation.h"
#include "../core/gauss_inversion.h"
#include "../core/ndim_data_operations.h"
#include "../wavelets/slice_groups.h"
#include "solver_constants.h"
#include "solver_preconditions.h"
#include "solver_slice_steps.h"
#include "source_mixing.h"
#include "../wavelets/vantel.h"

namespace {

int minimum(int a, int b) { return a < b ? a : b; }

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

// A group buffer restricted to its first `count` slices along `along`.
NdimData groupPart(const NdimData& buffer, int count, int along) {
    int sizes[NdimData::MAX_DIMS];
    for (int k = 0; k < NdimData::MAX_DIMS; ++k) sizes[k] = buffer.sizes[k];
    if (along >= 0) sizes[along] = count;
    return NdimData::borrow(buffer.data, buffer.numDims, sizes, buffer.steps);
}

// The primal step of a group of sources side by side (source_mixing.h),
// with the same sums as mixSources and the two passes after it.
class GroupMixing {
public:
    GroupMixing(const NdimData& mix, const NdimData& proxInput, const vectorData<int>& dims, int numSlices,
                int samples, int sampleDim)
        : mix_(mix), numSlices_(numSlices), samples_(samples), sampleDim_(sampleDim),
          offsets_(static_cast<std::ptrdiff_t*>(allocateElements(numSlices, sizeof(std::ptrdiff_t)))),
          coefficients_(static_cast<double*>(
              offsets_ != nullptr ? allocateElements(static_cast<long long>(MIXING_LANES) * numSlices, sizeof(double))
                                  : nullptr)) {
        if (!ready()) return;
        for (int k = 0; k < numSlices; ++k) offsets_[k] = proxInput.getSlice(dims, k).data - proxInput.data;
        mixing_.proxInput = proxInput.data;
        mixing_.sourceOffsets = offsets_;
        mixing_.sampleStep = proxInput.steps[sampleDim];
        mixing_.sources = numSlices;
        mixing_.coefficients = coefficients_;
    }
    ~GroupMixing() {
        releaseElements(offsets_);
        releaseElements(coefficients_);
    }
    bool ready() const { return offsets_ != nullptr && coefficients_ != nullptr; }
    GroupMixing(const GroupMixing&) = delete;
    GroupMixing& operator=(const GroupMixing&) = delete;

    // Sources first .. first+count-1 (s and r their group views along
    // `along`): column first+l of M for lane l.
    void run(int first, int count, int along, NdimData& s, NdimData& r, bool updatePrimal, bool positivePart,
             double onePlusTheta, double minusTheta) {
        for (int l = 0; l < MIXING_LANES; ++l) {
            const bool inGroup = l < count;
            const vectorData<double> c = mix_.getVector(0, inGroup ? first + l : first);
            for (int k = 0; k < numSlices_; ++k) coefficients_[k * MIXING_LANES + l] = inGroup ? c[k] : 0.0;
        }
        MixingTargets targets;
        targets.s = s.data;
        targets.sLane = s.steps[along];
        targets.sSample = s.steps[sampleDim_];
        targets.r = r.data;
        targets.rLane = r.steps[along];
        targets.rSample = r.steps[sampleDim_];
        targets.updatePrimal = updatePrimal;
        targets.positivePart = positivePart;
        mixSourceBlock(mixing_, samples_, count, targets, onePlusTheta, minusTheta);
    }

private:
    const NdimData& mix_;
    int numSlices_;
    int samples_;
    int sampleDim_;
    std::ptrdiff_t* offsets_;
    double* coefficients_;
    SourceMixing mixing_;
};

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
    // Sources are taken in groups of neighbours when one wavelet dimension
    // leaves them side by side in memory (one at a time otherwise, with the
    // one-slice buffers as scratch). Every pass treats each source on its own, so the
    // grouping changes no value.
    // Grouping pays when neighbouring sources are neighbours in memory;
    // sources that are each contiguous already are best taken one by one.
    const int along = groupDimension();
    const int width = (along < 0 || S.steps[along] != 1) ? 1 : groupWidth(MIXING_LANES);
    const bool grouped = width > 1;
    // The primal step mixes neighbouring sources together whatever their
    // layout: one sweep over the proximal arguments per group instead of one
    // per source.
    const int mixingWidth = along < 0 ? 1 : minimum(MIXING_LANES, xSize[along]);
    const bool groupedMixing = mixingWidth > 1;  // whenever grouped, and more often
    NdimData* xbGroup = nullptr;
    NdimData* wbGroup = nullptr;
    GroupMixing* groupMixing = nullptr;
    if (groupedMixing) {
        const int d = (*dims)[0];
        if (grouped) {
            int sizes[NdimData::MAX_DIMS] = {1, 1, 1, 1};
            sizes[d] = xSize[d];
            sizes[along] = width;
            xbGroup = new NdimData(4, sizes, nullptr, nullptr);
            sizes[d] = wxSize[d];
            wbGroup = new NdimData(4, sizes, nullptr, nullptr);
        }
        groupMixing = new GroupMixing(mix, proxInput, *dims, numSlices, xSize[d], d);
        // Like every other work array, refused before anything is computed.
        if ((grouped && (xbGroup->allocationFailed() || wbGroup->allocationFailed())) || !groupMixing->ready()) {
            delete groupMixing;
            delete wbGroup;
            delete xbGroup;
            delete signDual;
            return 2;
        }
    }
    // The sources of a group at most `widest` wide (1: one at a time) from
    // `first`, and views of them: of the dual step's groups (width), and of
    // the primal step's (mixingWidth).
    auto sourcesFrom = [&](int first, int widest) {
        return widest > 1 ? minimum(widest, xSize[along] - first % xSize[along]) : 1;
    };
    auto sourcesOf = [&](const NdimData& a, int first, int count, int widest) {
        return sliceGroup(a, *dims, first, count, widest > 1 ? along : -1);
    };
    auto countFrom = [&](int first) { return sourcesFrom(first, width); };
    auto group = [&](const NdimData& a, int first, int count) { return sourcesOf(a, first, count, width); };
    auto mixingCountFrom = [&](int first) { return sourcesFrom(first, mixingWidth); };
    auto mixingGroup = [&](const NdimData& a, int first, int count) { return sourcesOf(a, first, count, mixingWidth); };
    auto xbOf = [&](int count) { return grouped ? groupPart(*xbGroup, count, along) : get_current_x_slice(); };
    auto wbOf = [&](int count) { return grouped ? groupPart(*wbGroup, count, along) : get_current_wx_slice(); };
    // p of the group; an empty view, never read, without the sign constraint.
    auto signDualOf = [&](int first, int count) {
        if (nonNegative) return group(*signDual, first, count);
        return NdimData();
    };
    const int groupAlong = grouped ? along : -1;

    // First dual step, from W S0 with S0 itself as the extrapolated point.
    for (int i = 0; i < numSlices;) {
        const int count = countFrom(i);
        NdimData s = group(S, i, count);
        NdimData u = group(dual, i, count);
        NdimData b = group(proxInput, i, count);
        const NdimData r = group(primal, i, count);
        const NdimData a = group(AtY, i, count);
        const NdimData ts = group(thresholds, i, count);
        NdimData xb = xbOf(count);
        NdimData p = signDualOf(i, count);

        transformGroup(s, u, 1, groupAlong);
        (onePlusTau * u).LinfProjectTo(u, ts, 1.0);
        if (nonNegative) (1.0 * p + tau * s).negativePartTo(p);
        transformGroup(xb, u, -1, groupAlong);
        proximalArgument(b, r, xb, p, a);
        i += count;
    }

    for (int iteration = 1; iteration < maxIterations; ++iteration) {
        // Primal step for every source, then extrapolation into S.
        for (int i = 0; i < numSlices;) {
            const int count = mixingCountFrom(i);
            NdimData s = mixingGroup(S, i, count);
            NdimData r = mixingGroup(primal, i, count);
            if (groupedMixing) {
                groupMixing->run(i, count, along, s, r, true, false, onePlusTheta, minusTheta);
            } else {
                NdimData xb = get_current_x_slice();
                mixSources(mix, proxInput, *dims, numSlices, i, xb);
                (onePlusTheta * xb + minusTheta * r).computeTo(s);
                (1.0 * xb).computeTo(r);
            }
            i += count;
        }
        // Dual step at the extrapolated sources.
        for (int i = 0; i < numSlices;) {
            const int count = countFrom(i);
            NdimData s = group(S, i, count);
            const NdimData r = group(primal, i, count);
            NdimData b = group(proxInput, i, count);
            const NdimData a = group(AtY, i, count);
            NdimData u = group(dual, i, count);
            const NdimData ts = group(thresholds, i, count);
            NdimData xb = xbOf(count);
            NdimData wb = wbOf(count);
            NdimData p = signDualOf(i, count);

            transformGroup(s, wb, 1, groupAlong);
            (1.0 * u + tau * wb).LinfProjectTo(u, ts, 1.0);
            if (nonNegative) (1.0 * p + tau * s).negativePartTo(p);
            transformGroup(xb, u, -1, groupAlong);
            proximalArgument(b, r, xb, p, a);
            i += count;
        }
    }

    // Last primal step; its extrapolated point is the result.
    for (int i = 0; i < numSlices;) {
        const int count = mixingCountFrom(i);
        NdimData s = mixingGroup(S, i, count);
        NdimData r = mixingGroup(primal, i, count);
        if (groupedMixing) {
            groupMixing->run(i, count, along, s, r, false, nonNegative, onePlusTheta, minusTheta);
        } else {
            NdimData xb = get_current_x_slice();
            mixSources(mix, proxInput, *dims, numSlices, i, xb);
            if (nonNegative) {
                (onePlusTheta * xb + minusTheta * r).positivePartTo(s);
            } else {
                (onePlusTheta * xb + minusTheta * r).computeTo(s);
            }
        }
        i += count;
    }

    delete groupMixing;
    delete wbGroup;
    delete xbGroup;
    delete signDual;
    return 0;
}
