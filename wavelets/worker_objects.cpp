// Threads of the transform object: its pool, the copies of the object that
// worker threads compute in (each with one-slice buffers and scratch of its
// own), and the driver over chunks of slices.
#include <algorithm>
#include <cstdint>
#include <new>

#include "../core/allocation.h"
#include "../core/interruption.h"
#include "../core/memory_ranges.h"
#include "../core/thread_policy.h"
#include "../core/view_parts.h"
#include "slice_groups.h"
#include "vantel.h"

namespace {

// A cache line (64 bytes on the processors this is tuned on), in bytes and
// in doubles.
const std::uintptr_t LINE_BYTES = 64;
const int LINE_DOUBLES = static_cast<int>(LINE_BYTES / sizeof(double));

template <class T>
vectorData<T>* copyVector(const vectorData<T>* source) {
    vectorData<T>* copy = new vectorData<T>(source->size, nullptr, 1);
    if (copy->allocationFailed()) return copy;
    for (int i = 0; i < source->size; ++i) copy->data[i] = (*source)[i];
    return copy;
}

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

}  // namespace

Vantel::Vantel(const Vantel& source, WorkerCopy)
    : L(source.L),
      numSlices(source.numSlices),
      dims(copyVector(source.dims)),
      internal_x(nullptr),
      internal_wx(nullptr),
      internal_work(nullptr),
      forwardHighPass(copyVector(source.forwardHighPass)),
      forwardLowPass(copyVector(source.forwardLowPass)),
      backwardHighPass(copyVector(source.backwardHighPass)),
      backwardLowPass(copyVector(source.backwardLowPass)),
      threads_(1),
      passWorkers_{nullptr, 0} {
    for (int k = 0; k < NdimData::MAX_DIMS; ++k) {
        xSize[k] = source.xSize[k];
        wxSize[k] = source.wxSize[k];
    }
    if (!allocationFailed()) createMemory(source.internal_wx != nullptr);
}

bool Vantel::usableLike(const Vantel& source) const {
    if (allocationFailed() || internal_work == nullptr || internal_work->allocationFailed()) return false;
    if ((internal_wx == nullptr) != (source.internal_wx == nullptr)) return false;
    if ((internal_x == nullptr) != (source.internal_x == nullptr)) return false;
    if (internal_wx != nullptr && internal_wx->allocationFailed()) return false;
    if (internal_x != nullptr && internal_x->allocationFailed()) return false;
    const PassScratch mine = scratch_.passes();
    const PassScratch theirs = source.scratch_.passes();
    return (mine.extension[0] != nullptr) == (theirs.extension[0] != nullptr) &&
           (mine.extension[1] != nullptr) == (theirs.extension[1] != nullptr) &&
           (mine.offsets != nullptr) == (theirs.offsets != nullptr) &&
           (mine.tile != nullptr) == (theirs.tile != nullptr) &&
           scratch_.slabCapacity() == source.scratch_.slabCapacity() &&
           scratch_.packCapacity() == source.scratch_.packCapacity();
}

void Vantel::setThreads(int requested) {
    const int count = threadCountFor(requested);
    const int wanted = std::min(count, MAX_THREADS);
    if (wanted == threads_) return;
    threads_ = wanted;
    pool_.reset();
    workerObjects_.clear();
}

ThreadPool* Vantel::pool() {
    if (threads_ <= 1) return nullptr;
    if (!pool_) {
        ThreadPool* made = new (std::nothrow) ThreadPool(threads_);
        if (made == nullptr) return nullptr;
        pool_.reset(made);
    }
    return pool_->size() > 1 ? pool_.get() : nullptr;
}

int Vantel::prepareWorkers(int wanted) {
    // Memory of extra workers is no failure when missing: quiet allocations,
    // and a copy that lacks anything is not kept (nor any after it).
    QuietAllocations quiet;
    while (static_cast<int>(workerObjects_.size()) + 1 < wanted) {
        Vantel* copy = new (std::nothrow) Vantel(*this, WorkerCopy());
        if (copy == nullptr) break;
        std::unique_ptr<Vantel> owned(copy);
        if (!copy->usableLike(*this)) break;
        workerObjects_.push_back(std::move(owned));
    }
    return std::min(wanted, static_cast<int>(workerObjects_.size()) + 1);
}

void Vantel::transformSlices(NdimData& x, NdimData& wx, int direction, int first, int end) {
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
        NdimData ws = sliceGroup(wx, *dims, s, count, e);
        if (e < 0) {
            transformSlice(xs, ws, direction);
        } else {
            transformGroup(xs, ws, direction, e);
        }
        s += count;
    }
}

bool Vantel::parallelWavelets(NdimData& x, NdimData& wx, int direction) {
    if (threads_ <= 1) return false;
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
        transformSlices(x, wx, direction, 0, numSlices);
        return true;
    }
    const int workers = prepareWorkers(std::min(threads->size(), numSlices));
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
            workerObject(worker).transformSlices(x, wx, direction, start(chunk), start(chunk + 1));
        },
        workers);
    return true;
}

int Vantel::prepareSolverWorkers(long long work, bool fewerSlicesThanThreads,
                                 const std::function<bool(Vantel&)>& make) {
    if (threads_ <= 1 || numSlices < 2 || work < PARALLEL_TRANSFORM_MINIMUM) return 1;
    ThreadPool* threads = pool();
    if (threads == nullptr) return 1;
    // Too few slices to keep the threads busy: the work inside each slice is
    // shared out instead.
    if (!fewerSlicesThanThreads && numSlices < threads->size()) return 1;
    const int objects = prepareWorkers(std::min(threads->size(), numSlices));
    QuietAllocations quiet;
    int workers = 1;
    while (workers < objects && make(workerObject(workers))) ++workers;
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

const PassWorkers* Vantel::insideSliceWorkers() {
    ThreadPool* threads = pool();
    if (threads == nullptr) return nullptr;
    const int workers = prepareWorkers(threads->size());
    passScratch_.clear();
    for (int w = 0; w < workers; ++w) passScratch_.push_back(workerObject(w).passScratch());
    passWorkers_.scratch = passScratch_.data();
    passWorkers_.count = workers;
    return &passWorkers_;
}
