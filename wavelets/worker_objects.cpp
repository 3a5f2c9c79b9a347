// Threads of the transform object, the team: its pool, the workers (each in
// a workspace of one-slice buffers and scratch of its own; worker 0 in the
// object's), and the driver over chunks of slices.
#include <algorithm>
#include <cstdint>
#include <new>

#include "../core/allocation.h"
#include "../core/interruption.h"
#include "../core/memory_ranges.h"
#include "../core/thread_policy.h"
#include "../core/view_parts.h"
#include "size_rules.h"
#include "slice_groups.h"
#include "vantel.h"

namespace {

// A cache line (64 bytes on the processors this is tuned on), in bytes and
// in doubles.
const std::uintptr_t LINE_BYTES = 64;
const int LINE_DOUBLES = static_cast<int>(LINE_BYTES / sizeof(double));

long long elementCount(const NdimData& a) {
    long long count = 1;
    for (int k = 0; k < NdimData::MAX_DIMS; ++k) count *= a.sizes[k];
    return count;
}

// Every element of x and wx reached once, and no element shared: chunks of
// slices then never write what another chunk reads or writes.
bool separateArrays(const NdimData& x, const NdimData& wx) {
    for (int k = 0; k < NdimData::MAX_DIMS; ++k) {
        if (x.sizes[k] < 1 || wx.sizes[k] < 1) return false;
    }
    if (!distinctElements(x.sizes, x.steps) || !distinctElements(wx.sizes, wx.steps)) return false;
    return !rangesOverlap(memoryRange(x.data, x.sizes, x.steps), memoryRange(wx.data, wx.sizes, wx.steps));
}

// True when a worker's scratch has every part the object's has, as large.
bool scratchLike(const TransformScratch& mine, const TransformScratch& theirs) {
    const PassScratch a = mine.passes();
    const PassScratch b = theirs.passes();
    return (a.extension[0] != nullptr) == (b.extension[0] != nullptr) &&
           (a.extension[1] != nullptr) == (b.extension[1] != nullptr) &&
           (a.offsets != nullptr) == (b.offsets != nullptr) && (a.tile != nullptr) == (b.tile != nullptr) &&
           mine.slabCapacity() == theirs.slabCapacity() && mine.packCapacity() == theirs.packCapacity();
}

}  // namespace

SliceWorkspace SliceWorker::workspace() const { return own_ ? object_->ownWorkspace() : workspace_; }

const vectorData<int>& SliceWorker::dims() const { return *object_->dims; }

void SliceWorker::transformSlice(NdimData& xSlice, NdimData& wxSlice, int direction) {
    object_->transformSliceIn(workspace(), xSlice, wxSlice, direction);
}

void SliceWorker::transformGroup(NdimData& x, NdimData& wx, int direction, int along) {
    object_->transformGroupIn(workspace(), x, wx, direction, along);
}

// A worker's buffers exist whenever the object's do (makeWorkspace).
NdimData SliceWorker::get_current_x_slice() {
    if (own_) return object_->get_current_x_slice();
    return workspace_.x->getSlice(*object_->dims, 0);
}

NdimData SliceWorker::get_current_wx_slice() {
    if (own_) return object_->get_current_wx_slice();
    return workspace_.wx->getSlice(*object_->dims, 0);
}

std::unique_ptr<WorkerWorkspace> Vantel::makeWorkspace() const {
    std::unique_ptr<WorkerWorkspace> made(new (std::nothrow) WorkerWorkspace());
    if (!made) return made;
    // As createMemory: the work buffer, then (when the object has them) the
    // one-slice buffers of both domains, then the scratch.
    int workSizes[NdimData::MAX_DIMS];
    int waveSizes[NdimData::MAX_DIMS];
    int directSizes[NdimData::MAX_DIMS];
    sizeRules::sliceBufferSizes(*dims, L, xSize, workSizes, waveSizes, directSizes);
    made->work.reset(makeSliceBuffer(workSizes));
    if (made->work->allocationFailed()) return nullptr;
    if (internal_wx != nullptr) {
        made->wx.reset(makeSliceBuffer(waveSizes));
        if (made->wx->allocationFailed()) return nullptr;
    }
    if (internal_x != nullptr) {
        made->x.reset(makeSliceBuffer(directSizes));
        if (made->x->allocationFailed()) return nullptr;
    }
    allocateScratch(made->scratch);
    if (!scratchLike(made->scratch, scratch_)) return nullptr;
    return made;
}

void Vantel::forgetWorkers() {
    team_.workers.clear();
    team_.workspaces.clear();
    team_.passScratch.clear();
}

void Vantel::setThreads(int requested) {
    const int count = threadCountFor(requested);
    const int wanted = std::min(count, MAX_THREADS);
    if (wanted == team_.threads) return;
    team_.threads = wanted;
    team_.pool.reset();
    forgetWorkers();
}

ThreadPool* Vantel::pool() {
    if (team_.threads <= 1) return nullptr;
    if (!team_.pool) {
        ThreadPool* made = ThreadPool::take(team_.threads);
        if (made == nullptr) return nullptr;
        team_.pool.reset(made);
    }
    return team_.pool->size() > 1 ? team_.pool.get() : nullptr;
}

int Vantel::prepareWorkers(int wanted) {
    // Memory of extra workers is no failure when missing: quiet allocations,
    // and a workspace that lacks anything is not kept (nor any after it).
    QuietAllocations quiet;
    while (static_cast<int>(team_.workers.size()) + 1 < wanted) {
        std::unique_ptr<WorkerWorkspace> made = makeWorkspace();
        if (!made) break;
        team_.workspaces.push_back(std::move(made));
        team_.workers.emplace_back(*this, team_.workspaces.back()->view());
    }
    return std::min(wanted, static_cast<int>(team_.workers.size()) + 1);
}

