// The worker threads of one operation of the library, lent from the threads
// parked between operations (parked_threads.h). The
// calling thread hands out chunks 0 .. chunks-1 of a task; each chunk runs
// exactly once, on the calling thread or on a worker, so a task whose
// chunks write disjoint elements, each with the terms and the order of the
// one-thread loop, gives the same bits at every thread count.
//
// Only the calling thread talks to the host: a message a chunk prints is
// held and printed by the calling thread once the task is over, in chunk
// order, so the console shows what the one-thread loop shows. A thread that
// cannot be had means a smaller pool, never a failure.
#ifndef VANTEL_CORE_THREAD_POOL_H
#define VANTEL_CORE_THREAD_POOL_H

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "parked_threads.h"
#include "thread_policy.h"

// The number of threads an operation uses when none is asked for, by the
// count rule of thread_policy.h.
int defaultThreadCount();

// The count for a request: 0 (or less) means the default.
int threadCountFor(int requested);

// The count for a module call on arrays of up to `elements` elements: as
// threadCountFor, but at most the cores this process may run on (the
// library's own tests ask for any count); at the default count, from
// BUSY_MACHINE_ELEMENTS_MINIMUM elements on, at most the cores that the
// threads of other processes leave (those running or waiting to run).
int callThreadCount(int requested, long long elements = 0);

// The threads of this process running or waiting to run (state R in
// /proc/self/task), the calling thread included; -1 where that cannot be
// read. The machine's count of running threads includes them: the
// library's threads looking out for a task, a BLAS's threads spinning after
// a product.
int runnableThreadsOfThisProcess();

// The count an environment value gives: a positive integer written in
// decimal digits alone, or 0 (not usable).
int threadCountFromText(const char* text);

// The parts a task of `work` elements, made of `units` pieces that are not
// cut, is shared in among `threads` threads: 1 (not shared) below four
// times `minimumPart` elements, otherwise up to `perThread` parts per thread
// and none smaller than `minimumPart`. The threads take parts as they come
// free, so with several parts per thread a thread the system runs late
// holds up one small part only.
int sharedParts(int threads, long long work, long long minimumPart, long long units, int perThread);
// The parts of a step under owned parts (activePartsOwned) that shares at
// all: one per thread, at most `units`, so that every step of a slice parts
// it alike whatever its own size.
int ownedParts(int threads, long long units);

// Of `threads`, how many an operation of `work` doubles takes on: at most
// one per `perWorker` doubles, and 1 where that makes fewer than
// SHARED_WORKERS_MINIMUM (thread_policy.h).
int workersForWork(int threads, long long work, long long perWorker = WORK_PER_WORKER);

class ThreadPool {
public:
    // One chunk: worker is 0 for the calling thread and 1 .. size()-1 for the
    // others; context is the task's own.
    typedef void (*Task)(void* context, int chunk, int worker);

