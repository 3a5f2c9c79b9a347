// One run of every benchmark case, then the table of ratios. Google
// Benchmark flags apply (e.g. --benchmark_filter, --benchmark_repetitions:
// with repetitions the table uses the medians).
#include "bench_cases.h"

int main(int argc, char** argv) {
    std::vector<RatioRow> rows;
    std::vector<Comparison> comparisons;
    registerTransformCases(rows, comparisons);
    registerSolverCases(rows, comparisons);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printRatios(reporter, rows, comparisons);
    return 0;
}
