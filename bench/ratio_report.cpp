/*
 * Keeps one time per benchmark while the run goes on, converted to milliseconds and keyed by name,
 * and turns these times into tables afterwards. The reporter has to have received its runs before
 * either table is printed, since the printing functions only look times up. A time that was not
 * recorded comes back as a negative number and travels through the ratios to the output as a dash,
 * so a filtered run still prints complete tables.
 */
#include "ratio_report.h"

#include <cstdio>

#include "core/thread_pool.h"

void RecordingReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.error_occurred) continue;
        // The function name lacks the suffixes Google Benchmark adds for display, such as
        // /real_time, so it equals the name used at registration.
        const std::string name = run.run_name.function_name;
        // Per iteration, in the run's own unit: 2500 in microseconds is stored as 2.5.
        double ms = run.GetAdjustedRealTime();
        switch (run.time_unit) {
            case benchmark::kNanosecond: ms *= 1e-6; break;
            case benchmark::kMicrosecond: ms *= 1e-3; break;
            case benchmark::kMillisecond: break;
            case benchmark::kSecond: ms *= 1e3; break;
        }
        if (run.run_type == Run::RT_Aggregate) {
            if (run.aggregate_name != "median") continue;
            times_[name] = ms;
            // From here on a single repetition can no longer replace the median.
            fromMedian_[name] = true;
        } else if (!fromMedian_[name]) {
            // Without a median, the last run reported under a name wins.
            times_[name] = ms;
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

double RecordingReporter::milliseconds(const std::string& name) const {
    const auto found = times_.find(name);
    return found == times_.end() ? -1.0 : found->second;
}

namespace {

void printTime(double ms) {
    if (ms < 0) {
        std::printf(" %12s", "-");
    } else {
        std::printf(" %12.3f", ms);
    }
}

void printRatio(double numerator, double denominator) {
    if (numerator < 0 || denominator <= 0) {
        std::printf(" %10s", "-");
    } else {
        std::printf(" %10.2f", numerator / denominator);
    }
}

}  // namespace

void printRatios(const RecordingReporter& times, const std::vector<RatioRow>& rows,
                 const std::vector<Comparison>& comparisons) {
    std::printf("\n%-34s %12s %12s %12s %12s %12s %10s %10s %10s %10s\n", "case (times in ms)", "fast",
                "write-once", "plain", "transforms", "sweeps", "fast/write", "plain/fast", "fast/trans",
                "rest/sweep");
    for (const RatioRow& row : rows) {
        const double fast = times.milliseconds(row.fast);
        const double writeOnce = times.milliseconds(row.writeOnce);
        const double plain = times.milliseconds(row.straightforward);
        const double transforms = row.transforms.empty() ? -1.0 : times.milliseconds(row.transforms);
        const double sweeps = row.sweeps.empty() ? -1.0 : times.milliseconds(row.sweeps);
        // The solver's time beyond its transforms.
        const double rest = fast >= 0 && transforms >= 0 ? fast - transforms : -1.0;
        std::printf("%-34s", row.label.c_str());
        printTime(fast);
        printTime(writeOnce);
        printTime(plain);
        printTime(transforms);
        printTime(sweeps);
        printRatio(fast, writeOnce);
        printRatio(plain, fast);
        printRatio(fast, transforms);
        // If the transforms measure slower than the solver, say 11 ms against 10, rest is -1 and
        // the column shows a dash.
        printRatio(rest, sweeps);
        std::printf("\n");
    }
    std::printf("\n");
    for (const Comparison& c : comparisons) {
        std::printf("%-60s", c.label.c_str());
        printRatio(times.milliseconds(c.numerator), times.milliseconds(c.denominator));
        std::printf("\n");
    }
}

void printThreadTable(const RecordingReporter& times, const std::vector<ThreadRow>& rows) {
    std::printf("\nThreads: time in ms, speedup over 1 thread, time over move-once at the same count\n");
    std::printf("(default: %d threads, the cores this process may run on or VANTEL_NUM_THREADS)\n",
                defaultThreadCount());
    std::printf("%-34s %8s %12s %10s %10s\n", "case", "threads", "time", "speedup", "/move-once");
    for (const ThreadRow& row : rows) {
        // The first count is the reference, so rows must list one thread first: 8 ms there and 2
        // ms at four threads print a speedup of 4.00.
        const double one = row.library.empty() ? -1.0 : times.milliseconds(row.library[0]);
        for (std::size_t k = 0; k < row.library.size(); ++k) {
            const double t = times.milliseconds(row.library[k]);
            // counts and moveOnce are read at library's index, so they need at least as many
            // entries.
            const double base = row.moveOnce[k].empty() ? -1.0 : times.milliseconds(row.moveOnce[k]);
            std::printf("%-34s %8s", k == 0 ? row.label.c_str() : "", row.counts[k].c_str());
            printTime(t);
            printRatio(one, t);
            printRatio(t, base);
            std::printf("\n");
        }
    }
}
