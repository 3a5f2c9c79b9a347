// The transform and solver object: the four filters derived from a quadrature
// mirror filter, the sizes of the direct and the wavelet domain, one-slice work
// buffers, the slice transforms, the whole-array driver and the two solvers.
// One object serves one operation at a time; it owns everything it points to.
#ifndef VANTEL_WAVELETS_VANTEL_H
#define VANTEL_WAVELETS_VANTEL_H

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "../core/ndim_data.h"
#include "../core/thread_pool.h"
#include "../core/vector_data.h"
#include "../fast_transform/fast_transforms.h"
#include "../fast_transform/transform_scratch.h"
#include "slice_workspace.h"
#include "transform_paths.h"

class SolverDiagnostics;
class Vantel;

// The transform of an object in one thread's workspace: what a thread that
// takes slices (a solver's, or the driver's) transforms with. Worker 0 is
// the object itself with its own buffers.
class SliceWorker {
public:
    // The object in its own workspace (whatever its buffers are now).
    explicit SliceWorker(Vantel& object) : object_(&object), own_(true), workspace_{} {}
    // The object in a workspace of a worker thread.
    SliceWorker(Vantel& object, const SliceWorkspace& workspace)
        : object_(&object), own_(false), workspace_(workspace) {}

    // As Vantel::transformSlice and transformGroup, in this workspace.
    void transformSlice(NdimData& xSlice, NdimData& wxSlice, int direction);
    void transformGroup(NdimData& x, NdimData& wx, int direction, int along);
    // The whole one-slice buffers, as Vantel's accessors of the same names.
    NdimData get_current_x_slice();
    NdimData get_current_wx_slice();
    const vectorData<int>& dims() const;
    SliceWorkspace workspace() const;

private:
    Vantel* object_;
    bool own_;
    SliceWorkspace workspace_;
};

class Vantel {
public:
    int L;
    int numSlices;  // 0 until setSizes has counted the slices
    vectorData<int>* dims;
    int xSize[4];
    int wxSize[4];
    NdimData* internal_x;
    NdimData* internal_wx;
    NdimData* internal_work;
    vectorData<double>* forwardHighPass;
    vectorData<double>* forwardLowPass;
    vectorData<double>* backwardHighPass;
    vectorData<double>* backwardLowPass;

    Vantel(const vectorData<int>& dims, const vectorData<double>& qmf, const int& L, const bool& isometric);
    ~Vantel();
    Vantel(const Vantel&) = delete;
    Vantel& operator=(const Vantel&) = delete;

    // Threads the transforms and solvers may use: 0 (or less) the default
    // count (threadCountFor), 1 the calling thread alone (as constructed).
    // Results, messages and statuses are the same at every count.
    void setThreads(int requested);
    int threadCount() const { return team_.threads; }

    // What setSizes returns. Each refusal prints its own message.
    enum SizingStatus {
        SIZED = 0,
        NOT_MULTIPLE_OF_SCALES = 1,          // forward: an extent not a multiple of 2^L
        NOT_BACKWARD_CONSISTENT = 3,         // backward: an extent not a multiple of its factor
        DIRECT_NOT_MULTIPLE_OF_SCALES = 4,   // backward: the direct extent not a multiple of 2^L
        DIMENSION_OUT_OF_RANGE_OR_TWICE = 10,
        NO_DIMENSION = 11,
        SCALES_OUT_OF_RANGE = 12,            // L outside 0..30
        SEVERAL_DIMENSIONS_WITHOUT_SCALE = 13,
        EMPTY_DIMENSION = 14,
        SIZES_TOO_LARGE = 15,                // extents, element counts or buffers beyond the int range
        OUT_OF_MEMORY = 16,
    };

    // What the driver and the solvers return.
    enum RunStatus {
        RAN = 0,
        REFUSED = 1,         // unsized object (solvers: or a call they cannot serve), reported
        NO_WORK_MEMORY = 2,  // a solver's work array could not be had, reported; nothing written
        INTERRUPTED = 3,     // stopped at a request of the user (core/interruption.h); the output is partial
    };

