// Calls that neither solver may run: the reason is printed once, status 1,
// and the output keeps what it held (the thresholding's y, the inversion's
// S0).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/console_capture.h"
#include "support/solver_reference.h"

namespace {

const double kUntouched = -777.25;
const char* const kUnsized = "C CODE ERROR: Sizes must be initialized before using wavelets";

// One solver on inputs of the setup's shape that would let it run; answers
// its status and whether its output kept its values.
struct SolverCall {
    const char* name;
    int (*call)(SolverSetup& setup, bool* outputKept);
};

int callThresholding(SolverSetup& setup, bool* outputKept) {
    Values x(static_cast<size_t>(setup.directCount()), 1.0);
    Values thresholds(static_cast<size_t>(setup.waveCount()), 0.5);
    Values y(x.size(), kUntouched);
    NdimData xv = setup.directView(x);
    NdimData yv = setup.directView(y);
    const NdimData tv = setup.waveView(thresholds);
    const int status = setup.object().analysisThresholding(xv, yv, tv, 4);
    *outputKept = y == Values(y.size(), kUntouched);
    return status;
}

int callInversion(SolverSetup& setup, bool* outputKept) {
    const int n = setup.numSlices() > 0 ? setup.numSlices() : 1;
    const Values S0 = patternedValues(setup.directCount(), 10u, -1.0, 1.0);
    Values S = S0;
    Values AtA = wellConditionedMatrix(n);
    Values AtY(static_cast<size_t>(setup.directCount()), 1.0);
    Values thresholds(static_cast<size_t>(setup.waveCount()), 0.5);
    const int matrixSizes[2] = {n, n};
    NdimData Sv = setup.directView(S);
    const NdimData AtAv(2, matrixSizes, AtA.data(), nullptr);
    const NdimData AtYv = setup.directView(AtY);
    const NdimData tv = setup.waveView(thresholds);
    const int status = setup.object().analysisInversion(Sv, AtAv, AtYv, tv, 4, true);
    *outputKept = S == S0;
    return status;
}

const SolverCall kSolvers[] = {{"thresholding", callThresholding}, {"inversion", callInversion}};

// A setup the solvers must refuse, and the line they print.
struct Refusal {
    std::string what;
    SolverShape shape;
    bool allocateAll;
    bool sized;
    bool sizingRefused;     // sizing itself printed and refused
    bool emptyListAfterwards;  // the dimension list emptied after sizing
    std::string message;
};

std::vector<Refusal> refusals() {
    std::vector<Refusal> table = {
        {"never sized", {"Rows", 2, {2, 4, 1, 1}, {1}, 2}, true, false, false, false, kUnsized},
        // Sizing refuses the list itself, leaving the object unsized.
        {"no dimension listed", {"NoDimension", 2, {2, 4, 1, 1}, {}, 1}, true, true, true, false, kUnsized},
        {"list emptied after sizing", solverShapes()[0], true, true, false, true,
         "ERROR: the solvers need at least one wavelet dimension.\n"},
    };
    for (const RefusedSetup& c : refusedSetups()) {
        table.push_back({c.shape.name, c.shape, c.allocateAll, true, false, false, c.message});
    }
    return table;
}

TEST(SolverRefusals, TheReasonIsPrintedOnceAndTheOutputKeepsItsValues) {
    for (const SolverCall& solver : kSolvers) {
        for (const Refusal& c : refusals()) {
            SCOPED_TRACE(std::string(solver.name) + ", " + c.what);
            ConsoleCapture sizing;
            SolverSetup setup(c.shape, haarQmf(), false, c.allocateAll, c.sized);
            if (c.sizingRefused) {
                EXPECT_NE(setup.sizingStatus(), 0);
            } else {
                ASSERT_EQ(setup.sizingStatus(), 0);
            }
            sizing.take();
            const int listed = setup.object().dims->size;
            if (c.emptyListAfterwards) setup.object().dims->size = 0;

            ConsoleCapture console;
            bool outputKept = false;
            EXPECT_EQ(solver.call(setup, &outputKept), 1);
            EXPECT_EQ(console.take(), c.message);
            EXPECT_TRUE(outputKept);
            setup.object().dims->size = listed;
        }
    }
}

}  // namespace
