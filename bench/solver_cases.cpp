// The two solvers, 24 iterations, L = 3, default filter: thresholding of a
// 512x512 image along both dimensions; inversion of 8 sources of 65,536
// samples, laid out as the module receives them (8 x 65536, wavelets along
// dimension 2) and with the sources as columns (65536 x 8, dimension 1).
//
// Beside the solver and the transforms it calls, each case times the least
// memory traffic its iterations add to those transforms: once per
// iteration, the thresholds read and one wavelet-domain array read and
// written in place (what any projection of a dual iterate moves). The solver's time
// over that of its transforms is bounded below by this sweep wherever the
// wavelet-domain arrays do not fit in the caches.
#include <algorithm>
#include <string>

#include "bench_cases.h"
#include "straightforward_solvers.h"

namespace {

const int ITERATIONS = 24;

enum Variant { FAST, WRITE_ONCE, STRAIGHTFORWARD, TRANSFORMS, SWEEPS };
const int VARIANT_COUNT = 5;
const char* const VARIANT_NAMES[VARIANT_COUNT] = {"fast", "write-once", "straightforward", "transforms", "sweeps"};

// ITERATIONS sweeps of u = clip(u/2 + 1/8, thresholds) in place: u and
// the thresholds read, u written.
void projectionSweeps(const std::vector<double>& thresholds, std::vector<double>& u) {
    const std::size_t count = thresholds.size();
    for (int iteration = 0; iteration < ITERATIONS; ++iteration) {
        for (std::size_t j = 0; j < count; ++j) {
            const double v = 0.5 * u[j] + 0.125;
            const double t = thresholds[j];
            u[j] = v > t ? t : (v < -t ? -t : v);
        }
        benchmark::ClobberMemory();
    }
}

void runThresholding(benchmark::State& state, Variant variant) {
    const int sizes[2] = {512, 512};
    std::unique_ptr<Vantel> object = makeObject({0, 1}, 3);
    std::vector<double> x(512 * 512);
    std::vector<double> y(512 * 512, 0.0);
    fillPattern(x.data(), 512 * 512, 2);
    NdimData xView(2, sizes, x.data(), nullptr);
    NdimData yView(2, sizes, y.data(), nullptr);
    object->setSizes(xView, 1, true);
    std::vector<double> thresholds(static_cast<size_t>(object->wxSize[0]) * object->wxSize[1], 0.25);
    NdimData thresholdView(2, object->wxSize, thresholds.data(), nullptr);
    std::vector<double> dual;
    if (variant == SWEEPS) dual.assign(thresholds.size(), 0.0);
    for (auto _ : state) {
        switch (variant) {
            case SWEEPS: projectionSweeps(thresholds, dual); break;
            case FAST: object->analysisThresholding(xView, yView, thresholdView, ITERATIONS); break;
            case WRITE_ONCE: std::fill(y.begin(), y.end(), 0.5); break;
            case STRAIGHTFORWARD: straightforwardThresholding(*object, xView, yView, thresholdView, ITERATIONS); break;
            case TRANSFORMS: thresholdingTransformsOnly(*object, xView, yView, ITERATIONS); break;
        }
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
}

// 8 sources of `samples` entries; sourcesAsRows puts them along dimension 1.
void runInversion(benchmark::State& state, Variant variant, bool sourcesAsRows) {
    const int sources = 8;
    const int samples = 65536;
    const int sizes[2] = {sourcesAsRows ? sources : samples, sourcesAsRows ? samples : sources};
    std::unique_ptr<Vantel> object = makeObject({sourcesAsRows ? 1 : 0}, 3);
    std::vector<double> S(sources * samples);
    std::vector<double> AtY(sources * samples);
    fillPattern(S.data(), sources * samples, 3);
    fillPattern(AtY.data(), sources * samples, 4);
    // A'A of a 16 x 8 mixing matrix, symmetric positive definite.
    std::vector<double> A(16 * sources);
    fillPattern(A.data(), 16 * sources, 5);
    std::vector<double> AtA(sources * sources, 0.0);
    for (int r = 0; r < sources; ++r)
        for (int c = 0; c < sources; ++c)
            for (int k = 0; k < 16; ++k) AtA[r + sources * c] += A[k + 16 * r] * A[k + 16 * c];
    const int squareSizes[2] = {sources, sources};
    NdimData SView(2, sizes, S.data(), nullptr);
    NdimData AtYView(2, sizes, AtY.data(), nullptr);
    NdimData AtAView(2, squareSizes, AtA.data(), nullptr);
    object->setSizes(SView, 1, true);
    std::vector<double> thresholds(static_cast<size_t>(object->wxSize[0]) * object->wxSize[1], 0.05);
    NdimData thresholdView(2, object->wxSize, thresholds.data(), nullptr);
    std::vector<double> dual(thresholds.size(), 0.0);
    NdimData dualView(2, object->wxSize, dual.data(), nullptr);
    std::vector<double> scratch(S.size(), 0.0);
    NdimData scratchView(2, sizes, scratch.data(), nullptr);
    for (auto _ : state) {
        switch (variant) {
            case SWEEPS: projectionSweeps(thresholds, dual); break;
            case FAST: object->analysisInversion(SView, AtAView, AtYView, thresholdView, ITERATIONS, false); break;
            case WRITE_ONCE: std::fill(S.begin(), S.end(), 0.5); break;
            case STRAIGHTFORWARD:
                straightforwardInversion(*object, SView, AtAView, AtYView, thresholdView, ITERATIONS, false);
                break;
            case TRANSFORMS: inversionTransformsOnly(*object, SView, dualView, scratchView, ITERATIONS); break;
        }
        benchmark::DoNotOptimize(S.data());
        benchmark::ClobberMemory();
    }
}

RatioRow rowFor(const std::string& label, const std::string& base) {
    RatioRow row;
    row.label = label;
    row.fast = base + "/fast";
    row.writeOnce = base + "/write-once";
    row.straightforward = base + "/straightforward";
    row.transforms = base + "/transforms";
    row.sweeps = base + "/sweeps";
    return row;
}

}  // namespace

void registerSolverCases(std::vector<RatioRow>& rows, std::vector<Comparison>& comparisons) {
    for (int variant = 0; variant < VARIANT_COUNT; ++variant) {
        const std::string name = std::string("thresholding/512x512 dims [1 2]/") + VARIANT_NAMES[variant];
        benchmark::RegisterBenchmark(name.c_str(), [variant](benchmark::State& state) {
            runThresholding(state, static_cast<Variant>(variant));
        })->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    rows.push_back(rowFor("thresholding 512x512 [1 2], 24 it.", "thresholding/512x512 dims [1 2]"));
    for (bool asRows : {true, false}) {
        const std::string base = asRows ? "inversion/8x65536 dim 2" : "inversion/65536x8 dim 1";
        for (int variant = 0; variant < VARIANT_COUNT; ++variant) {
            const std::string name = base + "/" + VARIANT_NAMES[variant];
            benchmark::RegisterBenchmark(name.c_str(), [variant, asRows](benchmark::State& state) {
                runInversion(state, static_cast<Variant>(variant), asRows);
            })->Unit(benchmark::kMillisecond)->UseRealTime();
        }
        rows.push_back(rowFor(asRows ? "inversion 8x65536 dim 2, 24 it." : "inversion 65536x8 dim 1, 24 it.", base));
    }
    (void)comparisons;
}
