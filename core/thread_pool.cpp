#include "thread_pool.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <new>
#include <system_error>

#include "console.h"
#include "interruption.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

// The pool the calling thread may use (ActivePoolScope) and, on a thread
// running a chunk, the pool and chunk its messages belong to.
thread_local ThreadPool* activePool_ = nullptr;
thread_local bool insideChunk_ = false;

// How long a thread looks for the next task, or the calling thread for the
// end of one, before it sleeps.
const std::chrono::microseconds LOOK_OUT(50);

// Yields the processor until done() or the look-out time has passed.
template <class Done>
void lookOut(Done done) {
    const auto start = std::chrono::steady_clock::now();
    while (!done() && std::chrono::steady_clock::now() - start < LOOK_OUT) std::this_thread::yield();
}

struct HeldMessages {
    std::mutex* mutex;
    std::vector<std::pair<int, std::string>>* messages;
    int chunk;
};

void holdMessage(void* context, const char* text) {
    HeldMessages* held = static_cast<HeldMessages*>(context);
    std::lock_guard<std::mutex> lock(*held->mutex);
    try {
        held->messages->emplace_back(held->chunk, text);
    } catch (const std::bad_alloc&) {
        // A message that cannot be kept is lost rather than printed off the
        // calling thread.
    }
}

int coresAvailable() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
#endif
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

}  // namespace

int threadCountFromText(const char* text) {
    if (text == nullptr || *text == '\0') return 0;
    long long value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return 0;
        value = value * 10 + (*c - '0');
        if (value > THREAD_COUNT_TEXT_MAXIMUM) return 0;
    }
    return static_cast<int>(value);
}

int defaultThreadCount() {
    const int fromEnvironment = threadCountFromText(std::getenv(THREAD_COUNT_VARIABLE));
    return fromEnvironment > 0 ? fromEnvironment : coresAvailable();
}

int sharedParts(int threads, long long work, long long minimumPart, long long units, int perThread) {
    if (threads < 2 || minimumPart < 1 || work < 4 * minimumPart) return 1;
    long long parts = static_cast<long long>(perThread > 1 ? perThread : 1) * threads;
    if (parts > units) parts = units;
    if (parts > work / minimumPart) parts = work / minimumPart;
    return parts > 1 ? static_cast<int>(parts) : 1;
}

int workersForWork(int threads, long long work) {
    const long long useful = work / WORK_PER_WORKER;
    if (useful < 2 || threads < 2) return 1;
    return useful < threads ? static_cast<int>(useful) : threads;
}

int threadCountFor(int requested) { return requested > 0 ? requested : defaultThreadCount(); }

int callThreadCount(int requested) {
    const int count = threadCountFor(requested);
    const int cores = coresAvailable();
    return count < cores ? count : cores;
}

ThreadPool::ThreadPool(int threads)
    : task_(nullptr), context_(nullptr), chunks_(0), maxWorkers_(0), generation_(0), nextChunk_(0),
      chunksRunning_(0), quit_(false), running_(false), stopped_(false), asked_(threads) {
    const int extra = threads > 1 ? threads - 1 : 0;
    if (extra > 0) lease_.reset(new (std::nothrow) ThreadLease(extra, &ThreadPool::workerMain, this));
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    // Waits for the workers to leave this pool; they park for the next.
    lease_.reset();
}

namespace {
void destroyPool(void* pool) { delete static_cast<ThreadPool*>(pool); }
}  // namespace

ThreadPool* ThreadPool::take(int threads) {
    if (void* kept = takeKept(threads)) return static_cast<ThreadPool*>(kept);
    // Another count: the kept pool's threads go back to the park first, so
    // that the park holds no more threads than the largest count needs.
    dropKept();
    return new (std::nothrow) ThreadPool(threads);
}

void ThreadPool::giveBack(ThreadPool* pool) {
    if (pool != nullptr) keepObject(pool, pool->asked_, destroyPool);
}

void ThreadPool::workerMain(void* pool, int worker) { static_cast<ThreadPool*>(pool)->workerLoop(worker); }

