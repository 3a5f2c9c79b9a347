// Every transform and solver case at 1, 2, 4 and 8 threads and at the
// default count, beside a move-once baseline at the same count: the case's
// input bytes read once and its output bytes written once, shared out among
// that many threads as evenly as the library shares its work. Also the
// combination sweep at growing sizes, on the calling thread and shared out,
// from which the size where threads start to pay is read; and the hand-over
// of three short tasks to threads that look out for them and to threads
// that have gone to sleep, the cost a call pays when its threads slept
// since the last.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench_cases.h"
#include "core/ndim_data_operations.h"
#include "core/thread_pool.h"

namespace {

const int ITERATIONS = 24;

// The counts of the table; 0 stands for the default count.
const int COUNTS[] = {1, 2, 4, 8, 0};

std::string countName(int threads) { return threads == 0 ? "default" : std::to_string(threads); }

struct Arrays {
    std::vector<double> in;   // everything the case reads
    std::vector<double> out;  // everything it writes
};

// The input read once and the output written once, in `threads` parts.
void moveOnce(ThreadPool& pool, Arrays& a) {
    const int parts = pool.size();
    const std::size_t nIn = a.in.size();
    const std::size_t nOut = a.out.size();
    double sums[256] = {0};
    pool.forEach(parts, [&](int p, int) {
        const std::size_t i0 = nIn * p / parts;
        const std::size_t i1 = nIn * (p + 1) / parts;
        double s = 0.0;
        for (std::size_t i = i0; i < i1; ++i) s += a.in[i];
        sums[p] = s;
        const std::size_t o0 = nOut * p / parts;
        const std::size_t o1 = nOut * (p + 1) / parts;
        std::fill(a.out.begin() + static_cast<std::ptrdiff_t>(o0), a.out.begin() + static_cast<std::ptrdiff_t>(o1),
                  0.5);
    });
    benchmark::DoNotOptimize(sums);
}

struct Case {
    std::string label;
    int numDims;
    int sizes[4];
    std::vector<int> dims;
    enum Kind { FORWARD, BACKWARD, THRESHOLDING, INVERSION } kind;
};

// The sized object and every array of a case.
struct Setup {
    std::unique_ptr<Vantel> object;
    std::vector<double> x, wx, thresholds, AtA, AtY;
    int xSizes[4];
    int wxSizes[4];
    int numDims;

    Setup(const Case& c, int threads) : object(makeObject(c.dims, 3)), numDims(c.numDims) {
        object->setThreads(threads);
        int count = 1;
        for (int k = 0; k < 4; ++k) {
            xSizes[k] = k < c.numDims ? c.sizes[k] : 1;
            count *= xSizes[k];
        }
        x.resize(static_cast<std::size_t>(count));
        fillPattern(x.data(), count, 1);
        NdimData xView(numDims, xSizes, x.data(), nullptr);
        object->setSizes(xView, 1, c.kind == Case::THRESHOLDING || c.kind == Case::INVERSION);
        std::size_t waveCount = 1;
        for (int k = 0; k < 4; ++k) {
            wxSizes[k] = object->wxSize[k];
            waveCount *= static_cast<std::size_t>(wxSizes[k]);
        }
        wx.assign(waveCount, 0.0);
        if (c.kind == Case::BACKWARD) {
            NdimData wxView(numDims, wxSizes, wx.data(), nullptr);
            object->wavelets(xView, wxView, 1);
        }
        if (c.kind == Case::THRESHOLDING || c.kind == Case::INVERSION) {
            thresholds.assign(waveCount, c.kind == Case::THRESHOLDING ? 0.25 : 0.05);
        }
        if (c.kind == Case::INVERSION) {
            const int n = object->numSlices;
            AtY.resize(x.size());
            fillPattern(AtY.data(), count, 4);
            AtA.assign(static_cast<std::size_t>(n) * n, 0.1);
            for (int j = 0; j < n; ++j) AtA[static_cast<std::size_t>(j) * (n + 1)] = 2.0;
        }
    }

