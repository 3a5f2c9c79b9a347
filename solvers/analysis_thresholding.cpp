// Denoising with an analysis prior: per slice, accelerated projected gradient
// (FISTA) on the dual of  min_s 1/2 |s - x|^2 + sum_j lambda_j |(W s)_j|,
// with a fixed number of iterations. The result is s = x - W'u.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>
#include <utility>

#include "../core/allocation.h"
#include "../core/interruption.h"
#include "../core/nan_scan.h"
#include "../core/ndim_data_operations.h"
#include "../core/thread_policy.h"
#include "../core/work_bounds.h"
#include "dual_step.h"
#include "solver_diagnostics.h"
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

// What the dual step takes of the solver's work: the tile, the blocks of the
// wavelet domain along each dimension, and whether NaN of several bits may
// meet (DualStep).
struct StepLayout {
    OptionalDoubles tile;
    int blocks[NdimData::MAX_DIMS] = {};
    bool orderedNaN = true;
};

// dual = clip[1.0*point - 1.0*dual] (clip[1.0*dual] without point), then,
// with next given, next = onePlusBeta*dual + minusBeta*prior: one sweep where
// the views allow it (gathering thresholds in the solver's tile), else the
// two evaluations.
void projectAndExtrapolate(const StepLayout& layout, NdimData& dual, const NdimData* point, const NdimData& ts,
                           NdimData* next, const NdimData* prior, double onePlusBeta, double minusBeta) {
    DualStep step = {&dual, point, 1.0,         point ? -1.0 : 1.0, &ts, 1.0, next, prior, onePlusBeta,
                     minusBeta, layout.tile.data(), layout.tile.capacity()};
    std::copy(layout.blocks, layout.blocks + NdimData::MAX_DIMS, step.blocks);
    step.orderedNaN = layout.orderedNaN;
    if (runDualStep(step)) return;
    if (point) {
        (1.0 * *point - 1.0 * dual).LinfProjectTo(dual, ts, 1.0);
    } else {
        (1.0 * dual).LinfProjectTo(dual, ts, 1.0);
    }
    if (next) (onePlusBeta * dual + minusBeta * *prior).computeTo(*next);
}

// The records of diagnostics, slice by slice: after every projection, the
// slice's iterate s_k = xs - W'u_k, formed as the result is, its objective
// 1/2 |s_k - xs|^2 + sum ts |W s_k| and its change from s_(k-1) (from xs
// before the first). Its buffers, one slice each, are its own, so that the
// iterations' values stay as they are; xs and ts are copied into them once
// per slice, so that every sum reads contiguous memory. The sums go by
// blocks (blockedIterateSums), so that the threads of one large slice
// share them as they share its transforms. A thread's record transforms
// through that thread's worker; its slice's parts go straight to the
// diagnostics, or (on a team) to a slot of three per record, added in
// slice order once the slices of the slot's wave are done.
class ThresholdingRecord {
public:
    ThresholdingRecord(Vantel& object, int worker, SolverDiagnostics& diagnostics)
        : object_(object), worker_(worker), diagnostics_(diagnostics) {
        const NdimData& x = *object.internal_x;
        for (std::unique_ptr<NdimData>* buffer : {&iterate_, &previous_, &input_})
            makeRecordBuffer(*buffer, 4, x.sizes, x.steps, failed_);
        for (std::unique_ptr<NdimData>* buffer : {&coefficients_, &thresholds_})
            makeRecordBuffer(*buffer, 4, object.get_internal_wx_size(), object.get_internal_wx_steps(), failed_);
        // One double per block of each sum.
        const long long blocks =
            failed_ ? 0 : sumBlocks(slice(coefficients_).numel) + 3 * sumBlocks(slice(iterate_).numel);
        const int partialSizes[4] = {static_cast<int>(blocks), 1, 1, 1};
        const int partialSteps[4] = {1, 1, 1, 1};
        makeRecordBuffer(partials_, 1, partialSizes, partialSteps, failed_);
        // Set once: a sum stopped by Ctrl-C leaves blocks it did not reach
        // as they were, and the call's records are dropped then.
        for (long long b = 0; !failed_ && b < blocks; ++b) partials_->data[b] = 0.0;
    }

    bool failed() const { return failed_; }

    // The slot of the coming slice's parts (null: the diagnostics).
    void partsTo(double* slot) { slot_ = slot; }

    void startSlice(const NdimData& xs, const NdimData& ts) {
        NdimData previous = slice(previous_);
        NdimData input = slice(input_);
        NdimData thresholds = slice(thresholds_);
        (1.0 * xs).computeTo(previous);
        (1.0 * xs).computeTo(input);
        (1.0 * ts).computeTo(thresholds);
    }

