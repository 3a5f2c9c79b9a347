#include "thread_pool.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>

#include "console.h"
#include "interruption.h"

#if defined(__linux__)
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>
#endif

namespace {

// The pool the calling thread may use (ActivePoolScope) and, on a thread
// running a chunk, the pool and chunk its messages belong to.
thread_local ThreadPool* activePool_ = nullptr;
thread_local int activeThreads_ = 0;
thread_local bool activeOwned_ = false;
thread_local bool insideChunk_ = false;

// Workers of this library's pools that are not asleep: running chunks or
// looking out for the next task. They are among the threads the machine
// runs, but not busy with other work (callThreadCount).
std::atomic<int> awakeWorkers(0);

// How long a thread looks for the next task, or the calling thread for the
// end of one, before it sleeps: tasks of one operation come back to back,
// and a thread that is still looking takes the next one at once, where
// waking a sleeping thread costs tens of microseconds.
const std::chrono::microseconds LOOK_OUT(50);
// While an owned task a thread has run out of chunks of still runs on
// others, it keeps looking, for up to this long: the next task follows that
// one's end, and a thread asleep by then wakes late for it, so that the
// parts it owns wait or go to threads that have parts of their own. (A task
// of claimed parts needs no late thread: the others take its share.)
const std::chrono::microseconds LOOK_OUT_WHILE_RUNNING(1000);
// The sleeping workers a task's calling thread wakes itself; the workers
// it wakes wake the others (ThreadPool::wake).
const int WAKES_BY_CALLER = 4;

// One step of a thread that looks out: it tells the core it waits, without
// leaving it to the system.
inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#else
    std::this_thread::yield();
#endif
}

// Relaxes until done(), or until LOOK_OUT has passed since running() was
// last seen true (for at most LOOK_OUT_WHILE_RUNNING); done()'s last value.
template <class Done, class Running>
bool lookOut(Done done, Running running) {
    const auto start = std::chrono::steady_clock::now();
    auto since = start;
    for (;;) {
        for (int i = 0; i < 32; ++i) {
            if (done()) return true;
            relax();
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - start < LOOK_OUT_WHILE_RUNNING && running()) {
            since = now;
        } else if (now - since >= LOOK_OUT) {
            return done();
        }
    }
}

// The word of the current task: the next claim (bits 0-19), the claims
// (20-39), the workers that may take part, the calling thread included
// (40-49), and a generation (50-63) that tells one task from the next.
typedef unsigned long long Word;
const int CLAIM_BITS = 20;
const Word CLAIM_MASK = (Word(1) << CLAIM_BITS) - 1;
const int WORKER_BITS = 10;
const Word WORKER_MASK = (Word(1) << WORKER_BITS) - 1;
const int GENERATION_SHIFT = 2 * CLAIM_BITS + WORKER_BITS;
const long long MAX_CLAIMS = static_cast<long long>(CLAIM_MASK);

inline int nextOf(Word w) { return static_cast<int>(w & CLAIM_MASK); }
inline int claimsOf(Word w) { return static_cast<int>((w >> CLAIM_BITS) & CLAIM_MASK); }
inline int workersOf(Word w) { return static_cast<int>((w >> (2 * CLAIM_BITS)) & WORKER_MASK); }
inline Word generationOf(Word w) { return w >> GENERATION_SHIFT; }
inline Word wordOf(Word generation, int workers, int claims, int next) {
    return (generation << GENERATION_SHIFT) | (static_cast<Word>(workers) << (2 * CLAIM_BITS)) |
           (static_cast<Word>(claims) << CLAIM_BITS) | static_cast<Word>(next);
}
// A claim is open to `worker` in the task of w.
inline bool openTo(Word w, int worker) { return nextOf(w) < claimsOf(w) && worker < workersOf(w); }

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

#if defined(__linux__)
// The start of a small file of /proc into text (size bytes, ended by a
// zero); false where it cannot be read, or a thread's file is gone.
bool readProcText(const char* path, char* text, std::size_t size) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const ssize_t length = read(fd, text, size - 1);
    close(fd);
    if (length <= 0) return false;
    text[length] = '\0';
    return true;
}
#endif

