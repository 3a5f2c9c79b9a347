// Threads that outlive the operation that used them. Starting a thread and
// ending it again costs far more than a small call's work, so the threads a
// pool needs are kept parked (blocked on a condition variable) between
// operations and lent to the next pool that asks. They end when the module
// that holds this code is unloaded or the process exits (the holder's
// destructor), or when endParkedThreads() is called. A child process made by
// fork() holds none of its parent's threads: the first lease in the child
// sets the inherited record aside and starts threads of its own.
#ifndef VANTEL_CORE_PARKED_THREADS_H
#define VANTEL_CORE_PARKED_THREADS_H

#include <memory>
#include <vector>

struct ParkedThread;

class ThreadLease {
public:
    // Each thread runs loop(context, worker) once, worker 1 .. size(), and
    // parks again when loop returns. Up to `count` threads: as many as the
    // park holds or can start (a thread that cannot be started means a
    // smaller lease, never a failure).
    typedef void (*Loop)(void* context, int worker);
    ThreadLease(int count, Loop loop, void* context);
    // Waits until every leased thread has returned from loop: the owner has
    // told its loops to return before.
    ~ThreadLease();
    ThreadLease(const ThreadLease&) = delete;
    ThreadLease& operator=(const ThreadLease&) = delete;

    int size() const { return static_cast<int>(threads_.size()); }

private:
    std::vector<ParkedThread*> threads_;
};

// One function run on a thread of the park beside the calling thread, as
// loop(context, 1); wait() (or the destructor) waits until it has
// returned. start() answers false, running nothing, when no thread can be
// had: the caller then runs the function itself.
class AsideRun {
public:
    AsideRun() = default;
    ~AsideRun() { wait(); }
    AsideRun(const AsideRun&) = delete;
    AsideRun& operator=(const AsideRun&) = delete;

    bool start(ThreadLease::Loop loop, void* context);
    void wait();

private:
    std::unique_ptr<ThreadLease> lease_;
};

// One object kept whole between operations beside the threads (the last
// pool an operation used, with its threads still lent to it): an operation
// that asks for the same size takes it and wakes no thread to start. keep()
// deletes (through destroy) what was kept before, and what it is handed
// when it cannot keep it; takeKept() hands the kept object over when it has
// that size, and null otherwise.
// dropKept() deletes the kept object, whatever its size.
void keepObject(void* object, int size, void (*destroy)(void*));
void* takeKept(int size);
void dropKept();

// Ends the kept object and every parked thread (waiting for them), for a
// host's unload hook; the next lease starts threads afresh. Must not be
// called while a lease lives but the kept object's.
void endParkedThreads();

// The threads the park holds, lent or parked (for tests).
int parkedThreadCount();

// The name the library's threads carry, so that they can be told apart from
// other threads of the process (where the platform names threads).
extern const char* const PARKED_THREAD_NAME;

#endif
