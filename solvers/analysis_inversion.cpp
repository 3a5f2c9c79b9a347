// Linear inversion with an analysis prior: a fixed number of primal-dual
// (Chambolle-Pock) steps for
//   min_S 1/2 |A S - Y|^2 + sum_j lambda_j |(W S)_j|   [and S >= 0],
// given A'A and A'Y. The slices of S are the sources; the data term's
// proximal step mixes them with M = (I + tau A'A)^-1, inverted once.
//
// The solver is made of three steps over all sources: the grouping
// (SourceGroups: which neighbouring sources each pass takes together), the
// dual step (InversionSteps::dualPass: the transform of the extrapolated
// sources, the projection and the proximal argument) and the primal step
// (InversionSteps::primalPass: the mixing sum and the extrapolation). Its
// work arrays belong to InversionArrays and GroupBuffers, which free them.
#include <memory>
#include <new>
#include <vector>

#include "../core/allocation.h"
#include "../core/gauss_inversion.h"
#include "../core/interruption.h"
#include "../core/nan_scan.h"
#include "../core/ndim_data_operations.h"
#include "../core/parked_threads.h"
#include "../core/thread_policy.h"
#include "../core/thread_pool.h"
#include "../core/view_parts.h"
#include "../core/work_bounds.h"
#include "../wavelets/slice_groups.h"
#include "../wavelets/vantel.h"
#include "solver_constants.h"
#include "solver_diagnostics.h"
#include "solver_preconditions.h"
#include "solver_slice_steps.h"
#include "source_mixing.h"

namespace {

using solverConstants::minusTau;
using solverConstants::minusTheta;
using solverConstants::onePlusTau;
using solverConstants::onePlusTheta;
using solverConstants::tau;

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
        // Samples are mixed each on their own: with an active pool, one
        // stretch of samples per thread.
        ThreadPool* pool = activePool();
        const long long work = static_cast<long long>(samples_) * numSlices_;
        const int threads = activeThreadCount();
        const int parts = pool == nullptr ? 1
                                          : sharedParts(threads, work, PARALLEL_MIXING_MINIMUM, samples_,
                                                        SWEEP_PARTS_PER_THREAD);
        if (parts < 2) {
            mixSourceBlock(mixing_, samples_, count, targets, onePlusTheta, minusTheta);
            return;
        }
        pool->forEach(parts, [&](int part, int) {
            const int from = partStart(samples_, part, parts);
            const int to = partStart(samples_, part + 1, parts);
            SourceMixing stretch = mixing_;
            stretch.proxInput += from * mixing_.sampleStep;
            MixingTargets own = targets;
            own.s += from * targets.sSample;
            own.r += from * targets.rSample;
            mixSourceBlock(stretch, to - from, count, own, onePlusTheta, minusTheta);
        }, threads);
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

// The work arrays every call needs, made in this order before anything is
// computed; signDual only with the sign constraint. The first that cannot
// be had leaves the later ones empty, unallocated (one message).
struct InversionArrays {
    InversionArrays(const NdimData& AtA, const NdimData& S, const int* wxSize, bool nonNegative)
        : mix(AtA.numDims, AtA.sizes, nullptr, nullptr),
          primal(4, after(mix, S.sizes), nullptr, nullptr),
          proxInput(4, after(primal, S.sizes), nullptr, nullptr),
          signDual(nonNegative ? new NdimData(4, after(proxInput, S.sizes), nullptr, nullptr) : nullptr),
          dual(4, after(signDual != nullptr ? *signDual : proxInput, wxSize), nullptr, nullptr) {}