    // Sizing: data is x when direction > 0 and wx otherwise; returns a
    // SizingStatus. After SIZES_TOO_LARGE and OUT_OF_MEMORY the object is
    // unsized, as it was constructed. The checks and the extent arithmetic
    // are the size rules of size_rules.h.
    int setSizes(const NdimData& data, const int& direction, const bool& allocateAll);
    int checkConsistency(const NdimData& data, const int& direction);
    void createMemory(bool allocateAll);
    bool isWaveSize(NdimData& data);

    int* get_internal_wx_size() const;
    int* get_internal_wx_steps() const;
    NdimData get_current_wx_slice();
    NdimData get_current_x_slice();

    // Slice transforms: direction > 0 forward (writes wxSlice), otherwise
    // backward (writes xSlice). Each returns the slice it wrote.
    NdimData& sliceWavelets_1D(NdimData& xSlice, NdimData& wxSlice, const int& direction);
    NdimData& sliceWavelets_2D(NdimData& xSlice, NdimData& wxSlice, const int& direction);

    // Whole-array transform, slice by slice; x is always the direct domain.
    int wavelets(NdimData& x, NdimData& wx, const int& direction);

    // Statuses above DIMENSION_OUT_OF_RANGE_OR_TWICE refuse the request itself
    // (dimension list, L, an empty or too large extent, memory) before any
    // extent is compared.
    static bool refusedTheRequest(int status) { return status > DIMENSION_OUT_OF_RANGE_OR_TWICE; }

    // Prints "C CODE ERROR: Sizes must be initialized before using wavelets"
    // and answers true when the object is not sized.
    bool refuseUnsized() const;
    // Prints "ERROR: Only wavelets up to 2 dimensions are implemented." and
    // answers true when more than two wavelet dimensions are listed.
    bool refuseMoreThanTwoDimensions() const;

    // Solvers; both return a RunStatus.
    int analysisThresholding(NdimData& x, NdimData& y, const NdimData& thresholds, const int& maxIterations);
    int analysisInversion(NdimData& S, const NdimData& AtA, const NdimData& AtY, const NdimData& thresholds,
                          const int& maxIterations, bool nonNegative);
    // The same, recording in diagnostics (when not null) the objective and
    // the change of the iterate after every iteration, at the cost of more
    // work and memory; the result is the same to the bit. Without the memory
    // for the records nothing is computed (NO_WORK_MEMORY).
    int analysisThresholding(NdimData& x, NdimData& y, const NdimData& thresholds, const int& maxIterations,
                             SolverDiagnostics* diagnostics);
    int analysisInversion(NdimData& S, const NdimData& AtA, const NdimData& AtY, const NdimData& thresholds,
                          const int& maxIterations, bool nonNegative, SolverDiagnostics* diagnostics);

    // The transform as the solvers use it, on the object's sizes.
    //
    // The slice transform that fits the dimension list (one or two wavelet
    // dimensions), chosen at every call: direction 1 writes wxSlice from
    // xSlice, -1 writes xSlice from wxSlice.
    void transformSlice(NdimData& xSlice, NdimData& wxSlice, int direction);
    // The dimension along which consecutive slices lie side by side (-1 when
    // slices are not grouped: two wavelet dimensions, or no other dimension
    // of more than one element), and the widest group, at most `limit`, that
    // transformGroup takes at once.
    int groupDimension() const;
    int groupWidth(int limit) const;
    // The slice transform of every slice of a group (slice_groups.h) along
    // `along`; along -1: one slice.
    void transformGroup(NdimData& x, NdimData& wx, int direction, int along);