    // The bytes the case reads and writes.
    Arrays traffic(const Case& c) const {
        Arrays a;
        switch (c.kind) {
            case Case::FORWARD: a.in.resize(x.size()); a.out.resize(wx.size()); break;
            case Case::BACKWARD: a.in.resize(wx.size()); a.out.resize(x.size()); break;
            case Case::THRESHOLDING: a.in.resize(x.size() + thresholds.size()); a.out.resize(x.size()); break;
            case Case::INVERSION:
                a.in.resize(2 * x.size() + thresholds.size() + AtA.size());
                a.out.resize(x.size());
                break;
        }
        std::fill(a.in.begin(), a.in.end(), 0.25);
        return a;
    }

    void run(const Case& c) {
        NdimData xView(numDims, xSizes, x.data(), nullptr);
        NdimData wxView(numDims, wxSizes, wx.data(), nullptr);
        switch (c.kind) {
            case Case::FORWARD: object->wavelets(xView, wxView, 1); break;
            case Case::BACKWARD: object->wavelets(xView, wxView, -1); break;
            case Case::THRESHOLDING: {
                std::vector<double> y(x.size());
                NdimData yView(numDims, xSizes, y.data(), nullptr);
                NdimData tView(numDims, wxSizes, thresholds.data(), nullptr);
                object->analysisThresholding(xView, yView, tView, ITERATIONS);
                benchmark::DoNotOptimize(y.data());
                break;
            }
            case Case::INVERSION: {
                const int n = object->numSlices;
                const int square[2] = {n, n};
                NdimData aView(2, square, AtA.data(), nullptr);
                NdimData atyView(numDims, xSizes, AtY.data(), nullptr);
                NdimData tView(numDims, wxSizes, thresholds.data(), nullptr);
                object->analysisInversion(xView, aView, atyView, tView, ITERATIONS, false);
                break;
            }
        }
    }
};

std::vector<Case> cases() {
    std::vector<Case> list;
    const struct {
        const char* label;
        int numDims;
        int sizes[4];
        std::vector<int> dims;
    } transforms[] = {
        {"1024x1024 dim 1", 2, {1024, 1024, 1, 1}, {0}},
        {"1024x1024 dim 2", 2, {1024, 1024, 1, 1}, {1}},
        {"1024x1024 dims [1 2]", 2, {1024, 1024, 1, 1}, {0, 1}},
        {"256x256 dims [1 2]", 2, {256, 256, 1, 1}, {0, 1}},
        {"128x128 dims [1 2]", 2, {128, 128, 1, 1}, {0, 1}},
        {"128x128x64 dim 3", 3, {128, 128, 64, 1}, {2}},
        // One long vector, contiguous: nothing beside it to share out.
        {"1x1048576 dim 2", 2, {1, 1048576, 1, 1}, {1}},
        {"1048576x1 dim 1", 2, {1048576, 1, 1, 1}, {0}},
    };
    for (const auto& t : transforms) {
        for (int direction : {1, -1}) {
            Case c;
            c.label = std::string(t.label) + (direction > 0 ? " forward" : " backward");
            c.numDims = t.numDims;
            std::copy(t.sizes, t.sizes + 4, c.sizes);
            c.dims = t.dims;
            c.kind = direction > 0 ? Case::FORWARD : Case::BACKWARD;
            list.push_back(c);
        }
    }
    list.push_back({"thresholding 128x128 [1 2]", 2, {128, 128, 1, 1}, {0, 1}, Case::THRESHOLDING});
    list.push_back({"thresholding 512x512 [1 2]", 2, {512, 512, 1, 1}, {0, 1}, Case::THRESHOLDING});
    list.push_back({"thresholding 1024x4096 dim 2", 2, {1024, 4096, 1, 1}, {1}, Case::THRESHOLDING});
    list.push_back({"inversion 8x65536 dim 2", 2, {8, 65536, 1, 1}, {1}, Case::INVERSION});
    list.push_back({"inversion 65536x8 dim 1", 2, {65536, 8, 1, 1}, {0}, Case::INVERSION});
    return list;
}

std::string benchName(const Case& c, const char* what, int threads) {
    return "threads/" + c.label + "/" + what + "/" + countName(threads);
}

// The sweep of a thresholding iteration's projection, u = clip[1.0*z -
// 1.0*u], over n elements, with or without the pool shared out.
void runSweep(benchmark::State& state, int n, int threads) {
    std::vector<double> u(static_cast<std::size_t>(n)), z(u.size()), t(u.size(), 0.25);
    fillPattern(u.data(), n, 7);
    fillPattern(z.data(), n, 8);
    const int sizes[1] = {n};
    NdimData uv(1, sizes, u.data(), nullptr);
    NdimData zv(1, sizes, z.data(), nullptr);
    NdimData tv(1, sizes, t.data(), nullptr);
    ThreadPool pool(threadCountFor(threads));
    const ActivePoolScope scope(threads == 1 ? nullptr : &pool);
    for (auto _ : state) {
        (1.0 * zv - 1.0 * uv).LinfProjectTo(uv, tv, 1.0);
        benchmark::DoNotOptimize(u.data());
        benchmark::ClobberMemory();
    }
}

// Three tasks of 24 parts, each part about 2.5 us of work on the thread
// that takes it, as a call of a few scales hands them out. With `pause`,
// each repetition starts after the calling thread has been busy for 300 us
// (not timed): longer than the pool's threads look out, so they sleep and
// the first task wakes them, as a call does whose threads slept since the
// last call.
void runHandOvers(benchmark::State& state, int threads, bool pause) {
    typedef std::chrono::steady_clock Clock;
    const auto busy = [](double microseconds) {
        const Clock::time_point start = Clock::now();
        while (std::chrono::duration<double, std::micro>(Clock::now() - start).count() < microseconds) {
        }
    };
    ThreadPool pool(threadCountFor(threads));
    for (auto _ : state) {
        if (pause) {
            state.PauseTiming();
            busy(300.0);
            state.ResumeTiming();
        }
        for (int task = 0; task < 3; ++task) pool.forEach(24, [&](int, int) { busy(2.5); });
    }
}

}  // namespace

