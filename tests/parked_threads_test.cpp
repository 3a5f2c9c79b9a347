// Threads kept between operations: a second pool starts no thread, the
// threads carry the library's name, they end on request and at the next
// lease start afresh, they block once no task comes, and a child made by
// fork() builds its own.
#include <gtest/gtest.h>

#include "core/parked_threads.h"
#include "core/thread_pool.h"

// Thread names and fork() are what Linux offers; elsewhere the threads are
// kept the same way, unnamed.
#if defined(__linux__)
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Calls f(task folder) for every thread of this process that carries the
// library's name; false where /proc cannot be read.
template <class F>
bool forEachNamedThread(F f) {
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return false;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        std::ifstream comm(task + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name == PARKED_THREAD_NAME) f(task);
    }
    closedir(tasks);
    return true;
}

// Threads of this process that carry the library's name.
int namedThreads() {
    int count = 0;
    return forEachNamedThread([&](const std::string&) { ++count; }) ? count : -1;
}

// namedThreads() once it is `expected`, or after two seconds: a joined
// thread leaves the process's list of threads a moment after its join
// returns (its exit ends after it wakes the joiner).
int namedThreadsSettledAt(int expected) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int count = namedThreads();
    while (count != expected && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        count = namedThreads();
    }
    return count;
}

// Threads of the library's name that are not asleep (state other than S),
// or -1 where /proc cannot tell.
int namedThreadsAwake() {
    int count = 0;
    const bool read = forEachNamedThread([&](const std::string& task) {
        std::ifstream stat(task + "/stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t end = line.rfind(')');
        // A thread gone meanwhile leaves no line.
        if (end != std::string::npos && end + 2 < line.size() && line[end + 2] != 'S') ++count;
    });
    return read ? count : -1;
}

// namedThreadsAwake() once none is awake, or after two seconds: a thread
// done with a task looks out for the next a while before it sleeps.
int namedThreadsAwakeSettled() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int awake = namedThreadsAwake();
    while (awake > 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        awake = namedThreadsAwake();
    }
    return awake;
}

int chunksRun(ThreadPool& pool, int chunks) {
    std::atomic<int> runs(0);
    pool.forEach(chunks, [&](int, int) { ++runs; });
    return runs;
}

TEST(ParkedThreads, ASecondPoolStartsNoThreadAndTheyEndOnRequest) {
    endParkedThreads();
    ASSERT_EQ(namedThreadsSettledAt(0), 0);
    {
        ThreadPool first(4);
        ASSERT_EQ(first.size(), 4);
        EXPECT_EQ(chunksRun(first, 100), 100);
    }
    EXPECT_EQ(parkedThreadCount(), 3);
    EXPECT_EQ(namedThreadsSettledAt(3), 3);
    for (int call = 0; call < 50; ++call) {
        ThreadPool again(call % 2 == 0 ? 4 : 3);
        EXPECT_EQ(chunksRun(again, 20), 20);
    }
    EXPECT_EQ(parkedThreadCount(), 3) << "a pool of no more threads than parked started a thread";
    {
        // Two pools at once share no thread.
        ThreadPool a(3), b(3);
        EXPECT_EQ(a.size() + b.size(), 6);
        EXPECT_EQ(chunksRun(a, 30) + chunksRun(b, 30), 60);
    }
    EXPECT_EQ(parkedThreadCount(), 4);
    endParkedThreads();
    EXPECT_EQ(parkedThreadCount(), 0);
    EXPECT_EQ(namedThreadsSettledAt(0), 0) << "a thread of the library was left after the end";
    ThreadPool afresh(3);
    EXPECT_EQ(afresh.size(), 3);
    EXPECT_EQ(chunksRun(afresh, 9), 9);
}

TEST(ParkedThreads, APoolGivenBackServesTheNextOperationOfItsCount) {
    endParkedThreads();
    ThreadPool* first = ThreadPool::take(4);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(chunksRun(*first, 40), 40);
    ThreadPool::giveBack(first);
    const int started = parkedThreadCount();
    {
        TakenPool again(ThreadPool::take(4));
        EXPECT_EQ(again.get(), first) << "the kept pool was not handed to an operation of its count";
        EXPECT_EQ(chunksRun(*again, 40), 40);
    }
    {
        // Another count: a pool of its own, from the kept one's threads.
        TakenPool other(ThreadPool::take(3));
        EXPECT_EQ(other->size(), 3);
        EXPECT_EQ(chunksRun(*other, 30), 30);
    }
    EXPECT_EQ(parkedThreadCount(), started) << "a pool of a smaller count started threads";
    endParkedThreads();
    EXPECT_EQ(namedThreadsSettledAt(0), 0) << "the kept pool's threads were left after the end";
    TakenPool afresh(ThreadPool::take(3));
    EXPECT_EQ(chunksRun(*afresh, 9), 9);
}