    // For tests: the paths (TransformPath bits) the transforms took since
    // construction or forgetPathsTaken, and a switch that keeps every
    // transform of this object on the plain loops.
    unsigned pathsTaken() const;
    void forgetPathsTaken();
    void usePlainPathOnly(bool plainOnly);
    bool keepsToPlainPath() const { return paths_.plainOnly; }
    // Whether the fast paths form every NaN output as the plain loops do (the
    // first NaN its sum meets, in tap order), which costs them several times
    // the time; any other output is the same either way. Needed only where
    // the data hold NaN, since every NaN an invalid operation forms has the
    // same bits: wavelets and the solvers set it from their inputs at every
    // call, before any transform.
    void formNaNInTapOrder(bool on) { paths_.nanInTapOrder = on; }
    bool formsNaNInTapOrder() const { return paths_.nanInTapOrder; }
    // Whether an input holds a NaN, scanned on this object's threads when it
    // is large.
    bool inputHoldsNaN(const NdimData& input);
    // For the solvers, which take slices on their own: the number of threads
    // (at least 1) that take chunks of slices, when there is enough work and
    // enough slices (with fewerSlicesThanThreads false, at least one per
    // thread, as the work inside the slices is shared out otherwise); `make`
    // prepares a worker's own work arrays (quietly; false when they cannot
    // be had, which ends the count there).
    int prepareSolverWorkers(long long work, bool fewerSlicesThanThreads,
                             const std::function<bool(SliceWorker&)>& make);
    // Worker w (0: this object in its own workspace; the others once
    // prepared).
    SliceWorker& worker(int w) { return w == 0 ? team_.self : team_.workers[static_cast<std::size_t>(w - 1)]; }
    // f(first, end, worker) for chunks of neighbouring units 0 .. units-1
    // (slices, or groups of them) on `workers` threads; worker 0 is the
    // calling thread with this object.
    void forEachChunk(int units, int workers, const std::function<void(int, int, int)>& f);
    // The pool of the work inside a slice (InsideSliceThreads); null at one
    // thread.
    ThreadPool* insideSlicePool() { return pool(); }
    friend class InsideSliceThreads;

private:
    friend class SliceWorker;

    // The record of the paths taken, shared by every thread.
    struct PathRecord {
        std::atomic<unsigned> taken{0};
        bool plainOnly = false;
        bool nanInTapOrder = false;
    };
    // The team: the pool, this object as worker 0, the other workers with
    // the workspaces they own, and their pass scratch for work inside a
    // slice.
    struct SliceTeam {
        explicit SliceTeam(Vantel& object) : self(object) {}
        int threads = 1;
        TakenPool pool;
        SliceWorker self;
        std::vector<std::unique_ptr<WorkerWorkspace>> workspaces;
        std::vector<SliceWorker> workers;
        std::vector<PassScratch> passScratch;
        PassWorkers passWorkers{nullptr, 0};
    };

    // The elements of one wavelet-domain slice.
    long long sliceWaveElements() const;
    // This object's own workspace: its one-slice buffers and scratch.
    SliceWorkspace ownWorkspace() const {
        return SliceWorkspace{internal_x, internal_wx, internal_work, &scratch_};
    }
    // A worker's workspace like this object's (allocated quietly); null when
    // any part of it cannot be had.
    std::unique_ptr<WorkerWorkspace> makeWorkspace() const;
    // Forgets the workers (their buffers follow this object's sizes).
    void forgetWorkers();
    // The pool of this object's operations, made at first use; null at one
    // thread.
    ThreadPool* pool();
    // Workspaces for up to `wanted` workers, this object's own first;
    // returns how many there are (at least 1). Workspaces that cannot be had
    // are left out.
    int prepareWorkers(int wanted);
    // How many threads the work inside one slice is worth (workersForWork
    // over the slice's wavelet domain, at the pool's size, by
    // OWNED_WORK_PER_WORKER for owned parts); 1 at one thread.
    int insideSliceWorkerCount(bool owned = false);
    // Whether an iterative solver's work inside one slice takes owned parts
    // (OWNED_SLICE_MAXIMUM, thread_policy.h).
    bool ownedSliceParts() const;
    // The pass scratch of that many workers (or as many as can be had);
    // null for fewer than two.
    const PassWorkers* insideSliceWorkers(int useful);
    // The driver over chunks of slices on the pool's threads; false when it
    // does not run (one thread, little work, arrays that overlap).
    bool parallelWavelets(NdimData& x, NdimData& wx, int direction);
    // The transform of slices first .. end-1 in a workspace.
    void transformSlices(const SliceWorkspace& ws, NdimData& x, NdimData& wx, int direction, int first, int end);
    // The slice transforms, transformSlice and transformGroup in a workspace.
    NdimData& slice1D(const SliceWorkspace& ws, NdimData& xSlice, NdimData& wxSlice, int direction);
    NdimData& slice2D(const SliceWorkspace& ws, NdimData& xSlice, NdimData& wxSlice, int direction);
    void transformSliceIn(const SliceWorkspace& ws, NdimData& xSlice, NdimData& wxSlice, int direction);
    void transformGroupIn(const SliceWorkspace& ws, NdimData& x, NdimData& wx, int direction, int along);