void Vantel::transformSlices(const SliceWorkspace& ws, NdimData& x, NdimData& wx, int direction, int first,
                             int end) {
    // Along one dimension, runs of neighbouring slices that lie side by side
    // go together, as in the one-thread driver; each slice gets the values of
    // its own transform either way.
    const int e = (dims->size == 1 && L >= 1) ? groupDimension() : -1;
    const int width = e < 0 ? 1 : groupWidth(GROUP_WIDTH);
    for (int s = first; s < end;) {
        // Asks the host on the calling thread only; the others see its answer.
        if (interruptRequested()) return;
        const int count = e < 0 ? 1 : std::min(std::min(width, xSize[e] - s % xSize[e]), end - s);
        NdimData xs = sliceGroup(x, *dims, s, count, e);
        NdimData wxs = sliceGroup(wx, *dims, s, count, e);
        if (e < 0) {
            transformSliceIn(ws, xs, wxs, direction);
        } else {
            transformGroupIn(ws, xs, wxs, direction, e);
        }
        s += count;
    }
}

bool Vantel::parallelWavelets(NdimData& x, NdimData& wx, int direction) {
    if (team_.threads <= 1) return false;
    if (elementCount(x) + elementCount(wx) < PARALLEL_TRANSFORM_MINIMUM) return false;
    for (int k = 0; k < NdimData::MAX_DIMS; ++k) {
        if (x.sizes[k] != xSize[k] || wx.sizes[k] != wxSize[k]) return false;
    }
    if (!separateArrays(x, wx)) return false;
    ThreadPool* threads = pool();
    if (threads == nullptr) return false;
    if (numSlices < threads->size()) {
        // Few slices: each slice's passes are shared out instead.
        const InsideSliceThreads inside(*this);
        transformSlices(ownWorkspace(), x, wx, direction, 0, numSlices);
        return true;
    }
    const int workers = prepareWorkers(
        std::min(workersForWork(threads->size(), elementCount(x) + elementCount(wx)), numSlices));
    if (workers < 2) return false;
    // CHUNKS_PER_WORKER chunks per worker, of neighbouring slices each. Slices grouped
    // along a dimension where wx has step 1 are chunked at the cache lines
    // of wx, so that no two threads write to one line of it (wx, the larger
    // array, is the one whose shared lines cost; case threads/1024x1024 dim 2
    // of the benchmark).
    const int e = (dims->size == 1 && L >= 1) ? groupDimension() : -1;
    int unit = 1;
    int offset = 0;
    if (e >= 0 && wx.steps[e] == 1) {
        unit = LINE_DOUBLES;
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(wx.data);
        offset = static_cast<int>((LINE_BYTES - address % LINE_BYTES) % LINE_BYTES / sizeof(double)) % unit;
    }
    int units = (numSlices - offset + unit - 1) / unit;
    if (units < workers) {
        // Too few slices to chunk by lines.
        unit = 1;
        offset = 0;
        units = numSlices;
    }
    const int chunks = std::min(units, CHUNKS_PER_WORKER * workers);
    const auto start = [&](int chunk) {
        if (chunk == 0) return 0;
        if (chunk == chunks) return numSlices;
        return offset + partStart(units, chunk, chunks) * unit;
    };
    threads->forEach(
        chunks,
        [&](int chunk, int worker) {
            transformSlices(this->worker(worker).workspace(), x, wx, direction, start(chunk), start(chunk + 1));
        },
        workers);
    return true;
}

int Vantel::prepareSolverWorkers(long long work, bool fewerSlicesThanThreads,
                                 const std::function<bool(SliceWorker&)>& make) {
    if (team_.threads <= 1 || numSlices < 2 || work < PARALLEL_TRANSFORM_MINIMUM) return 1;
    ThreadPool* threads = pool();
    if (threads == nullptr) return 1;
    // Too few slices to keep the threads busy: the work inside each slice is
    // shared out instead.
    if (!fewerSlicesThanThreads && numSlices < threads->size()) return 1;
    const int objects = prepareWorkers(std::min(workersForWork(threads->size(), work), numSlices));
    QuietAllocations quiet;
    int workers = 1;
    while (workers < objects && make(worker(workers))) ++workers;
    return workers;
}

void Vantel::forEachChunk(int units, int workers, const std::function<void(int, int, int)>& f) {
    const int chunks = std::min(units, CHUNKS_PER_WORKER * workers);
    pool()->forEach(
        chunks,
        [&](int chunk, int worker) {
            f(partStart(units, chunk, chunks), partStart(units, chunk + 1, chunks), worker);
        },
        workers);
}

long long Vantel::sliceWaveElements() const {
    long long elements = 1;
    for (int i = 0; i < dims->size; ++i) elements *= wxSize[(*dims)[i]];
    return elements;
}

int Vantel::insideSliceWorkerCount(bool owned) {
    ThreadPool* threads = pool();
    if (threads == nullptr) return 1;
    return workersForWork(threads->size(), sliceWaveElements(), owned ? OWNED_WORK_PER_WORKER : WORK_PER_WORKER);
}

bool Vantel::ownedSliceParts() const { return sliceWaveElements() <= OWNED_SLICE_MAXIMUM; }

const PassWorkers* Vantel::insideSliceWorkers(int useful) {
    if (useful < 2) return nullptr;
    const int workers = prepareWorkers(useful);
    team_.passScratch.clear();
    for (int w = 0; w < workers; ++w) team_.passScratch.push_back(passScratch(worker(w).workspace()));
    team_.passWorkers.scratch = team_.passScratch.data();
    team_.passWorkers.count = workers;
    return &team_.passWorkers;
}