    // threads counts the calling thread; up to threads-1 workers are started.
    explicit ThreadPool(int threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // A pool of `threads`: the one kept since the last operation when it was
    // made for that count (its threads waiting, none woken to start), or a
    // new one (the kept one then ends); null without the memory. giveBack()
    // keeps it for the next.
    static ThreadPool* take(int threads);
    static void giveBack(ThreadPool* pool);

    // The calling thread and the workers that could be had.
    int size() const { return 1 + (lease_ ? lease_->size() : 0); }

    // Runs every chunk once and returns when all have run. A chunk that
    // throws (on any thread) starts no further chunk; once the others have
    // ended, the first exception thrown is thrown again on the calling
    // thread, and the pool is ready for the next task. Workers from index
    // `maxWorkers` on take no chunk (so a task can use only the workers it
    // has memory for). Called from within a chunk, or with one chunk or
    // worker, the chunks run on the calling thread one after another.
    //
    // With `owned`, a task of at most OWNED_CHUNKS_MAXIMUM chunks offers
    // chunk c first to worker c % n, n the workers that take part (the
    // smallest of size(), maxWorkers and chunks): each worker takes its own
    // chunks, then those no one has taken yet. Steps that part the same data
    // alike thus find their parts in the caches of the thread that wrote
    // them. Larger tasks go in claim order.
    void run(int chunks, Task task, void* context, int maxWorkers = 1 << 30, bool owned = false);

    // run() with a callable f(chunk, worker).
    template <class F>
    void forEach(int chunks, F&& f, int maxWorkers = 1 << 30, bool owned = false) {
        run(chunks, &ThreadPool::callThrough<typename std::remove_reference<F>::type>, &f, maxWorkers, owned);
    }

    // The most chunks an owned task offers by owner (one bit each).
    static const int OWNED_CHUNKS_MAXIMUM = 256;

    // Between its chunks the calling thread asks whether an interruption is
    // pending (interruption.h); once one is, no further chunk starts on any
    // thread. True when the last run() stopped so.
    bool stopped() const { return stopped_; }

private:
    template <class F>
    static void callThrough(void* f, int chunk, int worker) {
        (*static_cast<F*>(f))(chunk, worker);
    }
    static void workerMain(void* pool, int worker);
    void workerLoop(int worker);
    // Takes and runs chunks of the task in claim_ until none is left for
    // this worker; true when the last chunk it took was of an owned task.
    bool drain(int worker);
    // Ends the taking of chunks of the current task (no further claim
    // succeeds) and counts the chunks never taken as done.
    void close();
    // Counts `count` claims of a task of `claims` done; wakes the calling
    // thread when they were the last and it sleeps.
    void finish(int count, int claims);
    // Wakes the sleeping workers 1 .. last: the calling thread the first
    // WAKES_BY_CALLER of them, the workers it wakes the rest (wakeMore).
    void wake(int last);
    // Wakes sleeping workers of the current wake-up's range, taken from its
    // cursor, until `count` are woken or none is left; the number woken.
    int wakeMore(int count);
    // Wakes `worker` if it sleeps; true when it did.
    bool wakeOne(int worker);
    // The chunk a claim of an owned task gives `worker`.
    int takeOwned(int worker);

    // Parked threads lent for the pool's life (parked_threads.h).
    std::unique_ptr<ThreadLease> lease_;
    // Guards the calling thread's sleep, the held messages and the failure;
    // never taken to hand out a chunk.
    std::mutex mutex_;
    // The current task, in one word (thread_pool.cpp): its generation, the
    // workers that may take part, its claims and the next claim. A thread
    // takes a claim by one compare-and-swap of the whole word, so a worker
    // that comes late to a task either takes a claim of the task the word
    // holds then, with that task's fields, or none.
    alignas(64) std::atomic<unsigned long long> claim_;
    // The fields of the current task, written before the word that opens
    // it and not again until every claim of it is done.
    Task task_;
    void* context_;
    int chunks_;
    int chunksPerClaim_;
    // An owned task: its owners (0: chunks go in claim order), and the
    // chunks not yet taken, one bit each. There are as many claims as
    // chunks, so a claim always finds one.
    int owners_;
    alignas(64) std::atomic<unsigned long long> untaken_[OWNED_CHUNKS_MAXIMUM / 64];
    // Chunks of the current task done or never to be taken.
    alignas(64) std::atomic<int> done_;
    std::atomic<bool> quit_;
    // Per worker, each on lines of its own: whether it sleeps, and its own
    // lock and wake-up, so that a task wakes only the workers it uses and
    // the threads it wakes never wait for one another's lock (or the
    // caller's) on their way back.
    struct alignas(64) Sleep {
        std::mutex mutex;
        std::condition_variable wakeUp;
        std::atomic<bool> asleep{false};
    };
    std::unique_ptr<Sleep[]> sleep_;
    std::atomic<int> sleepers_;
    // The workers a wake-up is for (1 .. wakeLast_) and the next of them to
    // look at: the threads it wakes share the rest of the waking, each
    // taking workers from the cursor.
    alignas(64) std::atomic<int> wakeCursor_;
    std::atomic<int> wakeLast_;
    std::atomic<bool> callerAsleep_;
    std::condition_variable allDone_;
    bool running_;
    bool stopped_;
    // The first exception a chunk of the current task threw.
    std::exception_ptr failure_;
    // Messages chunks printed, with their chunk, in the order printed.
    std::vector<std::pair<int, std::string>> held_;
    // The count the pool was made for (size() may be smaller).
    int asked_;
};

// Owns a pool taken with ThreadPool::take, and gives it back.
struct PoolGiveBack {
    void operator()(ThreadPool* pool) const { ThreadPool::giveBack(pool); }
};
typedef std::unique_ptr<ThreadPool, PoolGiveBack> TakenPool;

// The pool an operation of the calling thread may use for work inside one
// slice (sweeps, passes): set for the length of a scope, null elsewhere, on
// workers and while the pool runs a task.
ThreadPool* activePool();

// How many of the active pool's threads (the calling thread included) that
// work may use: the count its scope was set for, at most the pool's size;
// 1 without an active pool. Every kind of work inside one slice takes the
// same threads, so that the parts a thread writes in one step are mostly
// in its own caches when the next step reads them.
int activeThreadCount();

// True where the steps inside the scope part their data alike, each part
// owned by one thread (ThreadPool::run with `owned`), in place of parts taken as
// threads come free.
bool activePartsOwned();

class ActivePoolScope {
public:
    // count: how many of the pool's threads work inside the scope may
    // use (0: all of them); owned: see activePartsOwned().
    explicit ActivePoolScope(ThreadPool* pool, int count = 0, bool owned = false);
    ~ActivePoolScope();
    ActivePoolScope(const ActivePoolScope&) = delete;
    ActivePoolScope& operator=(const ActivePoolScope&) = delete;

private:
    ThreadPool* previous_;
    int previousThreads_;
    bool previousOwned_;
};

#endif
