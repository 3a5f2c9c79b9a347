// Computes a fixed table of transforms, thresholdings and inversions and
// writes every result as hex (see table_writer.h) into the file named by the
// first argument. Builds for different targets must write identical files,
// except for the inversion lines of builds that use different solver
// constants.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/console.h"
#include "core/ndim_data.h"
#include "core/vector_data.h"
#include "table_writer.h"
#include "wavelets/vantel.h"

namespace {

// The sink receives only the text, so the table it writes to is passed through this global. main
// sets it before it installs the sink.
TableWriter* currentTable = nullptr;

void tableSink(const char* text) {
    if (currentTable != nullptr) currentTable->message(text);
}

// A linear congruential sequence scaled by powers of two: every value is
// exact, so that every build starts from the same doubles.
class Inputs {
public:
    explicit Inputs(std::uint32_t seed) : state(seed) {}
    int nextInt() {
        // Unsigned arithmetic wraps modulo 2^32 alike in every build. The low eight bits are
        // dropped: state 1 becomes 1015568748, which yields 34905.
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) & 0xffffu);
    }
    // Ranges from -8 to just below 8 in steps of 1/4096; 34905 gives 2137 / 4096, about 0.52.
    double signedValue() { return (nextInt() - 32768) / 4096.0; }
    // Twelve bits over 2048 give values from 0 to just below 2, so a threshold is never negative.
    double threshold() { return (nextInt() & 0xfff) / 2048.0; }

private:
    std::uint32_t state;
};

// Writes by flat index, so the view must be contiguous. Each element takes one draw, so the order
// of the fill calls decides which data a case gets.
void fill(NdimData& view, Inputs& inputs, bool thresholds) {
    for (int k = 0; k < view.numel; ++k) view.data[k] = thresholds ? inputs.threshold() : inputs.signedValue();
}

void zero(NdimData& view) {
    for (int k = 0; k < view.numel; ++k) view.data[k] = 0.0;
}

double daubechies4[] = {.482962913145, .836516303738, .224143868042, -.129409522551};
double daubechies6[] = {.332670552950, .806891509311, .459877502118,
                        -.135011020010, -.085441273882, .035226291882};
double haar[] = {std::sqrt(0.5), std::sqrt(0.5)};

struct Filter {
    double* taps;
    int length;
};
const Filter D4 = {daubechies4, 4};
const Filter D6 = {daubechies6, 6};
const Filter HAAR = {haar, 2};

// Only the first numListed entries of dims are used, and extents beyond numDims are set to 1 in
// the tables below.
struct Case {
    const char* name;
    int numDims;
    int sizes[4];
    int numListed;
    int dims[2];
    int L;
    bool isometric;
    Filter filter;
    int iterations;  // solvers only
};

// Writes the sizing status; the object is used only when sizing succeeded.
bool sized(TableWriter& table, int status) {
    table.status(status);
    return status == 0;
}

// Runs forward from random x and backward from random wx.
void transformCase(TableWriter& table, const Case& c, std::uint32_t seed) {
    Inputs inputs(seed);
    // borrow takes a pointer to non-const, hence the cast. The vector refers to the case's own
    // array, so the case must outlive it.
    vectorData<int> dims = vectorData<int>::borrow(c.numListed, const_cast<int*>(c.dims), 1);
    vectorData<double> qmf = vectorData<double>::borrow(c.filter.length, c.filter.taps, 1);
    NdimData x(c.numDims, c.sizes, nullptr, nullptr);
    fill(x, inputs, false);

    table.beginCase(c.name);
    Vantel forward(dims, qmf, c.L, c.isometric);
    if (!sized(table, forward.setSizes(x, 1, false))) return;
    NdimData wx(4, forward.wxSize, nullptr, nullptr);
    // Gives elements that the transform might not write the same value in every build.
    zero(wx);
    table.status(forward.wavelets(x, wx, 1));
    table.values(wx);

    // The backward transform starts from fresh random coefficients, so a difference in the forward
    // result does not spread into the backward lines.
    fill(wx, inputs, false);
    Vantel backward(dims, qmf, c.L, c.isometric);
    if (!sized(table, backward.setSizes(wx, -1, false))) return;
    zero(x);
    table.status(backward.wavelets(x, wx, -1));
    table.values(x);
}

void thresholdingCase(TableWriter& table, const Case& c, std::uint32_t seed) {
    Inputs inputs(seed);
    vectorData<int> dims = vectorData<int>::borrow(c.numListed, const_cast<int*>(c.dims), 1);
    vectorData<double> qmf = vectorData<double>::borrow(c.filter.length, c.filter.taps, 1);
    NdimData x(c.numDims, c.sizes, nullptr, nullptr);
    fill(x, inputs, false);

    table.beginCase(c.name);
    Vantel solver(dims, qmf, c.L, c.isometric);
    if (!sized(table, solver.setSizes(x, 1, true))) return;
    // The thresholds have the extents of the coefficients, which are read from the solver after
    // setSizes has succeeded.
    NdimData thresholds(4, solver.wxSize, nullptr, nullptr);
    fill(thresholds, inputs, true);
    NdimData y(c.numDims, c.sizes, nullptr, nullptr);
    zero(y);
    table.status(solver.analysisThresholding(x, y, thresholds, c.iterations));
    table.values(y);
}