    bool failed() const { return ranOut_ || dual.allocationFailed(); }

private:
    // Sizes for the array made after `previous`: none once memory ran out.
    const int* after(const NdimData& previous, const int* sizes) {
        static const int none[NdimData::MAX_DIMS] = {0, 0, 0, 0};
        ranOut_ = ranOut_ || previous.allocationFailed();
        return ranOut_ ? none : sizes;
    }
    bool ranOut_ = false;  // made before the arrays

public:
    NdimData mix;        // M = (I + tau A'A)^-1
    NdimData primal;     // r, the latest primal iterate
    NdimData proxInput;  // B, the argument of the next proximal step
    std::unique_ptr<NdimData> signDual;  // p
    NdimData dual;       // u, for all sources at once
};

// mix <- I + tau A'A, then inverted in place; false when the inversion's
// work vectors could not be had (reported) or the user asked to stop.
bool formMixingMatrix(NdimData& mix, const NdimData& AtA) {
    for (int k = 0; k < AtA.numel; ++k) mix.data[k] = AtA.data[k] * tau;
    const int m = AtA.sizes[0];
    for (int j = 0; j < m; ++j) mix.data[j * (m + 1)] += 1.0;
    return gaussInversion(&mix, nullptr) == 0;
}

// The grouping: sources are taken in groups of neighbours when one wavelet
// dimension leaves them side by side along another dimension, one at a time
// otherwise. Every pass treats each source on its own, so the grouping
// changes no value.
struct SourceGroups {
    SourceGroups(const Vantel& object, const NdimData& S)
        : along(object.groupDimension()),
          // The dual step pays for groups when neighbouring sources are
          // neighbours in memory; sources that are each contiguous already
          // are best taken one by one.
          width((along < 0 || S.steps[along] != 1) ? 1 : object.groupWidth(MIXING_LANES)),
          // The primal step mixes neighbouring sources together whatever
          // their layout: one sweep over the proximal arguments per group
          // instead of one per source.
          mixingWidth(along < 0 ? 1 : minimum(MIXING_LANES, object.xSize[along])),
          extent(along < 0 ? 1 : object.xSize[along]) {}

    bool grouped() const { return width > 1; }
    bool groupedMixing() const { return mixingWidth > 1; }  // whenever grouped, and more often
    // The dimension along which the dual step's groups are transformed.
    int transformAlong() const { return grouped() ? along : -1; }

    // The sources of a group at most `widest` wide (1: one at a time) from
    // `first`, and a view of them.
    int countFrom(int first, int widest) const { return widest > 1 ? minimum(widest, extent - first % extent) : 1; }
    NdimData of(const NdimData& a, const vectorData<int>& dims, int first, int count, int widest) const {
        return sliceGroup(a, dims, first, count, widest > 1 ? along : -1);
    }

    const int along;
    const int width;        // of the dual step's groups
    const int mixingWidth;  // of the primal step's groups
    const int extent;       // of the sources along `along`
};

// Every group of at most `widest` sources, in order.
template <class Step>
void forEachGroup(const SourceGroups& groups, int numSlices, int widest, Step step) {
    for (int i = 0; i < numSlices;) {
        // The caller tells an interrupted pass by interruptionSeen.
        if (interruptRequested()) return;
        const int count = groups.countFrom(i, widest);
        step(i, count);
        i += count;
    }
}

// The work arrays of grouped sources, made after InversionArrays: the
// direct- and wavelet-domain scratch of a dual-step group, and the primal
// step's coefficients.
struct GroupBuffers {
    GroupBuffers(const Vantel& object, const SourceGroups& groups, const NdimData& mix, const NdimData& proxInput) {
        if (!groups.groupedMixing()) return;
        const int d = (*object.dims)[0];
        // The first that cannot be had stops the others (one message).
        if (groups.grouped()) {
            int sizes[NdimData::MAX_DIMS] = {1, 1, 1, 1};
            sizes[d] = object.xSize[d];
            sizes[groups.along] = groups.width;
            xb.reset(new NdimData(4, sizes, nullptr, nullptr));
            if (xb->allocationFailed()) return;
            sizes[d] = object.wxSize[d];
            wb.reset(new NdimData(4, sizes, nullptr, nullptr));
            if (wb->allocationFailed()) return;
        }
        mixing.reset(new GroupMixing(mix, proxInput, *object.dims, object.numSlices, object.xSize[d], d));
    }

