#include "parked_threads.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#if defined(__linux__)
#include <pthread.h>
#include <unistd.h>
#endif

const char* const PARKED_THREAD_NAME = "vantel-worker";

struct ParkedThread {
    std::thread thread;
    std::condition_variable wake;
    ThreadLease::Loop loop = nullptr;  // set while lent
    void* context = nullptr;
    int worker = 0;
    bool quit = false;
};

namespace {

long currentProcess() {
#if defined(__linux__)
    return static_cast<long>(getpid());
#else
    return 0;
#endif
}

// Every thread of the park, lent or parked, under one mutex: leases are
// taken by the thread that calls the library, a few per operation.
struct Park {
    std::mutex mutex;
    std::condition_variable returned;
    std::vector<std::unique_ptr<ParkedThread>> threads;
    long process = currentProcess();
    void* kept = nullptr;
    int keptSize = 0;
    void (*destroyKept)(void*) = nullptr;
};

void parkedMain(Park* park, ParkedThread* self) {
    std::unique_lock<std::mutex> lock(park->mutex);
    for (;;) {
        self->wake.wait(lock, [&] { return self->quit || self->loop != nullptr; });
        if (self->quit) return;
        const ThreadLease::Loop loop = self->loop;
        void* const context = self->context;
        const int worker = self->worker;
        lock.unlock();
        loop(context, worker);
        lock.lock();
        self->loop = nullptr;
        self->context = nullptr;
        park->returned.notify_all();
    }
}

// Deletes the park's kept object, outside the lock: ending an object
// returns its threads to the park.
void dropKeptOf(Park* park) {
    void* kept = nullptr;
    void (*destroy)(void*) = nullptr;
    {
        std::lock_guard<std::mutex> lock(park->mutex);
        kept = park->kept;
        destroy = park->destroyKept;
        park->kept = nullptr;
    }
    if (kept != nullptr) destroy(kept);
}

// Owns the park; its destructor runs when the module is unloaded or the
// process exits, and ends the threads before their code can go away.
class ParkHolder {
public:
    ~ParkHolder() { end(); }

    // The park of this process: one inherited through fork() is set aside
    // (its threads do not exist here, and its mutex may have been held at
    // the fork), never touched again.
    Park* get() {
        if (park_ != nullptr && park_->process != currentProcess()) park_ = nullptr;
        if (park_ == nullptr) park_ = new (std::nothrow) Park;
        return park_;
    }

    Park* current() const { return park_ != nullptr && park_->process == currentProcess() ? park_ : nullptr; }

    void end() {
        Park* park = current();
        if (park == nullptr) return;
        // The kept object first: it holds threads of the park.
        dropKeptOf(park);
        {
            std::lock_guard<std::mutex> lock(park->mutex);
            for (auto& t : park->threads) t->quit = true;
        }
        for (auto& t : park->threads) t->wake.notify_one();
        for (auto& t : park->threads) t->thread.join();
        delete park;
        park_ = nullptr;
    }

private:
    Park* park_ = nullptr;
};

ParkHolder holder;

}  // namespace

ThreadLease::ThreadLease(int count, Loop loop, void* context) {
    Park* park = count > 0 ? holder.get() : nullptr;
    if (park == nullptr) return;
    std::lock_guard<std::mutex> lock(park->mutex);
    try {
        threads_.reserve(static_cast<std::size_t>(count));
        park->threads.reserve(park->threads.size() + static_cast<std::size_t>(count));
        for (auto& t : park->threads) {
            if (static_cast<int>(threads_.size()) == count) break;
            if (t->loop == nullptr) threads_.push_back(t.get());
        }
        while (static_cast<int>(threads_.size()) < count) {
            std::unique_ptr<ParkedThread> made(new ParkedThread);
            made->thread = std::thread(parkedMain, park, made.get());
#if defined(__linux__)
            // Named by the thread that starts it, so that the name is there
            // once the lease is made, whenever the thread itself first runs.
            pthread_setname_np(made->thread.native_handle(), PARKED_THREAD_NAME);
#endif
            threads_.push_back(made.get());
            park->threads.push_back(std::move(made));
        }
    } catch (const std::system_error&) {
        // Fewer threads than asked for (the records have room reserved, so
        // a started thread is always kept).
    } catch (const std::bad_alloc&) {
    }
    int worker = 0;
    for (ParkedThread* t : threads_) {
        t->loop = loop;
        t->context = context;
        t->worker = ++worker;
        t->wake.notify_one();
    }
}

ThreadLease::~ThreadLease() {
    if (threads_.empty()) return;
    Park* park = holder.current();
    if (park == nullptr) return;
    std::unique_lock<std::mutex> lock(park->mutex);
    park->returned.wait(lock, [&] {
        for (ParkedThread* t : threads_)
            if (t->loop != nullptr) return false;
        return true;
    });
}

bool AsideRun::start(ThreadLease::Loop loop, void* context) {
    wait();
    lease_.reset(new (std::nothrow) ThreadLease(1, loop, context));
    if (lease_ && lease_->size() == 1) return true;
    lease_.reset();
    return false;
}

void AsideRun::wait() { lease_.reset(); }

void keepObject(void* object, int size, void (*destroy)(void*)) {
    if (object == nullptr) return;
    Park* park = holder.get();
    if (park == nullptr) {
        destroy(object);
        return;
    }
    void* before = nullptr;
    void (*destroyBefore)(void*) = nullptr;
    {
        std::lock_guard<std::mutex> lock(park->mutex);
        before = park->kept;
        destroyBefore = park->destroyKept;
        park->kept = object;
        park->keptSize = size;
        park->destroyKept = destroy;
    }
    // Outside the lock: ending an object returns its threads to the park.
    if (before != nullptr) destroyBefore(before);
}

void* takeKept(int size) {
    Park* park = holder.current();
    if (park == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(park->mutex);
    if (park->kept == nullptr || park->keptSize != size) return nullptr;
    void* taken = park->kept;
    park->kept = nullptr;
    return taken;
}

void dropKept() {
    if (Park* park = holder.current()) dropKeptOf(park);
}

void endParkedThreads() { holder.end(); }

int parkedThreadCount() {
    Park* park = holder.current();
    if (park == nullptr) return 0;
    std::lock_guard<std::mutex> lock(park->mutex);
    return static_cast<int>(park->threads.size());
}