    // True when the constructor could not allocate the list or a filter.
    bool allocationFailed() const;
    // Back to the state after construction: no buffers, no sizes.
    void forgetSizes();
    // An owning four-dimensional slice buffer with the listed dimensions
    // packed densely in reverse list order.
    NdimData* makeSliceBuffer(const int* sizes) const;

    // The choice of path (path_choice.cpp, with its table): each fast path
    // runs only when every region fits and the scratch serves it, and
    // reports whether it ran; otherwise the plain loops run, with their
    // messages. The try* functions check and run; the others add the
    // plain-only switch and the record.
    TransformFilters transformFilters() const;
    bool fastSlice1D(const SliceWorkspace& ws, const vectorData<double>& xv, const vectorData<double>& wv,
                     const NdimData& xSlice, const NdimData& wxSlice, int direction);
    bool fastSlice2D(const SliceWorkspace& ws, const NdimData& xSlice, const NdimData& wxSlice, int direction);
    bool fastWavelets1D(NdimData& x, NdimData& wx, int direction);
    // One wavelet dimension: a group of neighbouring slices along one other
    // dimension (slice_groups.h) at once, when it fits.
    bool fastGroup1D(const SliceWorkspace& ws, const NdimData& x, const NdimData& wx, int direction);
    bool tryFastSlice1D(const SliceWorkspace& ws, const vectorData<double>& xv, const vectorData<double>& wv,
                        const NdimData& xSlice, const NdimData& wxSlice, int direction);
    bool tryFastSlice2D(const SliceWorkspace& ws, const NdimData& xSlice, const NdimData& wxSlice, int direction);
    bool tryFastGroup1D(const SliceWorkspace& ws, const NdimData& x, const NdimData& wx, int direction);
    void recordPath(unsigned path);
    // The scratch of the filter passes in a workspace; along two dimensions
    // with the second half of its work buffer as the stripe buffer
    // (stripe_passes.h).
    PassScratch passScratch(const SliceWorkspace& ws) const;
    // Sizes a scratch for the extents of the sized array.
    void allocateScratch(TransformScratch& scratch) const;

    // The rest of this object's workspace: the memory of the fast paths.
    TransformScratch scratch_;
    PathRecord paths_;
    SliceTeam team_;
};

// While it lives on the calling thread, the sweeps and the filter passes
// inside each slice share their work out among the object's threads (none
// at one thread): for operations on few, large slices.
class InsideSliceThreads {
public:
    explicit InsideSliceThreads(Vantel& object) : InsideSliceThreads(object, object.insideSliceWorkerCount()) {}
    // At most `useful` threads (the calling thread included), with owned
    // parts or not (activePartsOwned, thread_pool.h).
    InsideSliceThreads(Vantel& object, int useful, bool owned = false)
        : pool_(useful > 1 ? object.insideSlicePool() : nullptr, useful, owned),
          passes_(object.insideSliceWorkers(useful)) {}

private:
    ActivePoolScope pool_;
    PassWorkersScope passes_;
};

#endif
