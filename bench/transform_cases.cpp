// Forward and backward transforms of whole arrays, L = 3, default filter.
#include <algorithm>
#include <string>

#include "bench_cases.h"
#include "straightforward_transform.h"

namespace {

struct TransformCase {
    const char* label;
    int numDims;
    int sizes[4];
    std::vector<int> dims;  // 0-based
};

// The numbers follow the order of variantNames, because the registration loop casts its counter to
// this type.
enum Variant { FAST, WRITE_ONCE, STRAIGHTFORWARD };

// The arrays and the sized object of one case; x holds a pattern and wx its
// forward transform, so that the backward transform runs on real values.
struct TransformSetup {
    std::unique_ptr<Vantel> object;
    std::vector<double> x;
    std::vector<double> wx;
    int numDims;
    int xSizes[4];
    int wxSizes[4];

    explicit TransformSetup(const TransformCase& c) : object(makeObject(c.dims, 3)), numDims(c.numDims) {
        int count = 1;
        for (int k = 0; k < 4; ++k) {
            // Dimensions past numDims count as 1, so the product can run over four entries in each
            // case: 128 * 128 * 64 * 1 = 1048576, as many elements as 1024x1024.
            xSizes[k] = k < c.numDims ? c.sizes[k] : 1;
            count *= xSizes[k];
        }
        x.resize(count);
        fillPattern(x.data(), count, 1);
        NdimData xView(numDims, xSizes, x.data(), nullptr);
        // wxSize is read only after setSizes has been given x, and its product sets the length of
        // wx.
        object->setSizes(xView, 1, false);
        int waveCount = 1;
        for (int k = 0; k < 4; ++k) {
            wxSizes[k] = object->wxSize[k];
            waveCount *= wxSizes[k];
        }
        wx.assign(waveCount, 0.0);
        NdimData wxView(numDims, wxSizes, wx.data(), nullptr);
        object->wavelets(xView, wxView, 1);
    }
};

void runTransform(benchmark::State& state, const TransformCase& c, int direction, Variant variant) {
    TransformSetup setup(c);
    NdimData xView(setup.numDims, setup.xSizes, setup.x.data(), nullptr);
    NdimData wxView(setup.numDims, setup.wxSizes, setup.wx.data(), nullptr);
    // The array the transform writes: wx forward, x backward. The write-once fill runs over this
    // same array, so fast/write compares equal output volumes and the fill leaves the other array
    // alone.
    std::vector<double>& output = direction > 0 ? setup.wx : setup.x;
    for (auto _ : state) {
        switch (variant) {
            case FAST: setup.object->wavelets(xView, wxView, direction); break;
            case WRITE_ONCE: std::fill(output.begin(), output.end(), 0.5); break;
            case STRAIGHTFORWARD: straightforwardWavelets(*setup.object, xView, wxView, direction); break;
        }
        // These two make the compiler treat the output as read and memory as changed; otherwise it
        // could drop stores that nothing looks at.
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace

void registerTransformCases(std::vector<RatioRow>& rows, std::vector<Comparison>& comparisons) {
    // Static because the registered lambdas hold a reference to their case and run only after this
    // function has returned.
    static const TransformCase cases[] = {
        {"1024x1024 dim 1", 2, {1024, 1024, 1, 1}, {0}},
        {"1024x1024 dim 2", 2, {1024, 1024, 1, 1}, {1}},
        {"1024x1024 dims [1 2]", 2, {1024, 1024, 1, 1}, {0, 1}},
        {"128x128x64 dim 3", 3, {128, 128, 64, 1}, {2}},
    };
    const char* variantNames[3] = {"fast", "write-once", "straightforward"};
    for (const TransformCase& c : cases) {
        for (int direction : {1, -1}) {
            const std::string base = std::string("transform/") + c.label + (direction > 0 ? "/forward" : "/backward");
            for (int variant = 0; variant < 3; ++variant) {
                const std::string name = base + "/" + variantNames[variant];
                benchmark::RegisterBenchmark(name.c_str(), [&c, direction, variant](benchmark::State& state) {
                    runTransform(state, c, direction, static_cast<Variant>(variant));
                })->Unit(benchmark::kMillisecond)->UseRealTime();
            }
            // transforms and sweeps stay empty, which makes their columns and the two solver
            // ratios print as dashes.
            RatioRow row;
            row.label = std::string(c.label) + (direction > 0 ? " forward" : " backward");
            row.fast = base + "/fast";
            row.writeOnce = base + "/write-once";
            row.straightforward = base + "/straightforward";
            rows.push_back(row);
        }
    }
    for (const char* direction : {"forward", "backward"}) {
        Comparison c;
        c.label = std::string("dim 2 (default) / dim 1, ") + direction + ", 1024x1024";
        // These names must match the registered ones letter by letter, so a changed label in cases
        // has to be changed here as well; otherwise the lookup finds nothing and the ratio is a
        // dash.
        c.numerator = std::string("transform/1024x1024 dim 2/") + direction + "/fast";
        c.denominator = std::string("transform/1024x1024 dim 1/") + direction + "/fast";
        comparisons.push_back(c);
    }
}