    bool failed() const {
        return (xb != nullptr && xb->allocationFailed()) || (wb != nullptr && wb->allocationFailed()) ||
               (mixing != nullptr && !mixing->ready());
    }

    std::unique_ptr<NdimData> xb;
    std::unique_ptr<NdimData> wb;
    std::unique_ptr<GroupMixing> mixing;
};

// What a thread's dual steps compute in: an object (for its transforms and,
// one source at a time, its one-slice buffers) and, for groups, the group
// buffers. The calling thread's are the call's own; every extra thread has
// a set of its own.
struct DualScratch {
    SliceWorker* object;
    NdimData* xb;
    NdimData* wb;
    std::unique_ptr<NdimData> ownXb;
    std::unique_ptr<NdimData> ownWb;

    // A worker's set like that of the calling thread; false when it cannot
    // be had.
    bool makeLike(SliceWorker& worker, const DualScratch& first) {
        object = &worker;
        xb = nullptr;
        wb = nullptr;
        if (first.xb != nullptr) {
            ownXb.reset(new NdimData(4, first.xb->sizes, nullptr, nullptr));
            ownWb.reset(new NdimData(4, first.wb->sizes, nullptr, nullptr));
            if (ownXb->allocationFailed() || ownWb->allocationFailed()) return false;
            xb = ownXb.get();
            wb = ownWb.get();
        }
        return true;
    }
};

// The two steps on the views of one call.
class InversionSteps {
public:
    InversionSteps(Vantel& object, NdimData& S, const NdimData& AtY, const NdimData& thresholds, bool nonNegative,
                   InversionArrays& arrays, const SourceGroups& groups, GroupBuffers& buffers)
        : object_(object), dims_(*object.dims), S_(S), AtY_(AtY), thresholds_(thresholds),
          nonNegative_(nonNegative), arrays_(arrays), groups_(groups), buffers_(buffers) {}

    // The dual step of every source: u <- clip[u + tau W s] and, with the
    // sign constraint, p <- negpart[p + tau s], then the proximal argument.
    // The first one starts from W S0 with S0 itself as the extrapolated
    // point: u <- clip[(1 + tau) W s].
    void dualPass(bool first) {
        if (workers_.size() > 1 && groupStarts_.size() > 2) {
            // Groups on their own: chunks of them on the threads.
            const int groupCount = static_cast<int>(groupStarts_.size()) - 1;
            object_.forEachChunk(groupCount, static_cast<int>(workers_.size()), [&](int from, int to, int worker) {
                for (int g = from; g < to; ++g) {
                    const int i = groupStarts_[static_cast<std::size_t>(g)];
                    const int count = groupStarts_[static_cast<std::size_t>(g) + 1] - i;
                    dualStep(i, count, first, *workers_[static_cast<std::size_t>(worker)]);
                }
            });
            return;
        }
        forEachGroup(groups_, object_.numSlices, groups_.width,
                     [&](int i, int count) { dualStep(i, count, first, *workers_[0]); });
    }

    // The sets of the threads that take dual steps (the first: the calling
    // thread's); at least one.
    void setDualWorkers(std::vector<std::unique_ptr<DualScratch>>& workers) {
        workers_.swap(workers);
        groupStarts_.clear();
        forEachGroup(groups_, object_.numSlices, groups_.width, [&](int i, int) { groupStarts_.push_back(i); });
        groupStarts_.push_back(object_.numSlices);
    }

