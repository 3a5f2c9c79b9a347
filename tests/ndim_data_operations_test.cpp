/*
 * Checks how sums of scaled views are recorded as lists of coefficients and operand pointers, and
 * how four evaluators turn such a list into numbers. Placed puts an array inside a larger random
 * buffer; referenceValue forms the expected number from the same buffers, one index tuple at a
 * time, and evaluate runs the matching evaluator. Results are largely compared as bit patterns, so
 * the order of additions and the sign of zero count. The joining tests read the recorded terms and
 * the captured console text, where a refusal shows up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/ndim_data_operations.h"
#include "support/console_capture.h"
#include "support/test_signals.h"

namespace {

const char* const kTooManyTerms = "ERROR: too many operations in NdimDataOperations.\n";
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Equal as bit patterns; any two NaNs count as equal.
bool sameDouble(double a, double b) { return (std::isnan(a) && std::isnan(b)) || bitsOf(a) == bitsOf(b); }

// An array of the given extents placed inside a larger buffer with the given
// steps (dense column-major when no steps are given), filled from a seed.
struct Placed {
    // view points into this storage, so the buffer may be changed in place but not resized once
    // the constructor is done.
    std::vector<double> buffer;
    int offset;
    std::vector<int> sizes;
    std::vector<int> steps;
    NdimData view;

    Placed(std::vector<int> extents, std::vector<int> strides, int start, unsigned seed)
        : buffer(size_t(start) + 1, 0.0), offset(start), sizes(extents), steps(strides), view() {
        if (steps.empty()) {
            int step = 1;
            for (int extent : sizes) {
                steps.push_back(step);
                step *= extent;
            }
        }
        // Position of the last element reached, which needs extents of at least one. With start 1,
        // extents 3, 4 and steps 2, 7 it is 1 + 2*2 + 3*7 = 26.
        size_t last = size_t(start);
        for (size_t k = 0; k < sizes.size(); ++k) last += size_t(sizes[k] - 1) * size_t(steps[k]);
        // Leaves two spare elements after the last position, so that a write past the end can be
        // noticed. The buffer gets its final size before the view takes its address.
        buffer.assign(last + 3, 0.0);
        std::mt19937 generator(seed);
        std::uniform_real_distribution<double> uniform(-4.0, 4.0);
        for (double& value : buffer) value = uniform(generator);
        NdimData made(int(sizes.size()), sizes.data(), buffer.data() + offset, steps.data());
        view = made;
    }

    double& at(const int i[4]) {
        int position = offset;
        for (size_t k = 0; k < sizes.size(); ++k) position += i[k] * steps[k];
        return buffer[size_t(position)];
    }
};

// Calls f(i) for every index tuple of the extents, in any order.
template <typename F>
void forEachIndex(const std::vector<int>& sizes, F f) {
    // Dimensions the array lacks get extent 1, so their loops run once. The lowest index runs
    // fastest, the same way in each pass, which callers that count the calls rely on.
    int s[4] = {1, 1, 1, 1};
    for (size_t k = 0; k < sizes.size(); ++k) s[k] = sizes[k];
    int i[4];
    for (i[3] = 0; i[3] < s[3]; ++i[3])
        for (i[2] = 0; i[2] < s[2]; ++i[2])
            for (i[1] = 0; i[1] < s[1]; ++i[1])
                for (i[0] = 0; i[0] < s[0]; ++i[0]) f(i);
}

TEST(NdimDataOperations, ScalarTimesViewNegationAndDifferenceRecordTerms) {
    double u[2], p[2];
    const int sizes[1] = {2};
    NdimData U(1, sizes, u, nullptr), P(1, sizes, p, nullptr);
    const double b = 0.375;
    ConsoleCapture console;
    // No evaluator is called in this test, so the arrays need no values. 1.375 and -0.375 are
    // exact in binary, which lets the coefficients be compared for equality.
    const NdimDataOperations update = (1 + b) * U - b * P;
    ASSERT_EQ(update.numTerms, 2);
    EXPECT_EQ(update.coefficients[0], 1.375);
    EXPECT_EQ(update.coefficients[1], -0.375);
    // Operands are recorded by address, so the views must outlive the combination that names them.
    EXPECT_EQ(update.operands[0], &U);
    EXPECT_EQ(update.operands[1], &P);

    // Terms with the same operand are not merged: 2 U and 3 U stay apart as -2 and -3 instead of
    // becoming -5. The minus sign reaches each coefficient, so -1 turns into 1.
    const NdimDataOperations negated = -(2.0 * U + 3.0 * U + -1.0 * P);
    ASSERT_EQ(negated.numTerms, 3);
    EXPECT_EQ(negated.coefficients[0], -2.0);
    EXPECT_EQ(negated.coefficients[1], -3.0);
    EXPECT_EQ(negated.coefficients[2], 1.0);
    EXPECT_EQ(negated.operands[0], &U);
    EXPECT_EQ(negated.operands[1], &U);
    EXPECT_EQ(negated.operands[2], &P);

    const NdimDataOperations copy(update);
    ASSERT_EQ(copy.numTerms, 2);
    EXPECT_EQ(copy.coefficients[1], -0.375);
    EXPECT_EQ(copy.operands[1], &P);
    EXPECT_EQ(console.take(), "");
}

// A combination of n terms k*X (k = 1 .. n), built with add.
NdimDataOperations numbered(int n, const NdimData& x, int first) {
    NdimDataOperations out;
    // The coefficients run from first upwards: n = 3 with first = 11 records 11, 12, 13. add takes
    // up to eight terms, one more than a join may produce, which is how the cases with eight on
    // one side are built.
    for (int k = 0; k < n; ++k) out.add(double(first + k), x);
    return out;
}

struct JoinCase {
    int left;
    int right;
    bool accepted;
};

TEST(NdimDataOperations, JoinKeepsAtMostSevenTermsElseTheLeftSide) {
    // A join is accepted up to a total of seven terms. 0 + 8 and 8 + 0 are refused although one
    // side is empty; 8 + 0 still leaves the eight terms of the left side.
    const JoinCase cases[] = {
        {0, 0, true}, {3, 4, true}, {0, 7, true}, {7, 0, true}, {6, 1, true},
        {4, 4, false}, {7, 1, false}, {1, 7, false}, {0, 8, false}, {8, 0, false},
    };
    double x[1];
    const int sizes[1] = {1};
    NdimData X(1, sizes, x, nullptr), Y(1, sizes, x, nullptr);
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " + " + std::to_string(c.right) + " terms");
        const NdimDataOperations a = numbered(c.left, X, 1);
        const NdimDataOperations b = numbered(c.right, Y, 11);
        for (int difference = 0; difference < 2; ++difference) {
            ConsoleCapture console;
            const NdimDataOperations joined = difference ? a - b : a + b;
            const double sign = difference ? -1.0 : 1.0;
            if (c.accepted) {
                EXPECT_EQ(console.take(), "");
                ASSERT_EQ(joined.numTerms, c.left + c.right);
                for (int j = 0; j < c.right; ++j) {
                    // Right-hand terms follow the left ones in their own order. For three terms
                    // minus four, entries 3 to 6 hold -11, -12, -13, -14.
                    EXPECT_EQ(joined.coefficients[c.left + j], sign * (11 + j));
                    EXPECT_EQ(joined.operands[c.left + j], &Y);
                }
            } else {
                EXPECT_EQ(console.take(), kTooManyTerms);
                ASSERT_EQ(joined.numTerms, c.left);
            }
            for (int j = 0; j < c.left; ++j) {
                EXPECT_EQ(joined.coefficients[j], 1.0 + j);
                EXPECT_EQ(joined.operands[j], &X);
            }
        }
    }
}

TEST(NdimDataOperations, AddFillsAllEightEntriesAndRefusesANinth) {
    double x[1];
    const int sizes[1] = {1};
    NdimData X(1, sizes, x, nullptr), Y(1, sizes, x, nullptr);
    ConsoleCapture console;
    NdimDataOperations terms = 0.5 * X;
    for (int k = 1; k < 8; ++k) terms.add(double(k), Y);
    EXPECT_EQ(console.take(), "");
    ASSERT_EQ(terms.numTerms, 8);
    EXPECT_EQ(terms.coefficients[0], 0.5);
    EXPECT_EQ(terms.operands[0], &X);
    EXPECT_EQ(terms.coefficients[7], 7.0);
    EXPECT_EQ(terms.operands[7], &Y);
    terms.add(9.0, X);
    EXPECT_EQ(console.take(), kTooManyTerms);
    EXPECT_EQ(terms.numTerms, 8);
    EXPECT_EQ(terms.coefficients[7], 7.0);
    EXPECT_EQ(terms.operands[7], &Y);
}

TEST(NdimDataOperations, ARefusedJoinEvaluatesTheLeftSideAlone) {
    double x[3] = {1, 2, 3}, out[3];
    const int sizes[1] = {3};
    NdimData X(1, sizes, x, nullptr), Out(1, sizes, out, nullptr);
    ConsoleCapture console;
    const NdimDataOperations left = numbered(4, X, 1);  // (1+2+3+4) X = 10 X
    (left + numbered(4, X, 100)).computeTo(Out);
    // Had the right side been kept, its coefficients 100 to 103 would add 406, and the first
    // element would be 416 instead of 10.
    EXPECT_EQ(console.take(), kTooManyTerms);
    EXPECT_EQ(out[0], 10.0);
    EXPECT_EQ(out[1], 20.0);
    EXPECT_EQ(out[2], 30.0);
}

// The four evaluators on one combination, checked element by element
// against the value formed directly at every index tuple.
struct ReferenceTerm {
    double coefficient;
    Placed* operand;
};

// The values 0 to 3 also index the array of expected results built from a ValueCase, so the order
// here and in that array must agree.
enum Evaluator { kCompute, kPositive, kNegative, kLinf };

double referenceValue(Evaluator which, const std::vector<ReferenceTerm>& terms, const int i[4], double t,
                      double scale) {
    // Starts from +0.0 and adds from left to right, because floating-point addition is not
    // associative and another order could differ in the last bit. Starting from the first product
    // instead would let a sum of -0.0 stay -0.0.
    double v = 0.0;
    for (const ReferenceTerm& term : terms) v = v + term.coefficient * term.operand->at(i);
    switch (which) {
        case kCompute: return v;
        case kPositive: return v > 0 ? v : 0.0;
        case kNegative: return v < 0 ? v : 0.0;
        case kLinf: {
            // The order of the operands decides the odd cases: a NaN bound fails both comparisons
            // and leaves v as it is, and a NaN v passes through likewise. With l = 2, v = -5 gives
            // m = -5 and then -2; with l = -2, v = 5 gives m = -2 and then 2.
            const double l = t * scale;
            const double m = l < v ? l : v;
            return -l > m ? -l : m;
        }
    }
    return 0.0;
}

void evaluate(Evaluator which, const NdimDataOperations& combination, NdimData& target, const NdimData& t,
              double scale) {
    NdimData* returned = nullptr;
    switch (which) {
        case kCompute: returned = &combination.computeTo(target); break;
        case kPositive: returned = &combination.positivePartTo(target); break;
        case kNegative: returned = &combination.negativePartTo(target); break;
        case kLinf: returned = &combination.LinfProjectTo(target, t, scale); break;
    }
    EXPECT_EQ(returned, &target);
}

// One shape with separate steps for operands and threshold, while the target is dense throughout.
// An evaluator that reused the target's steps for its sources would read the wrong elements.
struct LayoutCase {
    const char* name;
    std::vector<int> sizes;
    std::vector<int> operandSteps;  // empty: dense
    std::vector<int> thresholdSteps;
};

TEST(NdimDataOperations, OperandsWithOtherStepsCombineIntoAContiguousTarget) {
    const LayoutCase cases[] = {
        {"slice of a larger 3-d array", {3, 4, 2}, {2, 9, 50}, {1, 5, 23}},
        {"transposed matrix", {3, 5}, {5, 1}, {7, 1}},
        {"four dimensions, steps not ordered", {2, 3, 2, 3}, {18, 1, 3, 6}, {1, 2, 6, 12}},
        {"one dimension, step 4", {7}, {4}, {3}},
        {"dense", {4, 4}, {}, {}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Placed a(c.sizes, c.operandSteps, 5, 1), b(c.sizes, c.operandSteps, 2, 2), d(c.sizes, {}, 0, 3);
        Placed t(c.sizes, c.thresholdSteps, 1, 4);
        // The random values lie between -4 and 4, so the bounds end up between -1 and 3. They are
        // changed in place, which keeps t.view pointing at them.
        for (double& value : t.buffer) value = std::fabs(value) - 1.0;  // some bounds negative
        const NdimDataOperations combination = 1.5 * a.view - 0.25 * b.view + (-2.0) * d.view + 0.125 * a.view;
        const std::vector<ReferenceTerm> terms = {{1.5, &a}, {-0.25, &b}, {-2.0, &d}, {0.125, &a}};
        for (Evaluator which : {kCompute, kPositive, kNegative, kLinf}) {
            SCOPED_TRACE("evaluator " + std::to_string(int(which)));
            Placed target(c.sizes, {}, 0, 9);
            evaluate(which, combination, target.view, t.view, 0.75);
            forEachIndex(c.sizes, [&](const int i[4]) {
                const double expected = referenceValue(which, terms, i, t.at(i), 0.75);
                EXPECT_TRUE(sameDouble(target.at(i), expected))
                    << "at " << i[0] << "," << i[1] << "," << i[2] << "," << i[3] << ": " << target.at(i)
                    << " instead of " << expected;
            });
            // A second Placed with the same arguments and seed holds what the target held at
            // first. Its last element lies two positions past the last one the view reaches.
            EXPECT_EQ(target.buffer.back(), Placed(c.sizes, {}, 0, 9).buffer.back());  // nothing beyond
        }
    }
}

TEST(NdimDataOperations, StridedTargetLeavesTheGapsAlone) {
    Placed target({3, 4}, {2, 7}, 1, 5), x({3, 4}, {}, 0, 6);
    const std::vector<double> before = target.buffer;
    (2.0 * x.view).computeTo(target.view);
    std::vector<bool> inside(before.size(), false);
    forEachIndex({3, 4}, [&](const int i[4]) {
        EXPECT_EQ(target.at(i), 0.0 + 2.0 * x.at(i));
        inside[size_t(1 + 2 * i[0] + 7 * i[1])] = true;
    });
    for (size_t k = 0; k < before.size(); ++k) {
        if (!inside[k]) {
            EXPECT_EQ(bitsOf(target.buffer[k]), bitsOf(before[k])) << "position " << k;
        }
    }
}

// Element order of an evaluation along dimension e of a dense target: the
// other coordinates in nested loops (lowest innermost), then i along e.
// Applied here to "target <- 2 * (the same buffer shifted by one)", whose
// result depends on which elements were written before they are read.
std::vector<double> shiftedDoublingInOrder(std::vector<double> buffer, const std::vector<int>& sizes, int e) {
    // Example with extents 2 x 2 and a buffer of 1 to 5. Along dimension 0 the positions go 0, 1,
    // 2, 3 and give 4, 6, 8, 10. Along dimension 1 they go 0, 2, 1, 3, so position 1 reads the 8
    // just written to position 2, and the result is 4, 16, 8, 10.
    int s[4] = {1, 1, 1, 1}, steps[4];
    for (size_t k = 0; k < sizes.size(); ++k) s[k] = sizes[k];
    steps[0] = 1;
    for (int k = 1; k < 4; ++k) steps[k] = steps[k - 1] * s[k - 1];
    int end[4];
    for (int k = 0; k < 4; ++k) end[k] = k == e ? 1 : s[k];
    int c[4];
    for (c[3] = 0; c[3] < end[3]; ++c[3])
        for (c[2] = 0; c[2] < end[2]; ++c[2])
            for (c[1] = 0; c[1] < end[1]; ++c[1])
                for (c[0] = 0; c[0] < end[0]; ++c[0])
                    for (int i = 0; i < s[e]; ++i) {
                        int position = c[0] * steps[0] + c[1] * steps[1] + c[2] * steps[2] + c[3] * steps[3];
                        position += i * steps[e];
                        // Reads one past the position written, so the buffer must hold one element
                        // more than the extents multiply to.
                        buffer[size_t(position)] = 0.0 + 2.0 * buffer[size_t(position) + 1];
                    }
    return buffer;
}

struct DimensionCase {
    std::vector<int> sizes;
    int expected;
    int rival;  // a dimension whose order would give another result
};

TEST(NdimDataOperations, EvaluatesAlongTheLargestDimensionTiesToTheLowest) {
    const DimensionCase cases[] = {
        {{3, 5}, 1, 0}, {{4, 4}, 0, 1}, {{5, 3}, 0, 1}, {{2, 3, 3}, 1, 2},
        {{2, 2, 2, 2}, 0, 3}, {{2, 3, 4, 4}, 2, 3}, {{3, 2, 2, 4}, 3, 0},
    };
    for (const DimensionCase& c : cases) {
        SCOPED_TRACE("extents starting " + std::to_string(c.sizes[0]) + "x" + std::to_string(c.sizes[1]) +
                     ", " + std::to_string(c.sizes.size()) + " dimensions");
        int numel = 1;
        for (int extent : c.sizes) numel *= extent;
        std::vector<double> buffer(size_t(numel) + 1);
        for (int k = 0; k <= numel; ++k) buffer[size_t(k)] = k + 1;
        const std::vector<double> expected = shiftedDoublingInOrder(buffer, c.sizes, c.expected);
        // If both orders gave the same numbers, the comparison below could not tell which
        // dimension was chosen.
        ASSERT_NE(expected, shiftedDoublingInOrder(buffer, c.sizes, c.rival));
        NdimData target(int(c.sizes.size()), c.sizes.data(), buffer.data(), nullptr);
        NdimData shifted(int(c.sizes.size()), c.sizes.data(), buffer.data() + 1, nullptr);
        (2.0 * shifted).computeTo(target);
        EXPECT_EQ(buffer, expected);
    }
}

TEST(NdimDataOperations, TargetMayBeOneOfTheOperands) {
    Placed u({3, 4}, {2, 7}, 1, 7), p({3, 4}, {}, 0, 8);
    const Placed original({3, 4}, {2, 7}, 1, 7);
    (2.0 * u.view - 1.0 * u.view).computeTo(u.view);
    EXPECT_EQ(u.buffer, original.buffer);  // 2u - u is exactly u for these values

    const double b = 0.3;
    std::vector<double> expected(12);
    int n = 0;
    // Has to run before the evaluation below replaces u. The counter n pairs this pass with the
    // later one, which visits the index tuples in the same order, and is reset in between.
    forEachIndex({3, 4}, [&](const int i[4]) { expected[size_t(n++)] = 0.0 + (1 + b) * u.at(i) + -b * p.at(i); });
    ((1 + b) * u.view - b * p.view).computeTo(u.view);
    n = 0;
    forEachIndex({3, 4}, [&](const int i[4]) { EXPECT_EQ(bitsOf(u.at(i)), bitsOf(expected[size_t(n++)])); });
}

struct ValueCase {
    double x;         // the one operand element; the combination is 1 * x
    double t;         // its threshold
    double scale;
    double compute;   // expected value of each evaluator
    double positive;
    double negative;
    double linf;
};

TEST(NdimDataOperations, ComparisonFormsForZerosNaNsAndNegativeBounds) {
    // Worked row: x = 5, t = 2 and scale = 0.5 give the bound 1, so the projection yields 1 while
    // the sum and the positive part stay 5.
    const ValueCase cases[] = {
        {-0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0},      // the sum starts from +0.0
        {kNaN, 1.0, 1.0, kNaN, 0.0, 0.0, kNaN},    // NaN is neither part, and stays NaN
        {kNaN, -2.0, 1.0, kNaN, 0.0, 0.0, kNaN},
        {5.0, kNaN, 1.0, 5.0, 5.0, 0.0, 5.0},      // a NaN bound does not clip
        {-5.0, 1.0, kNaN, -5.0, 0.0, -5.0, -5.0},
        {5.0, 2.0, 1.0, 5.0, 5.0, 0.0, 2.0},
        {-5.0, 2.0, 1.0, -5.0, 0.0, -5.0, -2.0},
        {1.0, 2.0, 1.0, 1.0, 1.0, 0.0, 1.0},
        {5.0, 2.0, 0.5, 5.0, 5.0, 0.0, 1.0},
        {5.0, -2.0, 1.0, 5.0, 5.0, 0.0, 2.0},      // negative bound l: -l whatever the value
        {-7.0, -2.0, 1.0, -7.0, 0.0, -7.0, 2.0},
        {1.0, 2.0, -1.0, 1.0, 1.0, 0.0, 2.0},      // negative scale makes the bound negative
        {3.0, 0.0, 1.0, 3.0, 3.0, 0.0, 0.0},
        {-3.0, 0.0, 1.0, -3.0, 0.0, -3.0, -0.0},   // -0.0 > -3 picks -l = -0.0
        {3.0, -0.0, 1.0, 3.0, 3.0, 0.0, -0.0},     // -0.0 < 3 picks l = -0.0
        {kInf, 2.0, 1.0, kInf, kInf, 0.0, 2.0},
        {-kInf, kInf, 1.0, -kInf, 0.0, -kInf, -kInf},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE("x " + std::to_string(c.x) + ", t " + std::to_string(c.t) + ", scale " + std::to_string(c.scale));
        double x[1] = {c.x}, t[1] = {c.t};
        const int sizes[1] = {1};
        NdimData X(1, sizes, x, nullptr), T(1, sizes, t, nullptr);
        const NdimDataOperations combination = 1.0 * X;
        const double expected[4] = {c.compute, c.positive, c.negative, c.linf};
        for (Evaluator which : {kCompute, kPositive, kNegative, kLinf}) {
            // Differs from each expected value in the table, so an evaluator that writes nothing
            // is caught.
            double out[1] = {123.0};
            NdimData Out(1, sizes, out, nullptr);
            evaluate(which, combination, Out, T, c.scale);
            EXPECT_TRUE(sameDouble(out[0], expected[which]))
                << "evaluator " << which << ": " << out[0] << " (sign " << std::signbit(out[0]) << ")";
            if (!std::isnan(out[0])) {
                EXPECT_EQ(std::signbit(out[0]), std::signbit(expected[which])) << "evaluator " << which;
            }
        }
    }
}

TEST(NdimDataOperations, ZeroTermsWriteZerosOrTheNegatedNegativeBound) {
    // With no terms the sum is 0. A bound of -3 gives m = -3 and then 3; bounds of 2, 0.5, either
    // zero or NaN leave +0.0.
    double t[6] = {2.0, 0.0, -0.0, -3.0, kNaN, 0.5};
    const double linf[6] = {0.0, 0.0, 0.0, 3.0, 0.0, 0.0};
    const int sizes[2] = {2, 3};
    NdimData T(2, sizes, t, nullptr);
    const NdimDataOperations none;
    for (Evaluator which : {kCompute, kPositive, kNegative, kLinf}) {
        SCOPED_TRACE("evaluator " + std::to_string(int(which)));
        double out[6] = {-1, -0.0, kNaN, 4, 5, 6};
        NdimData Out(2, sizes, out, nullptr);
        evaluate(which, none, Out, T, 1.0);
        for (int k = 0; k < 6; ++k) {
            EXPECT_TRUE(sameDouble(out[k], which == kLinf ? linf[k] : 0.0)) << "element " << k << ": " << out[k];
        }
    }
}

TEST(NdimDataOperations, EmptyTargetsAreLeftUntouched) {
    double sentinel[4] = {1, 2, 3, 4};
    // The views with a zero extent still point at sentinel, so a stray write to its first or last
    // element is seen at the end.
    const int emptySizes[2] = {0, 3}, allZero[2] = {0, 0};
    NdimData noDims;
    NdimData zeroRows(2, emptySizes, sentinel, nullptr);
    NdimData zeroBoth(2, allZero, sentinel, nullptr);
    NdimData* targets[3] = {&noDims, &zeroRows, &zeroBoth};
    ConsoleCapture console;
    for (NdimData* target : targets) {
        // Target, operands and threshold are one and the same view, so an empty view is met in
        // each role. noDims has a null pointer as well, which must not be followed.
        const NdimDataOperations combination = 2.0 * *target + 1.0 * *target;
        for (Evaluator which : {kCompute, kPositive, kNegative, kLinf}) {
            evaluate(which, combination, *target, *target, 1.0);
        }
    }
    EXPECT_EQ(console.take(), "");
    EXPECT_EQ(sentinel[0], 1.0);
    EXPECT_EQ(sentinel[3], 4.0);
}

}  // namespace