    // Record k's sums from the iterate and its coefficients, then the
    // iterate kept for the next change.
    void record(int k, NdimData& dual, const NdimData& xs) {
        SliceWorker& transform = object_.worker(worker_);
        NdimData s = slice(iterate_);
        NdimData w = slice(coefficients_);
        transform.transformSlice(s, dual, -1);
        (1.0 * xs - 1.0 * s).computeTo(s);
        transform.transformSlice(s, w, 1);
        NdimData previous = slice(previous_);
        double* partials = partials_->data;
        const double weighted = blockedWeightedAbsoluteSum(w, slice(thresholds_), partials);
        const IterateSums direct = blockedIterateSums(s, slice(input_), previous, partials + sumBlocks(w.numel));
        const double objective = 0.5 * direct.fromInput + weighted;
        if (slot_ != nullptr) {
            double* part = slot_ + 3 * static_cast<std::ptrdiff_t>(k);
            part[0] = objective;
            part[1] = direct.change;
            part[2] = direct.norm;
        } else {
            diagnostics_.add(k, objective, direct.change, direct.norm);
        }
        copyBlock(s, previous, s.numel);
    }

private:
    NdimData slice(const std::unique_ptr<NdimData>& buffer) const { return buffer->getSlice(*object_.dims, 0); }

    Vantel& object_;
    int worker_;  // the index of the worker it transforms through
    SolverDiagnostics& diagnostics_;
    double* slot_ = nullptr;
    std::unique_ptr<NdimData> iterate_;
    std::unique_ptr<NdimData> previous_;
    std::unique_ptr<NdimData> input_;         // xs
    std::unique_ptr<NdimData> coefficients_;  // W s_k
    std::unique_ptr<NdimData> thresholds_;    // ts
    std::unique_ptr<NdimData> partials_;      // the sums' blocks
    bool failed_ = false;
};

// True where the caller's thresholds run across the rows of the wavelet
// buffer: their step along its step-1 dimension is not 1.
bool thresholdsRunAcross(const Vantel& object, const NdimData& thresholds) {
    const int* sizes = object.get_internal_wx_size();
    const int* steps = object.get_internal_wx_steps();
    for (int k = 0; k < NdimData::MAX_DIMS; ++k) {
        if (sizes[k] > 1 && steps[k] == 1) return thresholds.steps[k] != 1;
    }
    return false;
}

// What one thread needs to solve slices on an object: the previous and the
// saved dual iterate, one wavelet-domain slice each (a single projection
// needs neither), and what the dual step takes. Both iterates are owned
// and, in an object that solves many slices, serve all of them.
struct ThresholdingWork {
    std::unique_ptr<NdimData> previous;
    std::unique_ptr<NdimData> saved;
    StepLayout step;
    // Thresholds that run across the wavelet buffer's rows, copied once per
    // slice into its layout, where a slice is small enough (optional: the
    // dual step gathers them in the tile every iteration without it).
    OptionalDoubles laidThresholds;

    // False when an iterate could not be had (reported by the allocation,
    // unless quiet). across: the thresholds run across the wavelet buffer's
    // rows (thresholdsRunAcross).
    bool make(Vantel& object, bool iterating, bool across) {
        if (iterating) {
            // The first that fails stops the other (one message).
            previous.reset(new NdimData(4, object.get_internal_wx_size(), nullptr, object.get_internal_wx_steps()));
            if (previous->allocationFailed()) return false;
            saved.reset(new NdimData(4, object.get_internal_wx_size(), nullptr, object.get_internal_wx_steps()));
            if (saved->allocationFailed()) return false;
        }
        // Two wavelet dimensions: the last listed one is the wavelet buffer's
        // step-1 dimension, across the layout of the caller's thresholds,
        // which the dual step gathers in this tile.
        const vectorData<int>& dims = *object.dims;
        const int sliceElements = object.get_current_wx_slice().numel;
        if (iterating && across && static_cast<std::size_t>(sliceElements) <= WORK_BLOCK_DOUBLES_MAXIMUM)
            laidThresholds.allocate(static_cast<std::size_t>(sliceElements));
        const bool gathers = dims.size == 2 && laidThresholds.capacity() == 0;
        step.tile.allocate(gathers ? dualStepTileLength(object.wxSize[dims[1]]) : 0);
        for (int k = 0; k < NdimData::MAX_DIMS; ++k)
            step.blocks[k] = object.xSize[k] > 0 ? object.wxSize[k] / object.xSize[k] : 1;
        step.orderedNaN = object.formsNaNInTapOrder();
        return true;
    }