    // The primal step of every source: xb <- the mixing sum, then
    // s <- (1 + theta) xb - theta r and r <- xb; the last one leaves r and
    // makes s non-negative with the sign constraint: it is the result.
    void primalPass(bool last) {
        forEachGroup(groups_, object_.numSlices, groups_.mixingWidth,
                     [&](int i, int count) { primalStep(i, count, last); });
    }

private:
    NdimData dualGroup(const NdimData& a, int first, int count) const {
        return groups_.of(a, dims_, first, count, groups_.width);
    }
    NdimData mixingGroup(const NdimData& a, int first, int count) const {
        return groups_.of(a, dims_, first, count, groups_.mixingWidth);
    }
    // A group buffer restricted to the group's sources, or the object's
    // one-slice buffer.
    NdimData xbOf(int count, const DualScratch& d) const {
        return groups_.grouped() ? viewPart(*d.xb, groups_.along, 0, count) : d.object->get_current_x_slice();
    }
    NdimData wbOf(int count, const DualScratch& d) const {
        return groups_.grouped() ? viewPart(*d.wb, groups_.along, 0, count) : d.object->get_current_wx_slice();
    }

    void dualStep(int i, int count, bool first, const DualScratch& d) {
        SliceWorker& object = *d.object;
        NdimData s = dualGroup(S_, i, count);
        NdimData u = dualGroup(arrays_.dual, i, count);
        NdimData b = dualGroup(arrays_.proxInput, i, count);
        const NdimData r = dualGroup(arrays_.primal, i, count);
        const NdimData a = dualGroup(AtY_, i, count);
        const NdimData ts = dualGroup(thresholds_, i, count);
        NdimData xb = xbOf(count, d);
        const int along = groups_.transformAlong();

        // A transform stopped between its scales (interruptionSeen) has
        // left bands unwritten: nothing reads them.
        if (first) {
            object.transformGroup(s, u, 1, along);
            if (interruptionSeen()) return;
            (onePlusTau * u).LinfProjectTo(u, ts, 1.0);
        } else {
            NdimData wb = wbOf(count, d);
            object.transformGroup(s, wb, 1, along);
            if (interruptionSeen()) return;
            (1.0 * u + tau * wb).LinfProjectTo(u, ts, 1.0);
        }
        // b <- r - tau W'u [- tau p] + tau a: the argument of the next proximal step.
        if (nonNegative_) {
            NdimData p = dualGroup(*arrays_.signDual, i, count);
            (1.0 * p + tau * s).negativePartTo(p);
            object.transformGroup(xb, u, -1, along);
            if (interruptionSeen()) return;
            (1.0 * r + minusTau * xb + minusTau * p + tau * a).computeTo(b);
        } else {
            object.transformGroup(xb, u, -1, along);
            if (interruptionSeen()) return;
            (1.0 * r + minusTau * xb + tau * a).computeTo(b);
        }
    }

    void primalStep(int i, int count, bool last) {
        NdimData s = mixingGroup(S_, i, count);
        NdimData r = mixingGroup(arrays_.primal, i, count);
        const bool positivePart = last && nonNegative_;
        if (groups_.groupedMixing()) {
            buffers_.mixing->run(i, count, groups_.along, s, r, !last, positivePart, onePlusTheta, minusTheta);
            return;
        }
        NdimData xb = object_.get_current_x_slice();
        mixSources(arrays_.mix, arrays_.proxInput, dims_, object_.numSlices, i, xb);
        if (positivePart) {
            (onePlusTheta * xb + minusTheta * r).positivePartTo(s);
        } else {
            (onePlusTheta * xb + minusTheta * r).computeTo(s);
        }
        if (!last) (1.0 * xb).computeTo(r);
    }