void ThreadPool::drain(int worker) {
    HeldMessages held = {&mutex_, &held_, 0};
    const bool outer = !insideChunk_;
    insideChunk_ = true;
    setConsoleHold(holdMessage, &held);
    for (;;) {
        int chunk;
        Task task;
        void* context;
        {
            // A chunk taken holds its task open until it is counted done, so
            // a worker that comes late to a task finds it closed (no chunk
            // left) and touches nothing of it.
            std::lock_guard<std::mutex> lock(mutex_);
            if (nextChunk_ >= chunks_ || stopped_ || failure_ || worker >= maxWorkers_) break;
            chunk = nextChunk_++;
            task = task_;
            context = context_;
            chunksRunning_.fetch_add(1, std::memory_order_relaxed);
        }
        held.chunk = chunk;
        bool threw = false;
        try {
            task(context, chunk, worker);
        } catch (...) {
            // Kept for the calling thread; no thread starts another chunk.
            std::lock_guard<std::mutex> lock(mutex_);
            if (!failure_) failure_ = std::current_exception();
            threw = true;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (chunksRunning_.fetch_sub(1, std::memory_order_acq_rel) == 1 && worker != 0) done_.notify_one();
        }
        if (threw) continue;
        // The calling thread asks between its chunks whether to stop.
        if (worker == 0 && interruptRequested()) {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
    }
    setConsoleHold(nullptr, nullptr);
    if (outer) insideChunk_ = false;
}

void ThreadPool::workerLoop(int worker) {
    unsigned long seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Operations hand out tasks back to back: a worker looks for the
        // next one for a short while before it sleeps, which spares the
        // calling thread the wake-up of a sleeping thread.
        lock.unlock();
        lookOut([&] {
            return quit_.load(std::memory_order_acquire) || generation_.load(std::memory_order_acquire) != seen;
        });
        lock.lock();
        wake_.wait(lock, [&] { return quit_ || generation_.load(std::memory_order_relaxed) != seen; });
        if (quit_) return;
        seen = generation_.load(std::memory_order_relaxed);
        // The calling thread does not wait for this worker, only for the
        // chunks taken: a worker the system runs late takes no chunk of a
        // task the others have finished.
        lock.unlock();
        drain(worker);
        lock.lock();
    }
}

void ThreadPool::run(int chunks, Task task, void* context, int maxWorkers) {
    if (chunks <= 0) return;
    int helpers = std::min(std::min(size(), maxWorkers), chunks) - 1;
    if (insideChunk_ || running_) helpers = 0;
    if (helpers <= 0) {
        // Inline, in chunk order.
        if (!insideChunk_) stopped_ = false;
        for (int chunk = 0; chunk < chunks; ++chunk) {
            task(context, chunk, 0);
            if (!insideChunk_ && chunk + 1 < chunks && interruptRequested()) {
                stopped_ = true;
                return;
            }
        }
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        task_ = task;
        context_ = context;
        chunks_ = chunks;
        maxWorkers_ = helpers + 1;
        nextChunk_ = 0;
        stopped_ = false;
        running_ = true;
        generation_.fetch_add(1, std::memory_order_release);
    }
    wake_.notify_all();
    drain(0);
    std::vector<std::pair<int, std::string>> held;
    std::exception_ptr failure;
    // No chunk is left to take (or the run stopped): the run is over once the
    // chunks taken are done. Closing it lets no late worker take another.
    lookOut([&] { return chunksRunning_.load(std::memory_order_acquire) == 0; });
    {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return chunksRunning_.load(std::memory_order_relaxed) == 0; });
        chunks_ = nextChunk_;
        running_ = false;
        held.swap(held_);
        failure.swap(failure_);
    }
    // What the chunks printed, by chunk, each chunk's messages in order.
    std::stable_sort(held.begin(), held.end(),
                     [](const std::pair<int, std::string>& a, const std::pair<int, std::string>& b) {
                         return a.first < b.first;
                     });
    for (const std::pair<int, std::string>& message : held) consolePrintf("%s", message.second.c_str());
    if (failure) std::rethrow_exception(failure);
}

ThreadPool* activePool() {
    if (insideChunk_) return nullptr;
    return activePool_;
}

ActivePoolScope::ActivePoolScope(ThreadPool* pool) : previous_(activePool_) { activePool_ = pool; }

ActivePoolScope::~ActivePoolScope() { activePool_ = previous_; }
