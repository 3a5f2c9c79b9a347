// Collects the time of every benchmark of the run and prints, once all have
// run, the ratios between the measurements of each case.
#ifndef VANTEL_BENCH_RATIO_REPORT_H
#define VANTEL_BENCH_RATIO_REPORT_H

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// The benchmarks of one case, by name; transforms and sweeps (the least
// memory traffic a solver adds to its transforms) are empty for transforms.
struct RatioRow {
    std::string label;
    std::string fast;
    std::string writeOnce;
    std::string straightforward;
    std::string transforms;
    std::string sweeps;
};

// The console output of Google Benchmark, remembering each time (the median
// when repetitions are asked for).
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the output is meant to be read in logs as well.
    RecordingReporter() : benchmark::ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override;
    // Milliseconds per iteration, or a negative value when not measured.
    double milliseconds(const std::string& name) const;

private:
    std::map<std::string, double> times_;
    std::map<std::string, bool> fromMedian_;
};

// The table of the cases with the ratios fast/write-once and
// straightforward/fast (and for solvers: solver/its transforms, and the
// solver's time beyond its transforms over the sweeps), then the comparisons
// between named pairs of benchmarks.
struct Comparison {
    std::string label;
    std::string numerator;
    std::string denominator;
};
void printRatios(const RecordingReporter& times, const std::vector<RatioRow>& rows,
                 const std::vector<Comparison>& comparisons);

// One case at several thread counts: its benchmark at each count and the
// move-once baseline at the same count (empty: none).
struct ThreadRow {
    std::string label;
    std::vector<std::string> counts;
    std::vector<std::string> library;
    std::vector<std::string> moveOnce;
};

// Per case and count: the time, the speedup over the first count (one
// thread) and the time over the move-once baseline at that count.
void printThreadTable(const RecordingReporter& times, const std::vector<ThreadRow>& rows);

#endif