    // Threads that share each slice's dual step gather the thresholds each
    // in a share of the tile: one tile for each, so that each gathers whole
    // rows as one thread does. Without the memory, the one tile (the
    // threads then gather in small tiles on the stack; same values).
    void tileForThreads(int threads) {
        OptionalDoubles& tile = step.tile;
        const std::size_t one = tile.capacity();
        if (threads < 2 || one == 0 || one > SIZE_MAX / sizeof(double) / static_cast<std::size_t>(threads)) return;
        QuietAllocations quiet;
        tile.allocate(one * static_cast<std::size_t>(threads));
        if (tile.capacity() == 0) tile.allocate(one);
    }
};

// Slice i of y from slice i of x, in the object's wavelet buffer and work;
// with a record, the diagnostics of every iteration. False when the call was
// interrupted (a transform stopped between its scales has left bands
// unwritten: nothing reads them then).
bool solveSlice(SliceWorker& object, ThresholdingWork& work, NdimData& x, NdimData& y, const NdimData& thresholds,
                int maxIterations, int i, ThresholdingRecord* record) {
    const vectorData<int>& dims = object.dims();
    const StepLayout& layout = work.step;
    NdimData xs = x.getSlice(dims, i);
    NdimData ys = y.getSlice(dims, i);
    NdimData u = object.get_current_wx_slice();
    const int n_w = u.numel;
    const NdimData ts = thresholds.getSlice(dims, i);
    // The bounds of the projections: the slice's thresholds, or their copy
    // in the wavelet buffer's layout.
    NdimData laid;
    const NdimData* bounds = &ts;
    if (work.laidThresholds.capacity() >= static_cast<std::size_t>(n_w)) {
        laid = NdimData::borrow(work.laidThresholds.data(), u.numDims, u.sizes, u.steps);
        if (copyThresholdsForSteps(laid, ts, layout.blocks)) bounds = &laid;
    }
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

    if (record) record->startSlice(xs, ts);
    object.transformSlice(xs, u, 1);
    if (interruptionSeen()) return false;
    const bool iterating = maxIterations > 1;
    if (iterating) {
        v = work.previous->getSlice(dims, 0);
        z = work.saved->getSlice(dims, 0);
        // Taken before the projection; the first iteration weighs it by 0.
        copyBlock(u, v, n_w);
        nextMomentum(t, onePlusBeta, minusBeta);
        // The projection with the first iteration's extrapolated point.
        projectAndExtrapolate(layout, u, nullptr, *bounds, point, prior, onePlusBeta, minusBeta);
    } else {
        projectAndExtrapolate(layout, u, nullptr, *bounds, nullptr, nullptr, 0.0, 0.0);
    }
    if (record) record->record(0, u, xs);
    if (iterating) std::swap(dual, prior);

    for (int iteration = 1; iteration < maxIterations; ++iteration) {
        if (interruptRequested()) return false;
        object.transformSlice(ys, *point, -1);
        if (interruptionSeen()) return false;
        (1.0 * ys - 1.0 * xs).computeTo(ys);  // negated primal residual W'z - xs
        object.transformSlice(ys, *dual, 1);  // gradient of the dual objective
        if (interruptionSeen()) return false;
        const bool more = iteration + 1 < maxIterations;
        if (more) {
            // The projection, then the next iteration's extrapolated point.
            nextMomentum(t, onePlusBeta, minusBeta);
            projectAndExtrapolate(layout, *dual, point, *bounds, point, prior, onePlusBeta, minusBeta);
        } else {
            projectAndExtrapolate(layout, *dual, point, *bounds, nullptr, nullptr, 0.0, 0.0);
        }
        if (record) record->record(iteration, *dual, xs);
        if (more) std::swap(dual, prior);
    }

    object.transformSlice(ys, *dual, -1);
    if (interruptionSeen()) return false;
    (1.0 * xs - 1.0 * ys).computeTo(ys);
    // The object's wavelet buffer ends with the slice's dual variable.
    if (dual != &u) copyBlock(*dual, u, n_w);
    return true;
}

}  // namespace

int Vantel::analysisThresholding(NdimData& x, NdimData& y, const NdimData& thresholds, const int& maxIterations) {
    return analysisThresholding(x, y, thresholds, maxIterations, nullptr);
}