// The threads of the machine running or waiting to run, the calling
// thread included (the fourth field of /proc/loadavg, "running/total");
// 1 where that cannot be read.
int runnableThreads() {
#if defined(__linux__)
    char text[128];
    if (!readProcText("/proc/loadavg", text, sizeof text)) return 1;
    const char* slash = std::strchr(text, '/');
    if (slash == nullptr) return 1;
    const char* digits = slash;
    while (digits > text && digits[-1] >= '0' && digits[-1] <= '9') --digits;
    const long running = std::strtol(digits, nullptr, 10);
    return running >= 1 && running < (1L << 30) ? static_cast<int>(running) : 1;
#else
    return 1;
#endif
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

namespace {
// The environment's count, or 0 where it gives none.
int environmentCount() { return threadCountFromText(std::getenv(THREAD_COUNT_VARIABLE)); }

// The environment's count, or `fallback` where it gives none.
int environmentCountOr(int fallback) {
    const int fromEnvironment = environmentCount();
    return fromEnvironment > 0 ? fromEnvironment : fallback;
}
}  // namespace

int defaultThreadCount() { return environmentCountOr(coresAvailable()); }

int sharedParts(int threads, long long work, long long minimumPart, long long units, int perThread) {
    if (threads < 2 || minimumPart < 1 || work < 4 * minimumPart) return 1;
    long long parts = static_cast<long long>(perThread > 1 ? perThread : 1) * threads;
    if (parts > units) parts = units;
    if (parts > work / minimumPart) parts = work / minimumPart;
    return parts > 1 ? static_cast<int>(parts) : 1;
}

int ownedParts(int threads, long long units) {
    const long long parts = threads < units ? threads : units;
    return parts > 1 ? static_cast<int>(parts) : 1;
}

int workersForWork(int threads, long long work, long long perWorker) {
    const long long useful = work / perWorker;
    if (useful < SHARED_WORKERS_MINIMUM || threads < 2) return 1;
    return useful < threads ? static_cast<int>(useful) : threads;
}

int runnableThreadsOfThisProcess() {
#if defined(__linux__)
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return -1;
    int count = 0;
    char path[64];
    char text[256];
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        if (std::snprintf(path, sizeof path, "/proc/self/task/%.20s/stat", entry->d_name) >= static_cast<int>(sizeof path))
            continue;
        if (!readProcText(path, text, sizeof text)) continue;  // ended meanwhile
        // "tid (name) S ...": the state follows the last parenthesis.
        const char* end = std::strrchr(text, ')');
        if (end != nullptr && end[1] == ' ' && end[2] == 'R') ++count;
    }
    closedir(tasks);
    return count;
#else
    return -1;
#endif
}

int threadCountFor(int requested) { return requested > 0 ? requested : defaultThreadCount(); }

int callThreadCount(int requested, long long elements) {
    // The mask is asked once: a call of a small array costs a few
    // microseconds, and each asking is a system call.
    const int cores = coresAvailable();
    const int fromEnvironment = requested > 0 ? 0 : environmentCount();
    int count = requested > 0 ? requested : fromEnvironment > 0 ? fromEnvironment : cores;
    if (count > cores) count = cores;
    if (requested <= 0 && fromEnvironment <= 0 && elements >= BUSY_MACHINE_ELEMENTS_MINIMUM) {
        const int running = runnableThreads();
        // Most often nothing else runs but the library's own waiting
        // workers; only then is this process's share left to count.
        int busy = running - 1 - awakeWorkers.load(std::memory_order_relaxed);
        if (busy > 0) {
            const int own = runnableThreadsOfThisProcess();
            busy = own >= 1 ? running - own : busy;
        }
        const int idle = busy > 0 ? cores - busy : cores;
        count = std::max(1, std::min(count, idle));
    }
    return count;
}