    Vantel& object_;
    const vectorData<int>& dims_;
    NdimData& S_;
    const NdimData& AtY_;
    const NdimData& thresholds_;
    const bool nonNegative_;
    InversionArrays& arrays_;
    const SourceGroups& groups_;
    GroupBuffers& buffers_;
    std::vector<std::unique_ptr<DualScratch>> workers_;
    std::vector<int> groupStarts_;  // of the dual steps' groups, and numSlices
};

// The records of diagnostics, after every primal step: the iterate S_k is
// the extrapolated sources the step wrote into S, made non-negative with the
// sign constraint (the result of a call with k iterations), its objective
// 1/2 <S_k, AtA S_k> - <S_k, AtY> + sum ts |W S_k| (the constant 1/2 |Y|^2
// is not known here) and its change from S_(k-1) (from S0 before the
// first). <S, AtA S> is the sum over sources i and k of AtA(i, k) times the
// inner product of sources i and k. Its work arrays are its own.
class InversionRecord {
public:
    InversionRecord(Vantel& object, SolverDiagnostics& diagnostics, const NdimData& S, const NdimData& AtA,
                    const NdimData& AtY, const NdimData& thresholds, bool nonNegative)
        : object_(object), diagnostics_(diagnostics), AtA_(AtA), AtY_(AtY), thresholds_(thresholds),
          nonNegative_(nonNegative) {
        makeRecordBuffer(current_, 4, S.sizes, nullptr, failed_);
        makeRecordBuffer(previous_, 4, S.sizes, nullptr, failed_);
        makeRecordBuffer(coefficients_, 4, object.get_internal_wx_size(), object.get_internal_wx_steps(), failed_);
        makeRecordBuffer(products_, AtA.numDims, AtA.sizes, nullptr, failed_);
        const int partSizes[4] = {object.numSlices, 2, 1, 1};
        makeRecordBuffer(sliceParts_, 4, partSizes, nullptr, failed_);
    }

    bool failed() const { return failed_; }

    // The sources' parts of a record go to the threads, each with a
    // coefficient slice of its own (made quietly; those that cannot be had
    // mean fewer threads); the parts are added in source order afterwards,
    // so the record has the bits of one thread.
    void shareOut() {
        const int* sizes = object_.get_internal_wx_size();
        const int* steps = object_.get_internal_wx_steps();
        workers_ = object_.prepareSolverWorkers(thresholds_.numel, true, [&](SliceWorker&) {
            std::unique_ptr<NdimData> made(new (std::nothrow) NdimData(4, sizes, nullptr, steps));
            if (!made || made->allocationFailed()) return false;
            extraCoefficients_.push_back(std::move(made));
            return true;
        });
    }

    // S0 kept for the first change, and the thresholds laid out source by
    // source in the coefficients' layout where that memory can be had
    // (optional: the prior reads the caller's thresholds where they lie,
    // each element of a source on a cache line of its own when sources
    // interleave).
    void start(const NdimData& S0) {
        copyBlock(S0, *previous_, S0.numel);
        const NdimData w = coefficients_->getSlice(*object_.dims, 0);
        const vectorData<int>& dims = *object_.dims;
        const NdimData ts = thresholds_.getSlice(dims, 0);
        bool sameLayout = true;
        for (int k = 0; k < NdimData::MAX_DIMS; ++k) sameLayout &= w.sizes[k] == 1 || w.steps[k] == ts.steps[k];
        if (sameLayout) return;
        const int n = object_.numSlices;
        laidThresholds_.allocate(static_cast<std::size_t>(n) * static_cast<std::size_t>(w.numel));
        if (laidThresholds_.capacity() == 0) return;
        for (int i = 0; i < n; ++i) {
            NdimData laid = laidThresholdsOf(i, w);
            copyElements(thresholds_.getSlice(dims, i), laid);
        }
    }

    // Waits for the sums of the last record, when they were handed aside.
    void settle() { pending_.wait(); }