// A'A from a random mixing matrix of small dyadic entries, so that the
// products are exact in every build.
void inversionCase(TableWriter& table, const Case& c, bool nonNegative, std::uint32_t seed) {
    Inputs inputs(seed);
    vectorData<int> dims = vectorData<int>::borrow(c.numListed, const_cast<int*>(c.dims), 1);
    vectorData<double> qmf = vectorData<double>::borrow(c.filter.length, c.filter.taps, 1);
    NdimData S(c.numDims, c.sizes, nullptr, nullptr);
    // S is the starting point of the solver and also receives its result.
    fill(S, inputs, false);

    table.beginCase(std::string(c.name) + (nonNegative ? "-nonnegative" : ""));
    Vantel solver(dims, qmf, c.L, c.isometric);
    if (!sized(table, solver.setSizes(S, 1, true))) return;
    const int n = solver.numSlices;
    if (n > 6) return;  // the mixing matrix below holds at most 8 x 6 entries
    const int channels = n + 2;
    double mixing[64];
    // The entries are quarters from -1 to 1. Their products are multiples of 1/16, and a sum over
    // at most eight channels is exact in a double.
    for (int k = 0; k < channels * n; ++k) mixing[k] = (inputs.nextInt() % 9 - 4) / 4.0;
    int matrixSizes[2] = {n, n};
    NdimData AtA(2, matrixSizes, nullptr, nullptr);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            // The mixing matrix is stored by columns, one column of channels entries per source,
            // so this is the dot product of columns i and j.
            for (int r = 0; r < channels; ++r) sum += mixing[r + i * channels] * mixing[r + j * channels];
            AtA.data[i + j * n] = sum;
        }
    NdimData AtY(c.numDims, c.sizes, nullptr, nullptr);
    fill(AtY, inputs, false);
    NdimData thresholds(4, solver.wxSize, nullptr, nullptr);
    fill(thresholds, inputs, true);
    table.status(solver.analysisInversion(S, AtA, AtY, thresholds, c.iterations, nonNegative));
    table.values(S);
}

// The last case has an extent of 12 with L = 3, which is not a multiple of 2^3 = 8. If sizing
// refuses it, the status and any message are still recorded.
const Case transforms[] = {
    {"transform-1d-rows", 2, {16, 3, 1, 1}, 1, {0, 0}, 2, false, D4, 0},
    {"transform-1d-columns-isometric", 2, {5, 32, 1, 1}, 1, {1, 0}, 3, true, D4, 0},
    {"transform-1d-4d-d6", 4, {3, 8, 2, 2}, 1, {1, 0}, 3, false, D6, 0},
    {"transform-1d-haar-L1", 2, {8, 2, 1, 1}, 1, {0, 0}, 1, false, HAAR, 0},
    {"transform-2d", 3, {16, 8, 2, 1}, 2, {0, 1}, 2, false, D4, 0},
    {"transform-2d-reversed-isometric", 3, {2, 16, 8, 1}, 2, {2, 1}, 3, true, D4, 0},
    {"transform-2d-d6", 2, {8, 16, 1, 1}, 2, {0, 1}, 2, false, D6, 0},
    {"transform-refused-extent", 2, {12, 2, 1, 1}, 1, {0, 0}, 3, false, D4, 0},
};

const Case thresholdings[] = {
    {"thresholding-1d", 2, {16, 4, 1, 1}, 1, {0, 0}, 2, false, D4, 7},
    {"thresholding-1d-isometric", 3, {2, 32, 2, 1}, 1, {1, 0}, 3, true, D6, 5},
    {"thresholding-2d", 3, {8, 8, 2, 1}, 2, {0, 1}, 2, false, D4, 4},
    {"thresholding-one-iteration", 1, {16, 1, 1, 1}, 1, {0, 0}, 2, false, HAAR, 1},
};

// The iterations field is the solver's maxIterations.
const Case inversions[] = {
    {"inversion-1d", 2, {16, 3, 1, 1}, 1, {0, 0}, 2, false, D4, 6},
    {"inversion-2d", 3, {8, 8, 2, 1}, 2, {0, 1}, 2, false, D4, 4},
    {"inversion-single-source", 1, {32, 1, 1, 1}, 1, {0, 0}, 3, true, D6, 5},
    {"inversion-no-iteration", 2, {8, 4, 1, 1}, 1, {0, 0}, 1, false, HAAR, 1},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FILE\n", argv[0]);
        return 2;
    }
    // Binary mode: the same bytes on every system, no CR before line ends.
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    TableWriter table(out);
    currentTable = &table;
    setConsoleSink(tableSink);

    std::uint32_t seed = 1;
    // The seed advances with each case, so the eight transforms use 1 to 8 and the thresholdings 9
    // to 12. Inserting a case changes the data of all cases after it.
    for (const Case& c : transforms) transformCase(table, c, seed++);
    for (const Case& c : thresholdings) thresholdingCase(table, c, seed++);
    for (const Case& c : inversions) {
        // Both variants get the same seed, so they solve the same problem and differ only in the
        // sign constraint.
        inversionCase(table, c, false, seed);
        inversionCase(table, c, true, seed++);
    }

    // The sink is removed before the file is closed, as a later message would write to a closed
    // stream.
    setConsoleSink(nullptr);
    // Buffered output may fail only when it is flushed here, so the result of the close decides
    // the exit code.
    return std::fclose(out) == 0 ? 0 : 1;
}
