// One run of every benchmark case, then the table of ratios. Google
// Benchmark flags apply (e.g. --benchmark_filter, --benchmark_repetitions:
// with repetitions the table uses the medians). --kernels=baseline times
// the filter kernels compiled for the build's own target instead of the
// widest variant the processor runs (the results are the same bits).
#include <cstdio>
#include <cstring>

#include "bench_cases.h"
#include "fast_transform/filter_kernels.h"

namespace {

// Takes --kernels=<name> out of the arguments; false for an unknown name or
// a variant this build or processor lacks.
bool chooseKernels(int& argc, char** argv) {
    const char* const prefix = "--kernels=";
    const std::size_t length = std::strlen(prefix);
    int kept = 1;
    bool ok = true;
    for (int a = 1; a < argc; ++a) {
        if (std::strncmp(argv[a], prefix, length) != 0) {
            argv[kept++] = argv[a];
            continue;
        }
        const char* name = argv[a] + length;
        const int variant = std::strcmp(name, "baseline") == 0 ? KERNELS_BASELINE
                            : std::strcmp(name, "avx2") == 0   ? KERNELS_AVX2
                                                               : -1;
        if (variant < 0 || !selectKernelVariant(variant)) {
            std::fprintf(stderr, "vantel_bench: kernels '%s' are not available here (baseline, avx2)\n", name);
            ok = false;
        }
    }
    argc = kept;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (!chooseKernels(argc, argv)) return 1;
    std::vector<RatioRow> rows;
    std::vector<Comparison> comparisons;
    registerTransformCases(rows, comparisons);
    registerSolverCases(rows, comparisons);
    std::vector<ThreadRow> threadRows;
    registerThreadCases(threadRows);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printRatios(reporter, rows, comparisons);
    printThreadTable(reporter, threadRows);
    return 0;
}
