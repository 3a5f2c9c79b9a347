#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/gauss_inversion.h"
#include "support/console_capture.h"
#include "support/test_signals.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

void expectSameDoubles(const double* actual, const std::vector<double>& expected) {
    for (size_t k = 0; k < expected.size(); ++k) {
        const bool same =
            (std::isnan(actual[k]) && std::isnan(expected[k])) || bitsOf(actual[k]) == bitsOf(expected[k]);
        EXPECT_TRUE(same) << "element " << k << ": " << actual[k] << " (sign " << std::signbit(actual[k])
                          << ") instead of " << expected[k] << " (sign " << std::signbit(expected[k]) << ")";
    }
}

struct InversionCase {
    const char* name;
    int n;
    std::vector<double> matrix;    // column-major
    std::vector<double> inverse;   // bit for bit, zero signs included
};

// The expected values follow the elimination by hand: with pivot p and
// d = 1/p, step j sets the pivot row to d*a(j,c), the other rows to
// a(r,c) - f*t[r], the pivot column to (-t[r])*d, which is where the
// negative zeros come from.
const double kTwoThirds = 1.0 / 1.5;

const InversionCase kCases[] = {
    {"1x1", 1, {4.0}, {0.25}},
    {"1x1 negative", 1, {-8.0}, {-0.125}},
    {"identity 1x1", 1, {1.0}, {1.0}},
    {"identity 2x2", 2, {1, 0, 0, 1}, {1.0, -0.0, -0.0, 1.0}},
    {"identity 3x3", 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1.0, -0.0, 0.0, 0.0, 1.0, -0.0, -0.0, -0.0, 1.0}},
    // Rows (3, 5) and (0, 1): the pivot row is scaled by d = 1/3, which
    // rounds 5/3 to 1.6666666666666665 where a division gives ...67.
    {"scaled by the reciprocal", 2, {3, 0, 5, 1}, {1.0 / 3.0, -0.0, -((1.0 / 3.0) * 5.0), 1.0}},
    // Rows (0, 2) and (3, 0): row 1 is the pivot of column 0, one interchange.
    {"rows (0,2),(3,0)", 2, {0, 3, 2, 0}, {-0.0, 0.5, 1.0 / 3.0, -0.0}},
    // Column 0 holds -2 and 2: equal magnitudes keep the diagonal row. With
    // the interchange entry 2 would come out as 0.33333333333333337.
    {"tie keeps the upper row", 2, {-2, 2, 1, 0.5}, {-0.5 + 0.5 * kTwoThirds, kTwoThirds, 0.5 * kTwoThirds, kTwoThirds}},
    // A zero column: the second pivot is 0, d is infinite.
    {"zero column", 2, {1, 2, 0, 0}, {kNaN, kInf, kNaN, -kInf}},
    {"zero 1x1", 1, {0.0}, {kInf}},
    {"negative zero 1x1", 1, {-0.0}, {-kInf}},
};

TEST(GaussInversion, HandTracedResultsInPlaceAndSilently) {
    for (const InversionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<double> values = c.matrix;
        const int sizes[2] = {c.n, c.n};
        NdimData A(2, sizes, values.data(), nullptr);
        ConsoleCapture console;
        gaussInversion(&A, nullptr);
        EXPECT_EQ(console.take(), "");
        expectSameDoubles(values.data(), c.inverse);
    }
}

TEST(GaussInversion, SourceReplacesThePreviousContent) {
    for (const InversionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<double> source = c.matrix;
        std::vector<double> target(source.size() + 1, 7.5);
        const int sizes[2] = {c.n, c.n};
        NdimData A(2, sizes, target.data(), nullptr);
        NdimData S(2, sizes, source.data(), nullptr);
        gaussInversion(&A, &S);
        expectSameDoubles(target.data(), c.inverse);
        EXPECT_EQ(target.back(), 7.5);
        expectSameDoubles(source.data(), c.matrix);  // the source is only read
    }
}

TEST(GaussInversion, AddressesTheMatrixDenselyWhateverTheSteps) {
    double values[6] = {0, 3, 2, 0, 9, 9};
    const int sizes[2] = {2, 3}, steps[2] = {5, 1};
    NdimData A(2, sizes, values, steps);
    gaussInversion(&A, nullptr);
    expectSameDoubles(values, {-0.0, 0.5, 1.0 / 3.0, -0.0, 9.0, 9.0});
}

TEST(GaussInversion, EmptyMatrixOnlyTakesTheSourceCopy) {
    double target[4] = {1, 2, 3, 4};
    double source[3] = {-1, -2, -3};
    const int none[1] = {0}, three[1] = {3};
    NdimData A(1, none, target, nullptr);
    NdimData S(1, three, source, nullptr);
    ConsoleCapture console;
    gaussInversion(&A, nullptr);
    expectSameDoubles(target, {1, 2, 3, 4});
    gaussInversion(&A, &S);
    expectSameDoubles(target, {-1, -2, -3, 4});
    EXPECT_EQ(console.take(), "");
}

// Diagonally dominant matrices with their rows shuffled, so that most
// columns need an interchange and the final reordering is exercised.
TEST(GaussInversion, InverseTimesMatrixIsTheIdentity) {
    std::mt19937 generator(20240611u);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (int n = 1; n <= 12; ++n) {
        for (int trial = 0; trial < 3; ++trial) {
            SCOPED_TRACE("n " + std::to_string(n) + ", trial " + std::to_string(trial));
            std::vector<double> dominant(size_t(n * n));
            for (double& value : dominant) value = uniform(generator);
            for (int i = 0; i < n; ++i) dominant[size_t(i + i * n)] += (uniform(generator) < 0 ? -1.0 : 1.0) * (n + 1);
            std::vector<int> rows(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) rows[size_t(i)] = i;
            std::shuffle(rows.begin(), rows.end(), generator);
            std::vector<double> matrix(size_t(n * n));
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < n; ++c) matrix[size_t(r + c * n)] = dominant[size_t(rows[size_t(r)] + c * n)];

            std::vector<double> inverse = matrix;
            const int sizes[2] = {n, n};
            NdimData A(2, sizes, inverse.data(), nullptr);
            gaussInversion(&A, nullptr);
            for (int r = 0; r < n; ++r) {
                for (int c = 0; c < n; ++c) {
                    double left = 0.0, right = 0.0;
                    for (int k = 0; k < n; ++k) {
                        left += inverse[size_t(r + k * n)] * matrix[size_t(k + c * n)];
                        right += matrix[size_t(r + k * n)] * inverse[size_t(k + c * n)];
                    }
                    const double identity = r == c ? 1.0 : 0.0;
                    EXPECT_NEAR(left, identity, 1e-12) << "inverse * matrix at " << r << "," << c;
                    EXPECT_NEAR(right, identity, 1e-12) << "matrix * inverse at " << r << "," << c;
                }
            }
        }
    }
}

}  // namespace