ThreadPool::ThreadPool(int threads)
    : claim_(0), task_(nullptr), context_(nullptr), chunks_(0), chunksPerClaim_(1), owners_(0), untaken_{},
      done_(0), quit_(false), sleepers_(0), wakeCursor_(1), wakeLast_(0), callerAsleep_(false), running_(false),
      stopped_(false), asked_(threads) {
    const int extra = threads > 1 ? std::min(threads, static_cast<int>(WORKER_MASK)) - 1 : 0;
    if (extra <= 0) return;
    sleep_.reset(new (std::nothrow) Sleep[static_cast<std::size_t>(extra) + 1]);
    if (!sleep_) return;
    lease_.reset(new (std::nothrow) ThreadLease(extra, &ThreadPool::workerMain, this));
}

ThreadPool::~ThreadPool() {
    if (!lease_) return;
    quit_.store(true, std::memory_order_seq_cst);
    for (int w = 1; w < size(); ++w) {
        // Taken once after the store: a worker that has not yet waited then
        // sees quit_ before it does.
        { std::lock_guard<std::mutex> lock(sleep_[w].mutex); }
        sleep_[w].wakeUp.notify_one();
    }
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

void ThreadPool::finish(int count, int claims) {
    if (done_.fetch_add(count, std::memory_order_seq_cst) + count == claims &&
        callerAsleep_.load(std::memory_order_seq_cst)) {
        std::lock_guard<std::mutex> lock(mutex_);
        allDone_.notify_one();
    }
}

void ThreadPool::close() {
    Word w = claim_.load(std::memory_order_acquire);
    while (nextOf(w) < claimsOf(w)) {
        const Word closed = wordOf(generationOf(w), workersOf(w), claimsOf(w), claimsOf(w));
        if (claim_.compare_exchange_weak(w, closed, std::memory_order_acq_rel, std::memory_order_acquire)) {
            finish(claimsOf(w) - nextOf(w), claimsOf(w));
            return;
        }
    }
}

bool ThreadPool::drain(int worker) {
    bool owned = false;
    HeldMessages held = {&mutex_, &held_, 0};
    const bool outer = !insideChunk_;
    insideChunk_ = true;
    setConsoleHold(holdMessage, &held);
    for (;;) {
        // A claim taken holds its task open until it is counted done: the
        // fields read after it are that task's.
        Word w = claim_.load(std::memory_order_acquire);
        bool taken = false;
        while (openTo(w, worker)) {
            if (claim_.compare_exchange_weak(w, w + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
                taken = true;
                break;
            }
        }
        if (!taken) break;
        const int claims = claimsOf(w);
        owned = owners_ > 0;
        const int first = owned ? takeOwned(worker) : nextOf(w) * chunksPerClaim_;
        const int last = std::min(first + chunksPerClaim_, chunks_);
        bool threw = false;
        for (int chunk = first; chunk < last && !threw; ++chunk) {
            held.chunk = chunk;
            try {
                task_(context_, chunk, worker);
            } catch (...) {
                // Kept for the calling thread; no thread starts another chunk.
                std::lock_guard<std::mutex> lock(mutex_);
                if (!failure_) failure_ = std::current_exception();
                threw = true;
            }
        }
        if (threw) close();
        finish(1, claims);
        // The calling thread asks between its chunks whether to stop.
        if (worker == 0 && !threw && interruptRequested()) {
            stopped_ = true;
            close();
        }
    }
    setConsoleHold(nullptr, nullptr);
    if (outer) insideChunk_ = false;
    return owned;
}

int ThreadPool::takeOwned(int worker) {
    typedef unsigned long long Bits;
    const int words = (chunks_ + 63) / 64;
    // Its own chunks first (c % owners_ == worker), then any. A claim
    // always finds a chunk: there are as many claims as chunks, and a bit,
    // once taken, is not set again within the task.
    for (bool own = worker < owners_;; own = false) {
        for (int word = 0; word < words; ++word) {
            Bits wanted = ~Bits(0);
            if (own) {
                wanted = 0;
                const int first = word * 64;
                const int end = std::min(first + 64, chunks_);
                for (int c = first + (worker - first % owners_ + owners_) % owners_; c < end; c += owners_)
                    wanted |= Bits(1) << (c - first);
            }
            Bits left = untaken_[word].load(std::memory_order_acquire);
            while ((left & wanted) != 0) {
                const Bits from = left & wanted;
                const Bits pick = from & (~from + 1);
                if (untaken_[word].compare_exchange_weak(left, left & ~pick, std::memory_order_acq_rel,
                                                         std::memory_order_acquire))
                    return word * 64 + __builtin_ctzll(pick);
            }
        }
    }
}

void ThreadPool::workerLoop(int worker) {
    awakeWorkers.fetch_add(1, std::memory_order_relaxed);
    // Generation 0 is the constructed pool's: a worker that starts late
    // still finds the first task open.
    Word seen = 0;
    // The generation of the last task this worker took part in (none yet),
    // and whether it took a chunk of it as an owned task.
    Word joined = ~Word(0);
    bool joinedOwned = false;
    // A new task this worker may take part in; the generation is seen
    // either way.
    const auto called = [&](Word w) {
        if (generationOf(w) == seen) return false;
        seen = generationOf(w);
        if (!openTo(w, worker)) return false;
        joined = seen;
        return true;
    };
    for (;;) {
        // Operations hand out tasks back to back: a worker looks for the
        // next one for a short while before it sleeps, which spares the
        // calling thread the wake-up of a sleeping thread.
        // The owned task this worker last took part in still has claims
        // running. (In a task of claimed parts, others take a late
        // thread's share.)
        const auto running = [&] {
            const Word w = claim_.load(std::memory_order_acquire);
            return joinedOwned && generationOf(w) == joined && done_.load(std::memory_order_acquire) < claimsOf(w);
        };
        bool found = lookOut([&] {
            return quit_.load(std::memory_order_relaxed) || called(claim_.load(std::memory_order_acquire));
        }, running);
        if (!found) {
            Sleep& sleep = sleep_[worker];
            std::unique_lock<std::mutex> lock(sleep.mutex);
            sleep.asleep.store(true, std::memory_order_seq_cst);
            sleepers_.fetch_add(1, std::memory_order_seq_cst);
            awakeWorkers.fetch_sub(1, std::memory_order_relaxed);
            // Once: woken (or woken for nothing), the worker looks out
            // again. A worker that wakes too late for the task that woke it
            // thus finds the ones after it while it looks out, instead of
            // sleeping at once and costing each of them a wake-up: the
            // calling thread spends about 10 us on each on a virtual
            // machine, long enough for the threads that look out to give
            // up and sleep too.
            bool woken = false;
            if (!quit_.load(std::memory_order_seq_cst) && !called(claim_.load(std::memory_order_seq_cst))) {
                sleep.wakeUp.wait(lock);
                // The task it was woken for, when it can still take part.
                called(claim_.load(std::memory_order_seq_cst));
                woken = true;
            }
            awakeWorkers.fetch_add(1, std::memory_order_relaxed);
            sleepers_.fetch_sub(1, std::memory_order_relaxed);
            sleep.asleep.store(false, std::memory_order_relaxed);
            lock.unlock();
            // Its share of waking the others.
            if (woken && !quit_.load(std::memory_order_acquire)) wakeMore(1 << 30);
        }
        if (quit_.load(std::memory_order_acquire)) {
            awakeWorkers.fetch_sub(1, std::memory_order_relaxed);
            return;
        }
        // The calling thread does not wait for this worker, only for the
        // claims taken: a worker the system runs late takes no chunk of a
        // task the others have finished.
        joinedOwned = drain(worker);
    }
}

bool ThreadPool::wakeOne(int worker) {
    Sleep& sleep = sleep_[worker];
    // Under the worker's lock a worker that sleeps is waiting already; one
    // that has not locked yet finds the new task when it does. A worker is
    // woken once (the next task does not wake it again before it runs).
    // The wake-up itself goes out after the lock is let go, so that the
    // worker does not wake only to wait for it.
    bool asleep;
    {
        std::lock_guard<std::mutex> lock(sleep.mutex);
        asleep = sleep.asleep.load(std::memory_order_relaxed);
        sleep.asleep.store(false, std::memory_order_relaxed);
    }
    if (asleep) sleep.wakeUp.notify_one();
    return asleep;
}

int ThreadPool::wakeMore(int count) {
    int woken = 0;
    while (woken < count) {
        const int worker = wakeCursor_.fetch_add(1, std::memory_order_acq_rel);
        if (worker > wakeLast_.load(std::memory_order_acquire) || worker >= size()) break;
        if (wakeOne(worker)) ++woken;
    }
    return woken;
}

void ThreadPool::wake(int last) {
    // Each wake-up costs the waker a system call and, on a virtual machine,
    // about 10 us: the calling thread wakes a few and goes to its chunks,
    // and each worker it wakes takes a share of the rest.
    wakeLast_.store(last, std::memory_order_release);
    wakeCursor_.store(1, std::memory_order_release);
    wakeMore(WAKES_BY_CALLER);
}

void ThreadPool::run(int chunks, Task task, void* context, int maxWorkers, bool owned) {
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
    // The fields first, then the word that opens the task to the workers.
    task_ = task;
    context_ = context;
    chunks_ = chunks;
    chunksPerClaim_ = static_cast<int>((chunks + MAX_CLAIMS - 1) / MAX_CLAIMS);
    owners_ = owned && chunks <= OWNED_CHUNKS_MAXIMUM ? helpers + 1 : 0;
    for (int word = 0; owners_ > 0 && word < OWNED_CHUNKS_MAXIMUM / 64; ++word) {
        const int bits = std::max(0, std::min(64, chunks - 64 * word));
        untaken_[word].store(bits == 64 ? ~0ULL : (1ULL << bits) - 1, std::memory_order_relaxed);
    }
    const int claims = (chunks + chunksPerClaim_ - 1) / chunksPerClaim_;
    stopped_ = false;
    running_ = true;
    done_.store(0, std::memory_order_relaxed);
    const Word before = claim_.load(std::memory_order_relaxed);
    claim_.store(wordOf(generationOf(before) + 1, helpers + 1, claims, 0), std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0) wake(helpers);
    const bool ownedTask = owners_ > 0;
    drain(0);
    // No claim is left to take (or the run stopped): the run is over once
    // the claims taken are done. Closing it lets no late worker take another.
    close();
    const auto over = [&] { return done_.load(std::memory_order_seq_cst) == claims; };
    if (!lookOut(over, [&] { return ownedTask && !over(); })) {
        std::unique_lock<std::mutex> lock(mutex_);
        callerAsleep_.store(true, std::memory_order_seq_cst);
        while (!over()) allDone_.wait(lock);
        callerAsleep_.store(false, std::memory_order_relaxed);
    }
    running_ = false;
    std::vector<std::pair<int, std::string>> held;
    std::exception_ptr failure;
    {
        std::lock_guard<std::mutex> lock(mutex_);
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

int activeThreadCount() {
    ThreadPool* pool = activePool();
    if (pool == nullptr) return 1;
    return activeThreads_ > 0 && activeThreads_ < pool->size() ? activeThreads_ : pool->size();
}

bool activePartsOwned() { return activePool() != nullptr && activeOwned_; }

ActivePoolScope::ActivePoolScope(ThreadPool* pool, int threads, bool owned)
    : previous_(activePool_), previousThreads_(activeThreads_), previousOwned_(activeOwned_) {
    activePool_ = pool;
    activeThreads_ = threads;
    activeOwned_ = owned;
}

ActivePoolScope::~ActivePoolScope() {
    activePool_ = previous_;
    activeThreads_ = previousThreads_;
    activeOwned_ = previousOwned_;
}
