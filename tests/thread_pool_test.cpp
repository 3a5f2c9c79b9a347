// The worker pool: every chunk once, owned chunks on their owners, messages of chunks printed by the
// calling thread in chunk order, nesting on the calling thread, stopping at
// an interruption, and the default thread count with its environment
// variable.
#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/console.h"
#include "core/interruption.h"
#include "core/thread_pool.h"
#include "support/console_capture.h"
#include "support/environment.h"

namespace {

const int kPoolSizes[] = {1, 2, 3, 7, 0};  // 0: the default count

TEST(ThreadPool, RunsEveryChunkOnceAtEveryThreadCount) {
    for (int threads : kPoolSizes) {
        ThreadPool pool(threadCountFor(threads));
        // Owned tasks around the words of their chunk bits and beyond their
        // largest count (then in claim order); the last count is beyond what
        // one task's word holds as claims, so that each claim takes several
        // chunks.
        for (bool owned : {false, true}) {
            for (int chunks : {0, 1, 5, 64, 65, ThreadPool::OWNED_CHUNKS_MAXIMUM, ThreadPool::OWNED_CHUNKS_MAXIMUM + 1,
                               1000, (1 << 20) + 3}) {
                std::vector<std::atomic<int>> runs(static_cast<size_t>(chunks));
                for (auto& r : runs) r = 0;
                std::atomic<int> badWorker(0);
                auto chunk = [&](int c, int worker) {
                    if (worker < 0 || worker >= pool.size()) ++badWorker;
                    ++runs[static_cast<size_t>(c)];
                };
                pool.forEach(chunks, chunk, 1 << 30, owned);
                for (int c = 0; c < chunks; ++c)
                    EXPECT_EQ(runs[static_cast<size_t>(c)], 1) << threads << " " << owned << " " << c;
                EXPECT_EQ(badWorker, 0);
            }
        }
    }
}

// Every chunk waits until each worker that takes part has started one, so
// no worker is done with its own chunks before every worker has taken its
// own: chunk c then runs on worker c % n, n = min(size, maxWorkers, chunks).
TEST(ThreadPool, OwnedChunksRunOnTheirOwners) {
    struct Case {
        int threads;
        int chunks;
        int maxWorkers;
    };
    for (const Case& c : {Case{2, 2, 8}, Case{3, 3, 8}, Case{7, 7, 8}, Case{7, 4, 8}, Case{7, 5, 5}}) {
        ThreadPool pool(c.threads);
        ASSERT_EQ(pool.size(), c.threads);
        const int owners = std::min(std::min(c.threads, c.maxWorkers), c.chunks);
        for (int round = 0; round < 20; ++round) {
            std::vector<int> ranOn(static_cast<size_t>(c.chunks), -1);
            std::atomic<int> started(0);
            pool.forEach(c.chunks, [&](int chunk, int worker) {
                ranOn[static_cast<size_t>(chunk)] = worker;
                if (++started <= owners) {
                    while (started < owners) std::this_thread::yield();
                }
            }, c.maxWorkers, true);
            for (int k = 0; k < c.chunks; ++k)
                EXPECT_EQ(ranOn[static_cast<size_t>(k)], k % owners) << c.threads << " " << c.chunks << " " << k;
        }
    }
}

TEST(ThreadPool, WorkersBeyondTheLimitTakeNoChunk) {
    ThreadPool pool(4);
    std::atomic<int> beyond(0);
    pool.forEach(200, [&](int, int worker) { beyond += worker >= 2 ? 1 : 0; }, 2);
    EXPECT_EQ(beyond, 0);
}

// The sink a check of the printing thread wraps.
ConsoleSink wrappedSink = nullptr;
std::thread::id printingThread;
std::atomic<bool> printedElsewhere(false);

void checkingSink(const char* text) {
    if (std::this_thread::get_id() != printingThread) printedElsewhere = true;
    wrappedSink(text);
}

TEST(ThreadPool, MessagesOfChunksComeOutInChunkOrderFromTheCallingThread) {
    std::string expected;
    for (int c = 0; c < 64; ++c) expected += "chunk " + std::to_string(c) + "\nsecond " + std::to_string(c) + "\n";
    printingThread = std::this_thread::get_id();
    for (int threads : kPoolSizes) {
        ThreadPool pool(threadCountFor(threads));
        ConsoleCapture console;
        printedElsewhere = false;
        wrappedSink = setConsoleSink(checkingSink);
        pool.forEach(64, [](int chunk, int) {
            consolePrintf("chunk %i\n", chunk);
            consolePrintf("second %i\n", chunk);
        });
        setConsoleSink(wrappedSink);
        EXPECT_EQ(console.take(), expected) << threads;
        EXPECT_FALSE(printedElsewhere) << threads;
    }
}

TEST(ThreadPool, ARunInsideAChunkRunsOnItsThreadInOrder) {
    ThreadPool pool(4);
    std::vector<std::vector<int>> seen(8);
    pool.forEach(8, [&](int chunk, int) {
        EXPECT_EQ(activePool(), nullptr);
        pool.forEach(5, [&](int inner, int worker) {
            EXPECT_EQ(worker, 0);
            seen[static_cast<size_t>(chunk)].push_back(inner);
        });
    });
    for (const std::vector<int>& s : seen) EXPECT_EQ(s, std::vector<int>({0, 1, 2, 3, 4}));
}

TEST(ThreadPool, TheActivePoolHoldsForItsScopeOnly) {
    ThreadPool pool(2);
    EXPECT_EQ(activePool(), nullptr);
    {
        ActivePoolScope scope(&pool);
        EXPECT_EQ(activePool(), &pool);
        std::atomic<int> nonNull(0);
        pool.forEach(16, [&](int, int) { nonNull += activePool() != nullptr ? 1 : 0; });
        EXPECT_EQ(nonNull, 0);
    }
    EXPECT_EQ(activePool(), nullptr);
}

TEST(ThreadPool, TheActiveScopeBoundsTheThreadsWorkMayUse) {
    ThreadPool pool(4);
    ASSERT_EQ(pool.size(), 4);
    EXPECT_EQ(activeThreadCount(), 1);
    {
        ActivePoolScope all(&pool);
        EXPECT_EQ(activeThreadCount(), 4);
        {
            ActivePoolScope some(&pool, 3);
            EXPECT_EQ(activeThreadCount(), 3);
            // More than the pool has is the pool.
            ActivePoolScope more(&pool, 9);
            EXPECT_EQ(activeThreadCount(), 4);
        }
        EXPECT_EQ(activeThreadCount(), 4);
        ActivePoolScope none(nullptr, 3);
        EXPECT_EQ(activeThreadCount(), 1);
    }
    EXPECT_EQ(activeThreadCount(), 1);
}

TEST(ThreadPool, OwnedPartsHoldForTheirScopeWithAPool) {
    ThreadPool pool(4);
    EXPECT_FALSE(activePartsOwned());
    {
        ActivePoolScope owned(&pool, 3, true);
        EXPECT_TRUE(activePartsOwned());
        {
            ActivePoolScope taken(&pool, 3);
            EXPECT_FALSE(activePartsOwned());
        }
        EXPECT_TRUE(activePartsOwned());
        // Inside a chunk no pool is active, so nothing is owned there.
        std::atomic<int> ownedInside(0);
        pool.forEach(8, [&](int, int) { ownedInside += activePartsOwned() ? 1 : 0; });
        EXPECT_EQ(ownedInside, 0);
        ActivePoolScope none(nullptr, 3, true);
        EXPECT_FALSE(activePartsOwned());
    }
    EXPECT_FALSE(activePartsOwned());
}

std::atomic<bool> interruptionAsked(false);

bool pendingInterruption() {
    interruptionAsked = true;
    return true;
}

// Every worker holds its first chunk until the calling thread has asked
// after its own; then none starts another.
TEST(ThreadPool, AnInterruptionStopsFurtherChunks) {
    for (int threads : {1, 4}) {
        ThreadPool pool(threads);
        interruptionAsked = false;
        InterruptScope interrupt(pendingInterruption);
        std::atomic<int> runs(0);
        pool.forEach(1000, [&](int, int worker) {
            ++runs;
            if (worker == 0) return;
            while (!interruptionAsked) std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });
        EXPECT_TRUE(pool.stopped()) << threads;
        EXPECT_LE(runs, pool.size()) << threads;
    }
}

// A chunk that throws, on the calling thread or on a worker: the exception
// comes out of forEach on the calling thread once every chunk in flight has
// ended, and the pool, the console and later tasks work as before.
TEST(ThreadPool, AnExceptionOfAChunkIsThrownOnTheCallingThread) {
    for (int thrower : {0, 1}) {
        ThreadPool pool(2);
        ASSERT_EQ(pool.size(), 2);
        ConsoleCapture console;
        // Each thread's first chunk waits until both threads have one, so
        // the throwing thread surely runs a chunk.
        std::atomic<int> started(0);
        std::atomic<int> inFlight(0);
        bool threw = false;
        try {
            pool.forEach(64, [&](int, int worker) {
                ++inFlight;
                started |= 1 << worker;
                while (started != 3) std::this_thread::yield();
                --inFlight;
                if (worker == thrower) throw std::runtime_error("chunk failed");
            });
        } catch (const std::runtime_error& e) {
            threw = true;
            EXPECT_STREQ(e.what(), "chunk failed");
        }
        EXPECT_TRUE(threw) << thrower;
        EXPECT_EQ(inFlight, 0) << thrower;
        consolePrintf("after %i\n", thrower);
        EXPECT_EQ(console.take(), "after " + std::to_string(thrower) + "\n");
        std::vector<std::atomic<int>> runs(100);
        for (auto& r : runs) r = 0;
        pool.forEach(100, [&](int chunk, int) {
            consolePrintf("%i,", chunk % 10);
            ++runs[static_cast<size_t>(chunk)];
        });
        for (const auto& r : runs) EXPECT_EQ(r, 1) << thrower;
        std::string expected;
        for (int c = 0; c < 100; ++c) expected += std::to_string(c % 10) + ",";
        EXPECT_EQ(console.take(), expected) << thrower;
    }
}

TEST(ThreadCount, EnvironmentValuesThatCount) {
    struct Case {
        const char* text;
        int count;
    };
    const Case cases[] = {{"1", 1}, {"8", 8}, {"0012", 12}, {"0", 0}, {"", 0}, {"-2", 0}, {"2.5", 0},
                          {"3 ", 0}, {" 3", 0}, {"four", 0}, {"1e3", 0}, {"99999999999", 0}};
    for (const Case& c : cases) EXPECT_EQ(threadCountFromText(c.text), c.count) << c.text;
    EXPECT_EQ(threadCountFromText(nullptr), 0);
}

TEST(ThreadCount, TheEnvironmentVariableSetsTheDefaultWhenItIsAPositiveInteger) {
    ScopedEnvironment variable("VANTEL_NUM_THREADS", nullptr);
    const int cores = defaultThreadCount();
    EXPECT_GE(cores, 1);
    variable.set("3");
    EXPECT_EQ(defaultThreadCount(), 3);
    EXPECT_EQ(threadCountFor(0), 3);
    EXPECT_EQ(threadCountFor(5), 5) << "an explicit count wins";
    for (const char* unusable : {"2.5", "abc", "0", "-4"}) {
        variable.set(unusable);
        EXPECT_EQ(defaultThreadCount(), cores) << unusable;
    }
}

#if defined(__linux__)
// The default is the number of cores the affinity mask leaves (as
// `taskset -c 0` sets it: one), read on the calling thread; the test narrows
// the mask of its own thread alone, then puts it back.
TEST(ThreadCount, TheDefaultFollowsTheAffinityMask) {
    ScopedEnvironment variable("VANTEL_NUM_THREADS", nullptr);
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    EXPECT_EQ(defaultThreadCount(), CPU_COUNT(&original));
    int first = 0;
    while (!CPU_ISSET(first, &original)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int narrowed = defaultThreadCount();
    // A module call asking for more threads than the mask's cores runs at
    // that count; the library itself still takes any count it is given.
    const int call = callThreadCount(7);
    const int asked = threadCountFor(7);
    ScopedEnvironment many("VANTEL_NUM_THREADS", "99999");
    const int fromVariable = callThreadCount(0);
    ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
    EXPECT_EQ(narrowed, 1);
    EXPECT_EQ(call, 1);
    EXPECT_EQ(asked, 7);
    EXPECT_EQ(fromVariable, 1);
}

TEST(ThreadCount, ALargeCallAtTheDefaultTakesTheCoresOtherProcessesLeave) {
    ScopedEnvironment variable("VANTEL_NUM_THREADS", nullptr);
    const int cores = defaultThreadCount();
    const long long large = BUSY_MACHINE_ELEMENTS_MINIMUM;
    // Threads of this process spinning on every core (a BLAS after a
    // product) are counted as its own, which a large call leaves aside.
    std::atomic<bool> stop(false);
    std::atomic<int> started(0);
    std::vector<std::thread> own;
    for (int k = 0; k < cores; ++k) {
        own.emplace_back([&] {
            ++started;
            while (!stop.load(std::memory_order_relaxed)) {
            }
        });
    }
    while (started < cores) std::this_thread::yield();
    const int ownRunning = runnableThreadsOfThisProcess();
    stop = true;
    for (std::thread& t : own) t.join();
    // Processes running on every core: a large call at the default count
    // takes one thread; a smaller call, a request and the variable do not
    // look. The children only spin (no thread is started in them).
    std::vector<pid_t> children;
    for (int k = 0; k < cores; ++k) {
        const pid_t child = fork();
        if (child == -1) {
            ADD_FAILURE() << "fork failed";
            break;
        }
        if (child == 0) {
            // Ended with the test's process whatever happens to it. The
            // steps are volatile: a loop without any could be taken away.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            volatile unsigned long steps = 0;
            for (;;) steps = steps + 1;
        }
        children.push_back(child);
    }
    // Each child is running once its state says so.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int largeCall = callThreadCount(0, large);
    while (largeCall != 1 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        largeCall = callThreadCount(0, large);
    }
    const int smallCall = callThreadCount(0, large - 1);
    const int requested = callThreadCount(2, large);
    int fromVariable = 0;
    {
        ScopedEnvironment two("VANTEL_NUM_THREADS", "2");
        fromVariable = callThreadCount(0, large);
    }
    for (pid_t child : children) {
        if (child <= 0) continue;  // never the process group
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    EXPECT_GE(ownRunning, cores + 1) << "this process's spinning threads were not all counted as its own";
    EXPECT_EQ(largeCall, 1);
    EXPECT_EQ(smallCall, cores);
    EXPECT_EQ(requested, std::min(2, cores));
    EXPECT_EQ(fromVariable, std::min(2, cores));
}
#endif

}  // namespace