TEST(ParkedThreads, ThreadsSleepOnceNoTaskComes) {
    // Tasks whose one part takes long: the threads done with theirs look
    // out for a while, then block.
    ThreadPool pool(4);
    ASSERT_EQ(pool.size(), 4);
    for (bool owned : {true, false}) {
        std::atomic<int> runs(0);
        pool.forEach(8, [&](int chunk, int) {
            if (chunk == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ++runs;
        }, 1 << 30, owned);
        EXPECT_EQ(runs, 8);
        EXPECT_EQ(namedThreadsAwakeSettled(), 0) << "threads still running two seconds after a task, owned " << owned;
    }
}

TEST(ParkedThreads, TasksBetweenPausesRunEveryChunkOnceAndTheThreadsSleepAfter) {
    // Pauses from none to longer than the threads look out: they sleep, are
    // woken, and some wake too late for the task that woke them.
    ThreadPool pool(7);
    ASSERT_EQ(pool.size(), 7);
    const int pauses[] = {0, 20, 60, 150, 400};
    for (int round = 0; round < 250; ++round) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(pauses[round % 5]);
        while (std::chrono::steady_clock::now() < until) {
        }
        std::vector<std::atomic<int>> runs(13);
        for (auto& r : runs) r = 0;
        pool.forEach(13, [&](int chunk, int) { ++runs[static_cast<size_t>(chunk)]; }, 1 << 30, round % 2 == 1);
        for (int c = 0; c < 13; ++c) ASSERT_EQ(runs[static_cast<size_t>(c)], 1) << "round " << round << " chunk " << c;
    }
    EXPECT_EQ(namedThreadsAwakeSettled(), 0) << "threads still running two seconds after the last task";
}

TEST(ParkedThreads, ATaskWakesEverySleepingWorkerItUses) {
    // The calling thread wakes a few sleeping workers and they wake the
    // rest: each part waits until every worker has started one, which
    // only holds if every sleeper was woken (no part could start twice).
    for (int threads : {3, 7}) {
        ThreadPool pool(threads);
        ASSERT_EQ(pool.size(), threads);
        for (int round = 0; round < 5; ++round) {
            ASSERT_EQ(namedThreadsAwakeSettled(), 0) << "the workers did not sleep";
            std::atomic<int> started(0);
            std::atomic<int> late(0);
            pool.forEach(threads, [&](int, int) {
                ++started;
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (started < threads) {
                    if (std::chrono::steady_clock::now() > giveUp) {
                        ++late;
                        return;
                    }
                    std::this_thread::yield();
                }
            });
            EXPECT_EQ(late, 0) << threads << " threads, round " << round << ": a worker was never woken";
        }
    }
}

struct AsideWork {
    std::atomic<bool> done{false};
    std::thread::id ranOn;
};

void slowAside(void* context, int) {
    AsideWork* work = static_cast<AsideWork*>(context);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    work->ranOn = std::this_thread::get_id();
    work->done = true;
}

TEST(ParkedThreads, AnAsideRunRunsOnAParkedThreadAndIsWaitedFor) {
    AsideWork waited;
    AsideRun run;
    ASSERT_TRUE(run.start(&slowAside, &waited));
    run.wait();
    EXPECT_TRUE(waited.done);
    EXPECT_NE(waited.ranOn, std::this_thread::get_id());
    AsideWork ended;
    {
        AsideRun scoped;
        ASSERT_TRUE(scoped.start(&slowAside, &ended));
    }
    EXPECT_TRUE(ended.done) << "the destructor returned before the function had";
    // A second start waits for the first run.
    AsideWork first, second;
    ASSERT_TRUE(run.start(&slowAside, &first));
    ASSERT_TRUE(run.start(&slowAside, &second));
    EXPECT_TRUE(first.done);
    run.wait();
    EXPECT_TRUE(second.done);
}

TEST(ParkedThreads, AForkedChildBuildsItsOwnThreads) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer cannot start threads in a child of a process that has threads "
                    "(the plain and address-sanitized builds run this test)";
#endif
    {
        ThreadPool parent(3);
        ASSERT_EQ(chunksRun(parent, 10), 10);
    }
    ASSERT_GE(parkedThreadCount(), 2);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Exit codes: 0 right, 1 inherited threads counted, 2 wrong pool, 3 wrong chunks.
        int code = 0;
        if (parkedThreadCount() != 0 || namedThreads() != 0) code = 1;
        {
            ThreadPool own(3);
            if (own.size() != 3) code = 2;
            if (chunksRun(own, 50) != 50) code = 3;
        }
        if (code == 0 && namedThreadsSettledAt(2) != 2) code = 1;
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ThreadPool still(3);
    EXPECT_EQ(chunksRun(still, 12), 12) << "the parent's threads no longer serve it after the fork";
}

}  // namespace

#endif