int Vantel::analysisThresholding(NdimData& x, NdimData& y, const NdimData& thresholds, const int& maxIterations,
                                 SolverDiagnostics* diagnostics) {
    if (refuseSolverCall(*this) != RAN) return REFUSED;
    // A NaN threshold turns into NaN of the other sign in the bounds.
    formNaNInTapOrder(inputHoldsNaN(x) || inputHoldsNaN(thresholds));

    const bool iterating = maxIterations > 1;
    ThresholdingWork work;
    const bool across = thresholdsRunAcross(*this, thresholds);
    // Reported by the allocation; y is not touched.
    if (!work.make(*this, iterating, across)) return NO_WORK_MEMORY;
    std::unique_ptr<ThresholdingRecord> record;
    if (diagnostics != nullptr) {
        record.reset(new ThresholdingRecord(*this, 0, *diagnostics));
        if (record->failed() || !diagnostics->begin(maxIterations)) return NO_WORK_MEMORY;
    }

    // Slices are independent: with enough of them, chunks of slices go to
    // the threads, each thread with an object, work and (when diagnostics
    // are recorded) a record of its own (at most one set per extra thread;
    // those that cannot be had mean fewer threads). Otherwise the sweeps
    // inside each slice are shared out.
    std::vector<std::unique_ptr<ThresholdingWork>> workerWork;
    std::vector<std::unique_ptr<ThresholdingRecord>> workerRecords;
    const long long waveElements = static_cast<long long>(get_current_wx_slice().numel) * numSlices;
    int workers = prepareSolverWorkers(waveElements, false, [&](SliceWorker&) {
        std::unique_ptr<ThresholdingWork> made(new (std::nothrow) ThresholdingWork);
        if (!made || !made->make(*this, iterating, across)) return false;
        if (record) {
            const int index = static_cast<int>(workerWork.size()) + 1;
            std::unique_ptr<ThresholdingRecord> own(new (std::nothrow)
                                                        ThresholdingRecord(*this, index, *diagnostics));
            if (!own || own->failed()) return false;
            workerRecords.push_back(std::move(own));
        }
        workerWork.push_back(std::move(made));
        return true;
    });

    // With a record on a team, the slices go by waves: each slice's parts
    // of the records in a slot of their own, added in slice order after the
    // wave, so that every record sums its parts as one thread does. Slots
    // that cannot be had mean one thread.
    const int records = record ? diagnostics->iterations() : 0;
    int wave = numSlices;
    OptionalDoubles slots;
    if (record && workers > 1) {
        const long long perSlice = 3LL * records;
        const long long held = std::max(static_cast<long long>(CHUNKS_PER_WORKER) * workers,
                                        RECORD_PARTS_HELD / perSlice);
        wave = static_cast<int>(std::min(static_cast<long long>(numSlices), held));
        QuietAllocations quiet;
        slots.allocate(static_cast<std::size_t>(wave * perSlice));
        if (slots.capacity() == 0) workers = 1;
    }

    // Worker 0 records into the call's own record, every other worker into
    // its own; none records without diagnostics.
    const auto recordOf = [&](int worker) -> ThresholdingRecord* {
        if (!record) return nullptr;
        return worker == 0 ? record.get() : workerRecords[static_cast<std::size_t>(worker - 1)].get();
    };

    if (workers > 1) {
        for (int first = 0; first < numSlices; first += wave) {
            const int count = std::min(wave, numSlices - first);
            forEachChunk(count, workers, [&](int begin, int end, int worker) {
                SliceWorker& object = this->worker(worker);
                ThresholdingWork& own = worker == 0 ? work : *workerWork[static_cast<std::size_t>(worker - 1)];
                ThresholdingRecord* ownRecord = recordOf(worker);
                // Only the calling thread asks the host; the others see its answer.
                for (int i = begin; i < end && !interruptRequested(); ++i) {
                    if (ownRecord) ownRecord->partsTo(slots.data() + static_cast<std::ptrdiff_t>(i) * 3 * records);
                    solveSlice(object, own, x, y, thresholds, maxIterations, first + i, ownRecord);
                }
            });
            if (interruptionSeen()) return INTERRUPTED;
            for (int i = 0; record && i < count; ++i) {
                const double* slot = slots.data() + static_cast<std::ptrdiff_t>(i) * 3 * records;
                for (int k = 0; k < records; ++k) diagnostics->add(k, slot[3 * k], slot[3 * k + 1], slot[3 * k + 2]);
            }
        }
        if (diagnostics != nullptr) diagnostics->end();
        return RAN;
    }
    const bool owned = ownedSliceParts();
    const InsideSliceThreads inside(*this, insideSliceWorkerCount(owned), owned);
    work.tileForThreads(activeThreadCount());
    for (int i = 0; i < numSlices; ++i) {
        if (interruptRequested()) return INTERRUPTED;
        if (!solveSlice(worker(0), work, x, y, thresholds, maxIterations, i, record.get())) return INTERRUPTED;
    }
    if (diagnostics != nullptr) diagnostics->end();
    return RAN;
}
