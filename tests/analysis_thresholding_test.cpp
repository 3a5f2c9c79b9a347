/*
 * Checks analysisThresholding against a plain whole-array form of the same iteration, built from
 * the forward and backward transforms of the setup. The tests make a SolverSetup and a seeded
 * Problem, then pass copies through solve, which hands back the output array. Written-out formulas
 * cover one and two iterations and referenceThresholding covers longer runs, while the other tests
 * look at recorded diagnostics, independence of slices and a falling objective. The setup must
 * exist first, because its counts size the inputs and its views present them to the solver.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "solvers/solver_diagnostics.h"
#include "support/console_capture.h"
#include "support/solver_reference.h"

namespace {

// An output element the solver skips keeps this value, so the comparison in the calling test
// fails.
const double kUntouched = -777.25;

struct Problem {
    Values x;
    Values thresholds;
};

// x has one value per direct element and the thresholds one per wavelet coefficient. The offset of
// 100 keeps the two seeds apart, and the lower bound of 0 keeps the clipping box from turning
// inside out.
Problem makeProblem(SolverSetup& setup, unsigned seed) {
    return {patternedValues(setup.directCount(), seed, -3.0, 3.0),
            patternedValues(setup.waveCount(), seed + 100u, 0.0, 0.8)};
}

// Runs the solver on copies of the inputs into an output prefilled with a
// value that no result takes.
// With diagnostics, through the overload that records them.
Values solve(SolverSetup& setup, const Problem& problem, int maxIterations, int* status = nullptr,
             SolverDiagnostics* diagnostics = nullptr) {
    Values x = problem.x;
    Values thresholds = problem.thresholds;
    // yv must refer to y itself: the solver gets only the view, yet y is what is returned. The
    // views are used only while these locals exist.
    Values y(x.size(), kUntouched);
    NdimData xv = setup.directView(x);
    NdimData yv = setup.directView(y);
    const NdimData tv = setup.waveView(thresholds);
    const int result = diagnostics != nullptr
                           ? setup.object().analysisThresholding(xv, yv, tv, maxIterations, diagnostics)
                           : setup.object().analysisThresholding(xv, yv, tv, maxIterations);
    if (status != nullptr) *status = result;
    return y;
}

// Projects each coefficient onto the box given by the threshold at the same index, so both arrays
// must have the same length and layout.
Values clipped(const Values& u, const Values& thresholds) {
    Values out(u.size());
    for (size_t j = 0; j < u.size(); ++j) out[j] = clipToBox(u[j], thresholds[j]);
    return out;
}

Values difference(const Values& a, const Values& b) {
    Values out(a.size());
    for (size_t j = 0; j < a.size(); ++j) out[j] = a[j] - b[j];
    return out;
}

// The dual FISTA written out on whole arrays: every slice runs the same
// momentum sequence, so transforming all slices at once is the same method.
Values referenceThresholding(SolverSetup& setup, const Problem& problem, int maxIterations) {
    const Values& x = problem.x;
    const Values& lambda = problem.thresholds;
    Values u = setup.forward(x);
    // The unclipped coefficients stand in for the previous iterate. They have no effect on the
    // result, since beta is 0 on the first pass and v is replaced before the second.
    Values v = u;
    u = clipped(u, lambda);
    double t = 1.0;
    // The clipping above counts as iteration one, so the loop adds maxIterations - 1 steps and is
    // skipped for counts of 1 or less.
    for (int k = 1; k < maxIterations; ++k) {
        const double tNext = 0.5 * (1.0 + std::sqrt((4.0 * t) * t + 1.0));
        // From t = 1, tNext is about 1.618 and beta is 0. On the next pass tNext is about 2.194
        // and beta about 0.618 / 2.194 = 0.282.
        const double beta = (t - 1.0) / tNext;
        Values extrapolated(u.size());
        // Written as two products because the caller compares with EXPECT_EQ: the algebraically
        // equal u + beta * (u - v) can round differently.
        for (size_t j = 0; j < u.size(); ++j) extrapolated[j] = (1.0 + beta) * u[j] - beta * v[j];
        // Must follow the extrapolation, which still needs the older iterate, and precede the
        // update of u.
        v = u;
        const Values gradient = setup.forward(difference(setup.backward(extrapolated), x));
        u = clipped(difference(extrapolated, gradient), lambda);
        t = tNext;
    }
    // The loop works on the dual coefficients; the signal is what remains of x after their
    // backward transform is subtracted.
    return difference(x, setup.backward(u));
}

class AnalysisThresholdingShapes : public ::testing::TestWithParam<SolverShape> {};

TEST_P(AnalysisThresholdingShapes, WithoutIterationsIsOneProjectionOfTheInputCoefficients) {
    // Zero and negative counts must give the same result as a count of 1, not an untouched output.
    for (int maxIterations : {1, 0, -3}) {
        SCOPED_TRACE(maxIterations);
        SolverSetup setup(GetParam(), db2Qmf(), false);
        ASSERT_EQ(setup.sizingStatus(), 0);
        const Problem problem = makeProblem(setup, 1u);
        const Values expected = difference(problem.x, setup.backward(clipped(setup.forward(problem.x), problem.thresholds)));
        // Created after the setup, so it holds only what the solve itself prints.
        ConsoleCapture console;
        // Starts at a value other than 0, so the check below proves that the call's result
        // arrived.
        int status = -1;
        const Values y = solve(setup, problem, maxIterations, &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(console.take(), "");
        EXPECT_EQ(y, expected);
    }
}

TEST_P(AnalysisThresholdingShapes, SecondIterationIsAPlainProjectedGradientStep) {
    SolverSetup setup(GetParam(), db2Qmf(), false);
    const Problem problem = makeProblem(setup, 2u);
    // beta is 0 in the first iteration: no extrapolation, gradient step 1.
    const Values u0 = clipped(setup.forward(problem.x), problem.thresholds);
    const Values gradient = setup.forward(difference(setup.backward(u0), problem.x));
    const Values u1 = clipped(difference(u0, gradient), problem.thresholds);
    EXPECT_EQ(solve(setup, problem, 2), difference(problem.x, setup.backward(u1)));
}

TEST_P(AnalysisThresholdingShapes, LaterIterationsFollowTheMomentumSequence) {
    // Momentum first acts in the third iteration, so 3 is the smallest count that tests it; 6 lets
    // rounding and beta build up over several steps.
    for (int maxIterations : {3, 6}) {
        SCOPED_TRACE(maxIterations);
        SolverSetup setup(GetParam(), db2Qmf(), true);
        const Problem problem = makeProblem(setup, 3u);
        EXPECT_EQ(solve(setup, problem, maxIterations), referenceThresholding(setup, problem, maxIterations));
    }
}

TEST_P(AnalysisThresholdingShapes, ZeroThresholdsReturnTheInputExactly) {
    for (int maxIterations : {1, 5}) {
        SCOPED_TRACE(maxIterations);
        SolverSetup setup(GetParam(), db2Qmf(), false);
        Problem problem = makeProblem(setup, 4u);
        // A box of width zero clips every dual coefficient to 0 in each iteration, so nothing is
        // subtracted from x and exact equality can be asked for.
        problem.thresholds.assign(problem.thresholds.size(), 0.0);
        EXPECT_EQ(solve(setup, problem, maxIterations), problem.x);
    }
}

// Recording changes no bit of the result, and record k belongs to the
// result of a call with k iterations: its objective, and its change from the
// result with k - 1 (from x before the first).
TEST_P(AnalysisThresholdingShapes, DiagnosticsRecordEachIterationAndChangeNoResult) {
    for (int maxIterations : {-1, 1, 2, 6}) {
        SCOPED_TRACE(maxIterations);
        // Only the count of 2 runs with the flag off, so recording is exercised under both
        // settings.
        SolverSetup setup(GetParam(), db2Qmf(), maxIterations != 2);
        const Problem problem = makeProblem(setup, 8u);
        SolverDiagnostics diagnostics;
        int status = -1;
        ConsoleCapture console;
        const Values y = solve(setup, problem, maxIterations, &status, &diagnostics);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(console.take(), "");
        EXPECT_EQ(y, solve(setup, problem, maxIterations));
        // Counts below 1 still run one iteration and therefore leave one record.
        const int records = std::max(maxIterations, 1);
        ASSERT_EQ(diagnostics.iterations(), records);
        Values previous = problem.x;
        for (int k = 1; k <= records; ++k) {
            // A separate run from scratch with k iterations and no recording gives the value that
            // record k, stored at index k - 1, is checked against.
            const Values s = solve(setup, problem, k);
            double fidelity = 0.0;
            for (size_t j = 0; j < s.size(); ++j) fidelity += (s[j] - problem.x[j]) * (s[j] - problem.x[j]);
            const double objective = 0.5 * fidelity + weightedL1(setup.forward(s), problem.thresholds);
            // The tolerance scales with the objective, because the sums here may be added in
            // another order than in the solver. The relative change is already a ratio and gets a
            // fixed bound.
            EXPECT_NEAR(diagnostics.objective()[k - 1], objective, 1e-12 * std::fabs(objective)) << "record " << k;
            EXPECT_NEAR(diagnostics.relativeChange()[k - 1], relativeChange(s, previous), 1e-12) << "record " << k;
            previous = s;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, AnalysisThresholdingShapes, ::testing::ValuesIn(solverShapes()),
                         [](const ::testing::TestParamInfo<SolverShape>& info) { return info.param.name; });

TEST(AnalysisThresholding, EachSliceDependsOnlyOnItsOwnInputAndThresholds) {
    const SolverShape shape = solverShapes()[1];  // four slices of 8 along dimension 0
    SolverSetup setup(shape, db2Qmf(), false);
    ASSERT_EQ(setup.numSlices(), 4);
    const Problem problem = makeProblem(setup, 5u);
    const Values before = solve(setup, problem, 5);

    Problem changed = problem;
    const int slice = 2;
    const std::vector<std::vector<int>> slices = setup.directSlices();
    const std::vector<std::vector<int>> waveSlices = setup.waveSlices();
    // Both inputs of slice 2 change, its signal and its thresholds, so a leak through either one
    // would show in another slice.
    for (int offset : slices[slice]) changed.x[static_cast<size_t>(offset)] *= -2.0;
    for (int offset : waveSlices[slice]) changed.thresholds[static_cast<size_t>(offset)] *= 0.5;
    const Values after = solve(setup, changed, 5);

    for (int i = 0; i < setup.numSlices(); ++i) {
        bool same = true;
        for (int offset : slices[static_cast<size_t>(i)]) same = same && after[size_t(offset)] == before[size_t(offset)];
        // Works in both directions: slices 0, 1 and 3 must match exactly, and slice 2 must differ
        // somewhere, which proves that the change reached the solver.
        EXPECT_EQ(same, i != slice) << "slice " << i;
    }
}

// With an exactly orthonormal filter in isometric mode the transform is a
// tight frame whose backward transform is its adjoint, so the iterates
// minimise 1/2 |s - x|^2 + sum lambda |W s|.
struct ObjectiveCase {
    SolverShape shape;
    Values qmf;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ObjectiveCase. Without it a failing case is printed as raw bytes.
void PrintTo(const ObjectiveCase& objectiveCase, std::ostream* out) { *out << objectiveCase.shape.name; }

class AnalysisThresholdingObjective : public ::testing::TestWithParam<ObjectiveCase> {};

TEST_P(AnalysisThresholdingObjective, DecreasesWithTheIterationCountTowardsTheMinimum) {
    SolverSetup setup(GetParam().shape, GetParam().qmf, true);
    ASSERT_EQ(setup.sizingStatus(), 0);
    Problem problem;
    problem.x = patternedValues(setup.directCount(), 6u, -1.0, 1.0);
    // A slow wave of amplitude 2 under the pattern gives the signal structure as well as irregular
    // variation.
    for (size_t j = 0; j < problem.x.size(); ++j) problem.x[j] += 2.0 * std::sin(0.2 * static_cast<double>(j));
    // The lower bound of 0.1 puts a positive weight on each coefficient.
    problem.thresholds = patternedValues(setup.waveCount(), 7u, 0.1, 0.6);

    auto objective = [&](const Values& s) {
        double fidelity = 0.0;
        for (size_t j = 0; j < s.size(); ++j) fidelity += (s[j] - problem.x[j]) * (s[j] - problem.x[j]);
        return 0.5 * fidelity + weightedL1(setup.forward(s), problem.thresholds);
    };
    // At x the fidelity term is 0, so the starting value is the weighted penalty alone. Each later
    // value comes from a fresh solve with that count, not from continuing an earlier one.
    expectObjectiveDecreasesTowardsTheMinimum(
        objective(problem.x), [&](int maxIterations) { return objective(solve(setup, problem, maxIterations)); });
}

// The generator supplies the test name suffixes, which GoogleTest requires to be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Orthonormal, AnalysisThresholdingObjective,
                         ::testing::Values(ObjectiveCase{{"HaarRows", 2, {2, 32, 1, 1}, {1}, 3}, haarQmf()},
                                           ObjectiveCase{{"Daubechies4Plane", 3, {16, 16, 2, 1}, {0, 1}, 1},
                                                         db2Qmf()}),
                         [](const ::testing::TestParamInfo<ObjectiveCase>& info) { return info.param.shape.name; });

}  // namespace
