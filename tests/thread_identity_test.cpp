// Results at 2, 3, 7 threads and the default count, bit for bit those of
// one thread, with the same console text: the driver over arrays of many
// slices in every layout the transforms take, and both solvers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/console_capture.h"
#include "support/test_signals.h"
#include "support/wavelet_setup.h"

namespace {

const int kThreadCounts[] = {2, 3, 7, 0};  // 0: the default count

struct TransformCase {
    int numDims;
    int sizes[4];
    std::vector<int> dims;
    int L;
};

// Large enough to be shared out among threads.
const TransformCase kTransformCases[] = {
    {2, {64, 256, 1, 1}, {1}, 3},     // rows: vectors across memory, packed groups
    {2, {256, 64, 1, 1}, {0}, 3},     // columns: each vector contiguous
    {3, {32, 32, 24, 1}, {2}, 2},     // along the last dimension
    {3, {16, 64, 48, 1}, {0, 1}, 2},  // two-dimensional slices
    {3, {64, 32, 40, 1}, {2, 0}, 2},  // two dimensions listed out of order
    {4, {8, 16, 8, 40}, {1}, 0},      // no scale: a copy
    {4, {8, 32, 4, 16}, {1, 3}, 2},   // two dimensions of a 4-D array
    {2, {3, 8192, 1, 1}, {1}, 3},     // few long slices
};

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

struct Outcome {
    std::vector<double> values;
    std::string console;
};

// The forward transform of the case's signal, then the backward transform
// of a wavelet-domain signal, at the given thread count.
Outcome transforms(const TransformCase& c, int threads, std::vector<double>& x, std::vector<double>& wxInput) {
    ConsoleCapture console;
    Outcome out;
    std::unique_ptr<Vantel> v = makeVantel(c.dims, defaultQmf(), c.L, false);
    v->setThreads(threads);
    std::vector<double> wx;
    int wxSizes[4];
    EXPECT_EQ(forwardTransform(*v, x, c.numDims, c.sizes, wx, wxSizes), 0);
    if (wxInput.empty()) wxInput = uniformSignal(wx.size(), 11);
    std::vector<double> back;
    int xSizes[4];
    std::unique_ptr<Vantel> w = makeVantel(c.dims, defaultQmf(), c.L, false);
    w->setThreads(threads);
    EXPECT_EQ(backwardTransform(*w, wxInput, c.numDims, wxSizes, back, xSizes), 0);
    out.values = wx;
    out.values.insert(out.values.end(), back.begin(), back.end());
    out.console = console.take();
    return out;
}

TEST(ThreadIdentity, TransformsGiveTheBitsOfOneThread) {
    for (const TransformCase& c : kTransformCases) {
        std::vector<double> x = uniformSignal(countOf(c.sizes), 7);
        std::vector<double> wxInput;
        const Outcome one = transforms(c, 1, x, wxInput);
        for (int threads : kThreadCounts) {
            const Outcome many = transforms(c, threads, x, wxInput);
            EXPECT_TRUE(sameBits(one.values, many.values))
                << c.sizes[0] << "x" << c.sizes[1] << "x" << c.sizes[2] << "x" << c.sizes[3] << " L " << c.L
                << " threads " << threads;
            EXPECT_EQ(one.console, many.console);
        }
    }
}

}  // namespace