    void record(int k, const NdimData& S, bool last) {
        settle();
        NdimData& current = *current_;
        if (nonNegative_ && !last) {
            (1.0 * S).positivePartTo(current);
        } else {
            copyBlock(S, current, S.numel);
        }
        const vectorData<int>& dims = *object_.dims;
        const int n = object_.numSlices;
        if (workers_ > 1) {
            object_.forEachChunk(n, workers_, [&](int first, int end, int worker) {
                NdimData& own = worker == 0 ? *coefficients_ : *extraCoefficients_[static_cast<std::size_t>(worker - 1)];
                NdimData w = own.getSlice(dims, 0);
                for (int i = first; i < end; ++i) sourcePart(object_.worker(worker), current, i, w);
            });
        } else {
            NdimData w = coefficients_->getSlice(dims, 0);
            for (int i = 0; i < n; ++i) sourcePart(object_.worker(0), current, i, w);
        }
        double linear = 0.0;
        double prior = 0.0;
        for (int i = 0; i < n; ++i) {
            prior += sliceParts_->data[i];
            linear += sliceParts_->data[n + i];
        }
        double quadratic = 0.0;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                const double product = i <= j ? products_->data[i + j * n] : products_->data[j + i * n];
                quadratic += AtA_.data[i + j * n] * product;
            }
        }
        k_ = k;
        objective_ = 0.5 * quadratic - linear + prior;
        // On a team, the two sums over all sources (in the order of one
        // thread) run on a thread of their own while the solver goes on.
        if (workers_ > 1 && pending_.start(&InversionRecord::finishOn, this)) return;
        finish();
    }

private:
    static void finishOn(void* record, int) { static_cast<InversionRecord*>(record)->finish(); }

    // Record k_'s change and norm, then the sources kept for the next change.
    void finish() {
        diagnostics_.add(k_, objective_, sumOfSquaredDifferences(*current_, *previous_), sumOfSquares(*current_));
        current_.swap(previous_);
    }

    // Source i's prior and linear terms, and its inner products with the
    // sources j >= i, with w for its coefficients.
    void sourcePart(SliceWorker& worker, NdimData& current, int i, NdimData& w) {
        const vectorData<int>& dims = *object_.dims;
        const int n = object_.numSlices;
        NdimData si = current.getSlice(dims, i);
        worker.transformSlice(si, w, 1);
        if (laidThresholds_.capacity() > 0) {
            sliceParts_->data[i] = weightedAbsoluteSum(w, laidThresholdsOf(i, w));
        } else {
            sliceParts_->data[i] = weightedAbsoluteSum(w, thresholds_.getSlice(dims, i));
        }
        sliceInnerProducts(current, AtY_, dims, i, products_->data, sliceParts_->data[n + i]);
    }

    // Source i's thresholds laid out as its coefficients w.
    NdimData laidThresholdsOf(int i, const NdimData& w) const {
        double* start = laidThresholds_.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(w.numel);
        return NdimData::borrow(start, w.numDims, w.sizes, w.steps);
    }

    Vantel& object_;
    SolverDiagnostics& diagnostics_;
    const NdimData& AtA_;
    const NdimData& AtY_;
    const NdimData& thresholds_;
    const bool nonNegative_;
    std::unique_ptr<NdimData> current_;
    std::unique_ptr<NdimData> previous_;  // S_(k-1)
    std::unique_ptr<NdimData> coefficients_;  // W of one source
    std::unique_ptr<NdimData> products_;      // inner products of sources i <= j, at (i, j)
    std::unique_ptr<NdimData> sliceParts_;    // per source: prior, then linear term
    std::vector<std::unique_ptr<NdimData>> extraCoefficients_;  // of workers 1, 2, ...
    OptionalDoubles laidThresholds_;  // source by source, as coefficients_
    int workers_ = 1;
    bool failed_ = false;
    int k_ = 0;
    double objective_ = 0.0;
    // The thread the last sums are handed to; last, so that it is waited
    // for before any buffer it reads goes.
    AsideRun pending_;
};

}  // namespace

int Vantel::analysisInversion(NdimData& S, const NdimData& AtA, const NdimData& AtY, const NdimData& thresholds,
                              const int& maxIterations, bool nonNegative) {
    return analysisInversion(S, AtA, AtY, thresholds, maxIterations, nonNegative, nullptr);
}

