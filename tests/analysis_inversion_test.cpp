/*
 * Compares analysisInversion with the same primal-dual iteration written out on whole arrays, then
 * checks its recorded diagnostics and its progress towards the minimum. makeProblem supplies the
 * inputs, solve runs the solver on copies of them, and mixingMatrix with referenceInversion gives
 * the expected result. The shape tests run on every entry of solverShapes(); a second suite builds
 * AtA and AtY from a matrix A and observations Y, so that the objective can be measured without
 * the solver's own inputs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/allocation.h"
#include "support/console_capture.h"
#include "support/solver_reference.h"
#include "solvers/solver_constants.h"
#include "solvers/solver_diagnostics.h"

namespace {

// The reference takes the same step and weight as the build under test, so the expectations hold
// for either set of constants.
const double kTau = solverConstants::tau;
const double kTheta = solverConstants::theta;

struct Problem {
    Values S0;
    Values AtA;  // n x n, column-major
    Values AtY;
    Values thresholds;
};

// The initialisers follow the order of the fields in Problem. Shifting the seed by 50 and 100 asks
// for different patterns in the three arrays, and the thresholds get a lower bound of 0.0 because
// they serve as limits of the clipping box.
Problem makeProblem(SolverSetup& setup, unsigned seed) {
    return {patternedValues(setup.directCount(), seed, -2.0, 3.0), wellConditionedMatrix(setup.numSlices()),
            patternedValues(setup.directCount(), seed + 50u, -2.0, 4.0),
            patternedValues(setup.waveCount(), seed + 100u, 0.0, 0.8)};
}

// Runs the solver on copies of the inputs; returns S after the call.
// With diagnostics, through the overload that records them.
Values solve(SolverSetup& setup, const Problem& problem, int maxIterations, bool nonNegative,
             int* status = nullptr, SolverDiagnostics* diagnostics = nullptr) {
    // The solver overwrites S, so the problem itself stays as it was and the same one can be
    // solved again with another iteration count. The views below point into these local arrays,
    // which must live until the call has returned.
    Values S = problem.S0;
    Values AtA = problem.AtA;
    Values AtY = problem.AtY;
    Values thresholds = problem.thresholds;
    const int n = setup.numSlices();
    const int matrixSizes[2] = {n, n};
    NdimData Sv = setup.directView(S);
    const NdimData AtAv(2, matrixSizes, AtA.data(), nullptr);
    const NdimData AtYv = setup.directView(AtY);
    const NdimData tv = setup.waveView(thresholds);
    // Without diagnostics the shorter overload is called, so both entry points are exercised and
    // can be compared with each other.
    const int result =
        diagnostics != nullptr
            ? setup.object().analysisInversion(Sv, AtAv, AtYv, tv, maxIterations, nonNegative, diagnostics)
            : setup.object().analysisInversion(Sv, AtAv, AtYv, tv, maxIterations, nonNegative);
    if (status != nullptr) *status = result;
    return S;
}

// M = (I + tau AtA)^-1 by a separate elimination.
Values mixingMatrix(const Values& AtA, int n) {
    Values m(AtA.size());
    for (size_t k = 0; k < AtA.size(); ++k) m[k] = AtA[k] * kTau;
    // The diagonal of a column-major n x n matrix lies n + 1 places apart: 0, 4 and 8 for n = 3.
    // For a symmetric positive semidefinite AtA the sum I + tau AtA is positive definite, so
    // elimination meets no zero pivot.
    for (int j = 0; j < n; ++j) m[static_cast<size_t>(j * (n + 1))] += 1.0;
    return invertWithoutPivoting(m, n);
}

// Slice i of the result is sum over k of M(k, i) * slice k of B.
Values mixSlices(const std::vector<std::vector<int>>& slices, const Values& M, const Values& B) {
    // slices[k][position] is the array index of one position in slice k, so the same position is
    // combined across all slices whatever their layout. The result needs an array of its own,
    // since each slice of B is read again for every i.
    const size_t n = slices.size();
    Values out(B.size());
    for (size_t i = 0; i < n; ++i) {
        for (size_t position = 0; position < slices[i].size(); ++position) {
            double sum = 0.0;
            for (size_t k = 0; k < n; ++k) sum += M[k + i * n] * B[size_t(slices[k][position])];
            out[size_t(slices[i][position])] = sum;
        }
    }
    return out;
}

double negativePart(double v) { return v < 0 ? v : 0.0; }
double positivePart(double v) { return v > 0 ? v : 0.0; }

// The primal-dual iteration written out on whole arrays.
Values referenceInversion(SolverSetup& setup, const Problem& problem, int maxIterations, bool nonNegative,
                          const Values& M) {
    const std::vector<std::vector<int>> slices = setup.directSlices();
    const Values& a = problem.AtY;
    const Values& lambda = problem.thresholds;
    // The primal iterate, the extrapolated S and the multiplier p of the sign constraint all start
    // from S0. p is used only when nonNegative is set.
    Values primal = problem.S0;
    Values S = problem.S0;
    Values p = problem.S0;
    Values u = setup.forward(S);
    // The first dual step is taken before the loop. Starting from u = W S0, u + tau * W S0 is (1 +
    // tau) * W S0, so one forward transform is enough.
    for (size_t j = 0; j < u.size(); ++j) u[j] = clipToBox((1.0 + kTau) * u[j], lambda[j]);
    Values B(S.size());
    // The exit test sits after the primal step, so a maxIterations of 1, 0 or -2 runs the body
    // once.
    for (int k = 0;; ++k) {
        if (nonNegative) {
            // This must use the S of the previous pass and come before B is formed, which
            // subtracts the new p.
            for (size_t j = 0; j < p.size(); ++j) p[j] = negativePart(p[j] + kTau * S[j]);
        }
        const Values xb = setup.backward(u);
        for (size_t j = 0; j < B.size(); ++j) {
            B[j] = nonNegative ? primal[j] - kTau * xb[j] - kTau * p[j] + kTau * a[j]
                               : primal[j] - kTau * xb[j] + kTau * a[j];
        }
        const Values x = mixSlices(slices, M, B);
        // The extrapolation needs the former primal, so primal takes over x only further down.
        // With theta = 0.5, x = 4 and a former value of 2 give 1.5 * 4 - 0.5 * 2 = 5.
        for (size_t j = 0; j < S.size(); ++j) S[j] = (1.0 + kTheta) * x[j] - kTheta * primal[j];
        // Leaving here keeps the extrapolated S as the result and saves the forward transform that
        // only a further pass would use.
        if (k + 1 >= maxIterations) break;
        primal = x;
        const Values wb = setup.forward(S);
        for (size_t j = 0; j < u.size(); ++j) u[j] = clipToBox(u[j] + kTau * wb[j], lambda[j]);
    }
    // Negative elements are cut off only in the result. During the iterations S may go below 0,
    // and p alone pushes it back.
    if (nonNegative) {
        for (double& s : S) s = positivePart(s);
    }
    return S;
}

class AnalysisInversionShapes : public ::testing::TestWithParam<SolverShape> {};

TEST_P(AnalysisInversionShapes, WithoutIterationsIsOneDualAndOneExtrapolatedPrimalStep) {
    for (bool nonNegative : {false, true}) {
        // Counts of 0 and below must behave like 1, so all three are held against the reference
        // with one iteration.
        for (int maxIterations : {1, 0, -2}) {
            SCOPED_TRACE(std::to_string(maxIterations) + (nonNegative ? " non-negative" : ""));
            SolverSetup setup(GetParam(), db2Qmf(), false);
            ASSERT_EQ(setup.sizingStatus(), 0);
            const Problem problem = makeProblem(setup, 1u);
            const Values M = mixingMatrix(problem.AtA, setup.numSlices());
            ConsoleCapture console;
            // Starts at a value other than the expected 0, so a status that was never stored would
            // show.
            int status = -1;
            const Values S = solve(setup, problem, maxIterations, nonNegative, &status);
            EXPECT_EQ(status, 0);
            EXPECT_EQ(console.take(), "");
            // A tolerance is needed because the mixing matrix comes from a separate elimination
            // and rounds differently.
            EXPECT_LT(relativeDeviation(S, referenceInversion(setup, problem, 1, nonNegative, M)), 1e-13);
        }
    }
}

TEST_P(AnalysisInversionShapes, IterationsAlternateDualAndExtrapolatedPrimalSteps) {
    for (bool nonNegative : {false, true}) {
        // Two iterations are the fewest that take the dual step inside the loop; the third starts
        // from an iterate that such a pass has already updated.
        for (int maxIterations : {2, 3}) {
            SCOPED_TRACE(std::to_string(maxIterations) + (nonNegative ? " non-negative" : ""));
            SolverSetup setup(GetParam(), db2Qmf(), true);
            const Problem problem = makeProblem(setup, 2u);
            const Values M = mixingMatrix(problem.AtA, setup.numSlices());
            const Values S = solve(setup, problem, maxIterations, nonNegative);
            EXPECT_LT(relativeDeviation(S, referenceInversion(setup, problem, maxIterations, nonNegative, M)),
                      1e-13);
        }
    }
}

TEST_P(AnalysisInversionShapes, ZeroThresholdsLeaveThePlainProximalIteration) {
    for (int maxIterations : {1, 4}) {
        SCOPED_TRACE(maxIterations);
        SolverSetup setup(GetParam(), db2Qmf(), false);
        Problem problem = makeProblem(setup, 3u);
        // A box of half-width 0 clips every dual coefficient to 0, so the backward transform adds
        // nothing and only the mixing of x + tau AtY is left.
        problem.thresholds.assign(problem.thresholds.size(), 0.0);
        const Values M = mixingMatrix(problem.AtA, setup.numSlices());
        // x(k+1) = M (x(k) + tau AtY) from x(0) = S0; the result extrapolates
        // the last two.
        Values previous = problem.S0;
        Values current = problem.S0;
        for (int k = 0; k < std::max(maxIterations, 1); ++k) {
            Values argument(current.size());
            for (size_t j = 0; j < current.size(); ++j) argument[j] = current[j] + kTau * problem.AtY[j];
            // The older iterate has to be kept before it is replaced, as the result extrapolates
            // from the last two.
            previous = current;
            current = mixSlices(setup.directSlices(), M, argument);
        }
        Values expected(current.size());
        for (size_t j = 0; j < current.size(); ++j) expected[j] = (1.0 + kTheta) * current[j] - kTheta * previous[j];
        EXPECT_LT(relativeDeviation(solve(setup, problem, maxIterations, false), expected), 1e-13);
    }
}

TEST_P(AnalysisInversionShapes, NonNegativeResultHasNoNegativeElement) {
    for (int maxIterations : {1, 2, 24}) {
        SCOPED_TRACE(maxIterations);
        SolverSetup setup(GetParam(), db2Qmf(), false);
        const Problem problem = makeProblem(setup, 4u);
        const Values S = solve(setup, problem, maxIterations, true);
        // Counts the positive elements, since a result of nothing but zeros would pass the sign
        // check as well.
        int positive = 0;
        for (double s : S) {
            EXPECT_GE(s, 0.0);
            positive += s > 0.0;
        }
        EXPECT_GT(positive, 0);
    }
}

// 1/2 <S, AtA S> - <S, AtY> + sum lambda |W S|, S's slices mixed by AtA;
// *scale is the sum of the three terms' magnitudes, against which rounding
// is measured (the terms may cancel).
double inversionObjective(SolverSetup& setup, const Problem& problem, const Values& S, double* scale) {
    // When AtA and AtY come from a matrix A and observations Y, this is 1/2 |A S - Y|^2 + sum
    // lambda |W S| without the constant 1/2 |Y|^2, so it can be negative and needs no Y.
    const std::vector<std::vector<int>> slices = setup.directSlices();
    const size_t n = slices.size();
    double quadratic = 0.0;
    double linear = 0.0;
    for (size_t i = 0; i < n; ++i) {
        for (size_t position = 0; position < slices[i].size(); ++position) {
            double mixed = 0.0;
            for (size_t k = 0; k < n; ++k) mixed += problem.AtA[i + k * n] * S[size_t(slices[k][position])];
            const size_t at = size_t(slices[i][position]);
            quadratic += S[at] * mixed;
            linear += S[at] * problem.AtY[at];
        }
    }
    const double prior = weightedL1(setup.forward(S), problem.thresholds);
    *scale = std::fabs(0.5 * quadratic) + std::fabs(linear) + prior;
    return 0.5 * quadratic - linear + prior;
}

// Recording changes no bit of the result, and record k belongs to the
// result of a call with k iterations: its objective, and its change from the
// result with k - 1 (from S0 before the first).
TEST_P(AnalysisInversionShapes, DiagnosticsRecordEachIterationAndChangeNoResult) {
    for (bool nonNegative : {false, true}) {
        for (int maxIterations : {0, 1, 2, 5}) {
            SCOPED_TRACE(std::to_string(maxIterations) + (nonNegative ? " non-negative" : ""));
            // The last argument is false only for the run with 2 iterations, so the records are
            // checked in both transform modes.
            SolverSetup setup(GetParam(), db2Qmf(), maxIterations != 2);
            const Problem problem = makeProblem(setup, 9u);
            SolverDiagnostics diagnostics;
            int status = -1;
            ConsoleCapture console;
            const Values S = solve(setup, problem, maxIterations, nonNegative, &status, &diagnostics);
            EXPECT_EQ(status, 0);
            EXPECT_EQ(console.take(), "");
            // Compared exactly, not within a tolerance: recording may only read the iterates.
            EXPECT_EQ(S, solve(setup, problem, maxIterations, nonNegative));
            const int records = std::max(maxIterations, 1);
            ASSERT_EQ(diagnostics.iterations(), records);
            Values previous = problem.S0;
            for (int k = 1; k <= records; ++k) {
                // Each record is checked against a fresh run from S0 that stops after k
                // iterations, not against a state inside the recorded run.
                const Values Sk = solve(setup, problem, k, nonNegative);
                double scale = 0.0;
                const double objective = inversionObjective(setup, problem, Sk, &scale);
                // The error is measured against the sum of the terms' magnitudes: where large
                // terms cancel, the objective can be near 0 while its rounding error is not.
                EXPECT_NEAR(diagnostics.objective()[k - 1], objective, 1e-12 * scale) << "record " << k;
                EXPECT_NEAR(diagnostics.relativeChange()[k - 1], relativeChange(Sk, previous), 1e-12)
                    << "record " << k;
                previous = Sk;
            }
        }
    }
}

// The records are the same bits whether the thresholds could be laid out in
// the coefficients' layout (optional memory) or are read where they lie.
TEST_P(AnalysisInversionShapes, DiagnosticsKeepTheirBitsWithoutOptionalMemory) {
    SolverSetup setup(GetParam(), db2Qmf(), true);
    const Problem problem = makeProblem(setup, 13u);
    SolverDiagnostics laid;
    solve(setup, problem, 4, false, nullptr, &laid);
    SolverDiagnostics inPlace;
    // The switch applies to every optional request until it is reset, so it encloses just the one
    // solve.
    failOptionalAllocations(true);
    solve(setup, problem, 4, false, nullptr, &inPlace);
    failOptionalAllocations(false);
    // Both records must hold 4 entries before 4 doubles are read from each. memcmp then compares
    // bits, where == would take -0.0 and 0.0 as equal.
    ASSERT_EQ(laid.iterations(), 4);
    ASSERT_EQ(inPlace.iterations(), 4);
    EXPECT_EQ(std::memcmp(laid.objective(), inPlace.objective(), 4 * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(laid.relativeChange(), inPlace.relativeChange(), 4 * sizeof(double)), 0);
}

// The shape's name becomes part of the test's name, so the names must be unique and contain only
// characters that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Shapes, AnalysisInversionShapes, ::testing::ValuesIn(solverShapes()),
                         [](const ::testing::TestParamInfo<SolverShape>& info) { return info.param.name; });

TEST(AnalysisInversion, SingleSourceMixesWithTheReciprocalOfOnePlusTauAtA) {
    // In both shapes the wavelet dimensions cover every extent above 1, which leaves a single
    // slice and a 1 x 1 matrix AtA.
    const SolverShape shapes[] = {{"Row", 2, {1, 16, 1, 1}, {1}, 2}, {"Plane", 2, {8, 8, 1, 1}, {0, 1}, 2}};
    for (const SolverShape& shape : shapes) {
        for (bool nonNegative : {false, true}) {
            for (int maxIterations : {1, 3}) {
                SCOPED_TRACE(shape.name + " " + std::to_string(maxIterations) + (nonNegative ? " non-negative" : ""));
                SolverSetup setup(shape, haarQmf(), false);
                ASSERT_EQ(setup.numSlices(), 1);
                Problem problem = makeProblem(setup, 5u);
                problem.AtA = {0.8};
                // For one source the inverse is a single division, 1 / 1.78 when tau is 0.975. The
                // comparison below is exact, so the expression has to round just as the solver's
                // does.
                const Values M = {1.0 / (1.0 + kTau * 0.8)};
                EXPECT_EQ(solve(setup, problem, maxIterations, nonNegative),
                          referenceInversion(setup, problem, maxIterations, nonNegative, M));
            }
        }
    }
}

// Isometric mode with an exactly orthonormal filter: the backward transform
// is the adjoint of the forward one, and the iterates minimise
// 1/2 |A S - Y|^2 + sum lambda |W S| for a well-conditioned A.
struct ObjectiveCase {
    // The number of observations is the number of rows of A; its columns are the slices of the
    // shape.
    SolverShape shape;
    Values qmf;
    int observations;
};

// GoogleTest finds this overload by the argument's type and prints the name in place of the raw
// bytes of the struct.
void PrintTo(const ObjectiveCase& objectiveCase, std::ostream* out) { *out << objectiveCase.shape.name; }

class AnalysisInversionObjective : public ::testing::TestWithParam<ObjectiveCase> {};

TEST_P(AnalysisInversionObjective, DecreasesWithTheIterationCountTowardsTheMinimum) {
    SolverSetup setup(GetParam().shape, GetParam().qmf, true);
    ASSERT_EQ(setup.sizingStatus(), 0);
    const std::vector<std::vector<int>> slices = setup.directSlices();
    const int n = setup.numSlices();
    const int m = GetParam().observations;
    const size_t length = slices[0].size();

    // A (m x n, column-major): a dominant diagonal and small couplings.
    Values A(static_cast<size_t>(m * n));
    for (int c = 0; c < n; ++c) {
        // The couplings lie between 0.15 and 0.25: row 0, column 1 gives 2 % 3 = 2 and so 0.25.
        // Both cases have more observations than sources (4 for 3, and 3 for 2), so every column
        // has its 1.0 on the diagonal.
        for (int r = 0; r < m; ++r) A[size_t(r + c * m)] = r == c ? 1.0 : 0.15 + 0.05 * ((r + 2 * c) % 3);
    }
    // Observations of smooth sources, plus noise.
    std::vector<Values> Y(static_cast<size_t>(m));
    const Values noise = patternedValues(m * static_cast<int>(length), 8u, -0.3, 0.3);
    for (int r = 0; r < m; ++r) {
        Y[size_t(r)].resize(length);
        for (size_t q = 0; q < length; ++q) {
            double value = noise[size_t(r) * length + q];
            // Every source is a sine with its own frequency and phase, so the slices differ from
            // each other; A then mixes them into row r.
            for (int c = 0; c < n; ++c) value += A[size_t(r + c * m)] * std::sin(0.3 * double(q) * (c + 1) + c);
            Y[size_t(r)][q] = value;
        }
    }
    Problem problem;
    problem.S0.assign(size_t(setup.directCount()), 0.0);
    // The products below are added up in place, so the arrays must start at 0.
    problem.AtA.assign(size_t(n * n), 0.0);
    problem.AtY.assign(size_t(setup.directCount()), 0.0);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < n; ++k) {
            for (int r = 0; r < m; ++r) problem.AtA[size_t(i + k * n)] += A[size_t(r + i * m)] * A[size_t(r + k * m)];
        }
        for (size_t q = 0; q < length; ++q) {
            // Y is held by observation and position, while AtY needs the layout of S, so each
            // position goes through the slice's index list.
            for (int r = 0; r < m; ++r) problem.AtY[size_t(slices[size_t(i)][q])] += A[size_t(r + i * m)] * Y[size_t(r)][q];
        }
    }
    problem.thresholds = patternedValues(setup.waveCount(), 9u, 0.05, 0.3);

    // Measures the misfit from A and Y directly, not through AtA and AtY, so it judges the solver
    // by the problem it was meant to solve.
    auto objective = [&](const Values& S) {
        double misfit = 0.0;
        for (int r = 0; r < m; ++r) {
            for (size_t q = 0; q < length; ++q) {
                double residual = -Y[size_t(r)][q];
                for (int c = 0; c < n; ++c) residual += A[size_t(r + c * m)] * S[size_t(slices[size_t(c)][q])];
                misfit += residual * residual;
            }
        }
        return 0.5 * misfit + weightedL1(setup.forward(S), problem.thresholds);
    };
    // S0 is all zeros and so are its coefficients, which makes the starting value 1/2 |Y|^2. Each
    // count is solved anew from S0.
    expectObjectiveDecreasesTowardsTheMinimum(objective(problem.S0), [&](int maxIterations) {
        return objective(solve(setup, problem, maxIterations, false));
    });
}

// The rows case has 3 slices of 32 elements, the planes case 2 slices of 16 x 16, so one- and
// two-dimensional transforms are both covered.
INSTANTIATE_TEST_SUITE_P(
    Orthonormal, AnalysisInversionObjective,
    ::testing::Values(ObjectiveCase{{"HaarRows", 2, {3, 32, 1, 1}, {1}, 3}, haarQmf(), 4},
                      ObjectiveCase{{"Daubechies4Planes", 3, {16, 16, 2, 1}, {0, 1}, 1}, db2Qmf(), 3}),
    [](const ::testing::TestParamInfo<ObjectiveCase>& info) { return info.param.shape.name; });

}  // namespace
