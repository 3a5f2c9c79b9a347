#include "interruption.h"

#include <atomic>
#include <thread>

namespace {
// Set by the calling thread before any worker of its call starts; workers
// only read the answer it has seen, never the host.
std::atomic<InterruptQuery> currentQuery{nullptr};
std::thread::id askingThread;
std::atomic<bool> requested{false};
std::atomic<long long> checks{0};
}  // namespace

void setInterruptQuery(InterruptQuery query) {
    askingThread = std::this_thread::get_id();
    requested.store(false);
    currentQuery.store(query);
}

bool interruptRequested() {
    checks.fetch_add(1, std::memory_order_relaxed);
    if (!requested.load() && std::this_thread::get_id() == askingThread) {
        const InterruptQuery query = currentQuery.load();
        if (query != nullptr && query()) requested.store(true);
    }
    return requested.load();
}

bool interruptionSeen() { return requested.load(); }

long long interruptChecksMade() { return checks.load(std::memory_order_relaxed); }