void registerThreadCases(std::vector<ThreadRow>& rows) {
    static const std::vector<Case> list = cases();
    for (const Case& c : list) {
        ThreadRow row;
        row.label = c.label;
        for (int threads : COUNTS) {
            const std::string library = benchName(c, "library", threads);
            const std::string baseline = benchName(c, "move-once", threads);
            benchmark::RegisterBenchmark(library.c_str(), [&c, threads](benchmark::State& state) {
                Setup setup(c, threads);
                for (auto _ : state) {
                    setup.run(c);
                    benchmark::ClobberMemory();
                }
            })->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.3);
            benchmark::RegisterBenchmark(baseline.c_str(), [&c, threads](benchmark::State& state) {
                Setup setup(c, 1);
                Arrays a = setup.traffic(c);
                ThreadPool pool(threadCountFor(threads));
                for (auto _ : state) {
                    moveOnce(pool, a);
                    benchmark::ClobberMemory();
                }
            })->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.3);
            row.counts.push_back(countName(threads));
            row.library.push_back(library);
            row.moveOnce.push_back(baseline);
        }
        rows.push_back(row);
    }
    for (int log = 12; log <= 22; log += 2) {
        ThreadRow row;
        const int n = 1 << log;
        row.label = "sweep of " + std::to_string(n) + " doubles";
        for (int threads : {1, 0}) {
            const std::string name = "threads/sweep " + std::to_string(n) + "/" + countName(threads);
            benchmark::RegisterBenchmark(name.c_str(), [n, threads](benchmark::State& state) {
                runSweep(state, n, threads);
            })->Unit(benchmark::kMicrosecond)->UseRealTime();
            row.counts.push_back(countName(threads));
            row.library.push_back(name);
            row.moveOnce.push_back("");
        }
        rows.push_back(row);
    }
    for (bool pause : {false, true}) {
        ThreadRow row;
        row.label = pause ? "3 tasks, threads asleep" : "3 tasks, threads looking out";
        for (int threads : COUNTS) {
            const std::string name = std::string("threads/hand-overs") + (pause ? " after a pause/" : "/") +
                                     countName(threads);
            benchmark::RegisterBenchmark(name.c_str(), [threads, pause](benchmark::State& state) {
                runHandOvers(state, threads, pause);
            })->Unit(benchmark::kMicrosecond)->UseRealTime();
            row.counts.push_back(countName(threads));
            row.library.push_back(name);
            row.moveOnce.push_back("");
        }
        rows.push_back(row);
    }
}