int Vantel::analysisInversion(NdimData& S, const NdimData& AtA, const NdimData& AtY, const NdimData& thresholds,
                              const int& maxIterations, bool nonNegative, SolverDiagnostics* diagnostics) {
    if (refuseSolverCall(*this) != RAN) return REFUSED;

    // Every work array is made before anything is computed: when one cannot
    // be had (reported by the allocation), S is returned as it came.
    InversionArrays arrays(AtA, S, wxSize, nonNegative);
    if (arrays.failed()) return NO_WORK_MEMORY;
    if (!formMixingMatrix(arrays.mix, AtA)) return interruptionSeen() ? INTERRUPTED : NO_WORK_MEMORY;
    // The mixing matrix's inversion negates: a NaN it forms may come out of
    // either sign.
    formNaNInTapOrder(inputHoldsNaN(S) || inputHoldsNaN(AtY) || inputHoldsNaN(thresholds) || holdsNonFinite(AtA) ||
                      holdsNaN(arrays.mix));
    copyBlock(S, arrays.primal, S.numel);
    if (nonNegative) copyBlock(S, *arrays.signDual, S.numel);
    const SourceGroups groups(*this, S);
    GroupBuffers buffers(*this, groups, arrays.mix, arrays.proxInput);
    if (buffers.failed()) return NO_WORK_MEMORY;
    std::unique_ptr<InversionRecord> record;
    if (diagnostics != nullptr) {
        record.reset(new InversionRecord(*this, *diagnostics, S, AtA, AtY, thresholds, nonNegative));
        if (record->failed() || !diagnostics->begin(maxIterations)) return NO_WORK_MEMORY;
        record->start(S);
    }

    InversionSteps steps(*this, S, AtY, thresholds, nonNegative, arrays, groups, buffers);
    // The dual steps treat each source on its own: with enough work, chunks
    // of sources go to the threads, each with an object and one set of group
    // buffers of its own (those that cannot be had mean fewer threads).
    std::vector<std::unique_ptr<DualScratch>> dualWorkers;
    dualWorkers.emplace_back(new DualScratch{&worker(0), buffers.xb.get(), buffers.wb.get(), nullptr, nullptr});
    // One group (neighbouring sources transformed together) leaves nothing to share.
    const bool severalGroups = groups.countFrom(0, groups.width) < numSlices;
    if (severalGroups) prepareSolverWorkers(static_cast<long long>(arrays.dual.numel), true, [&](SliceWorker& worker) {
        std::unique_ptr<DualScratch> made(new (std::nothrow) DualScratch());
        if (!made || !made->makeLike(worker, *dualWorkers[0])) return false;
        dualWorkers.push_back(std::move(made));
        return true;
    });
    // Dual steps that all run on the calling thread (one group, or no
    // workers) share the passes and sweeps inside each of them instead.
    std::unique_ptr<InsideSliceThreads> inside;
    if (dualWorkers.size() < 2) inside.reset(new (std::nothrow) InsideSliceThreads(*this));
    if (record) record->shareOut();
    steps.setDualWorkers(dualWorkers);
    // Each pass asks between its groups of sources whether to stop.
    steps.dualPass(true);
    // The primal steps mix all sources: their samples are shared out.
    ThreadPool* const threads = insideSlicePool();
    for (int iteration = 1; iteration < maxIterations && !interruptionSeen(); ++iteration) {
        {
            const ActivePoolScope shared(threads);
            steps.primalPass(false);
        }
        if (record) record->record(iteration - 1, S, false);
        steps.dualPass(false);
    }
    if (interruptionSeen()) return INTERRUPTED;
    const ActivePoolScope shared(threads);
    steps.primalPass(true);
    if (interruptionSeen()) return INTERRUPTED;
    if (record) {
        record->record(maxIterations > 1 ? maxIterations - 1 : 0, S, true);
        record->settle();
        diagnostics->end();
    }
    return RAN;
}
