// The evaluators of the combination engine against a straightforward loop,
// bit for bit: random shapes, every view (target, operands, thresholds) in a
// random layout of its own, 0 to 8 terms, all four evaluators, the target
// also serving as an operand, and inputs with signed zeros, infinities and
// NaN.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/ndim_data_operations.h"
#include "support/strided_arrays.h"

namespace {

const double kFill = -555.0;
// The NaN that x86 arithmetic produces itself (sign set), so that every NaN
// in a run carries the same bits whatever the order of operands.
const double kNaN = -std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

enum Evaluator { COMPUTE, POSITIVE, NEGATIVE, CLIP };

// Values with zeros of both signs and, when asked, infinities and NaN.
std::vector<double> testValues(int count, bool special, std::mt19937_64& random) {
    std::vector<double> values = valuesWithZeros(count, random);
    if (special) {
        for (double& v : values) {
            const int kind = uniformInt(random, 0, 19);
            if (kind == 0) v = kInf;
            if (kind == 1) v = -kInf;
            if (kind == 2) v = kNaN;
        }
    }
    return values;
}

// Element i (column-major numbering) of a view, by plain index arithmetic.
long long offsetOf(const int sizes[4], const int steps[4], int index) {
    long long offset = 0;
    for (int k = 0; k < 4; ++k) {
        offset += static_cast<long long>(index % sizes[k]) * steps[k];
        index /= sizes[k];
    }
    return offset;
}

// The straightforward loop: every element on its own, the sum from 0.0
// adding coefficient times operand in term order, then the evaluator's rule.
// Inputs are read from the arrays as they were before the evaluation.
void plainEvaluation(Evaluator evaluator, const std::vector<double>& coefficients,
                     const std::vector<const StridedArray*>& operands, const StridedArray* thresholds, double scale,
                     StridedArray& target) {
    const std::vector<double> before = target.buffer;
    for (int i = 0; i < target.count(); ++i) {
        double v = 0.0;
        for (size_t j = 0; j < operands.size(); ++j) {
            const StridedArray& a = *operands[j];
            const std::vector<double>& source = (&a == &target) ? before : a.buffer;
            v = v + coefficients[j] * source[offsetOf(a.sizes, a.steps, i)];
        }
        double out = v;
        if (evaluator == POSITIVE) out = v > 0 ? v : 0.0;
        if (evaluator == NEGATIVE) out = v < 0 ? v : 0.0;
        if (evaluator == CLIP) {
            const double l = thresholds->buffer[offsetOf(thresholds->sizes, thresholds->steps, i)] * scale;
            const double m = l < v ? l : v;
            out = -l > m ? -l : m;
        }
        target.buffer[offsetOf(target.sizes, target.steps, i)] = out;
    }
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

struct CombinationCase {
    int numDims;
    int sizes[4];
    int terms;
    Evaluator evaluator;
    bool targetIsOperand;
    bool special;

    std::string describe() const {
        std::ostringstream out;
        out << "sizes " << sizes[0] << "x" << sizes[1] << "x" << sizes[2] << "x" << sizes[3] << " terms " << terms
            << " evaluator " << evaluator << (targetIsOperand ? " in place" : "") << (special ? " special" : "");
        return out.str();
    }
};

CombinationCase randomCombination(std::mt19937_64& random) {
    CombinationCase c;
    c.numDims = uniformInt(random, 1, 4);
    for (int k = 0; k < 4; ++k) c.sizes[k] = k < c.numDims ? uniformInt(random, 1, 9) : 1;
    // Sometimes one long dimension, as in the solvers' slices.
    if (uniformInt(random, 0, 3) == 0) c.sizes[uniformInt(random, 0, c.numDims - 1)] = uniformInt(random, 40, 150);
    c.terms = uniformInt(random, 0, 8);
    c.evaluator = static_cast<Evaluator>(uniformInt(random, 0, 3));
    c.targetIsOperand = c.terms > 0 && uniformInt(random, 0, 2) == 0;
    c.special = uniformInt(random, 0, 3) == 0;
    return c;
}

// Dense column-major views, one random layout shared by all views, or a
// random layout for each view.
enum Layouts { DENSE, SHARED, OWN };

void checkCombination(std::mt19937_64& random, Layouts layouts) {
    const CombinationCase c = randomCombination(random);
    SCOPED_TRACE(c.describe() + " layouts " + std::to_string(layouts));
    const std::mt19937_64 sharedLayout = random;
    random.discard(16);
    auto makeArray = [&]() {
        if (layouts == DENSE) return std::unique_ptr<StridedArray>(new StridedArray(c.numDims, c.sizes, kFill));
        std::mt19937_64 layoutRandom = sharedLayout;
        return std::unique_ptr<StridedArray>(
            new StridedArray(c.numDims, c.sizes, layouts == SHARED ? layoutRandom : random, kFill));
    };
    std::unique_ptr<StridedArray> target = makeArray();
    target->setDense(testValues(target->count(), c.special, random));
    std::vector<std::unique_ptr<StridedArray>> owned;
    std::vector<const StridedArray*> operands;
    std::vector<double> coefficients;
    const int aliased = c.targetIsOperand ? uniformInt(random, 0, c.terms - 1) : -1;
    for (int j = 0; j < c.terms; ++j) {
        const int kind = uniformInt(random, 0, 7);
        coefficients.push_back(kind == 0 ? 0.0 : kind == 1 ? -0.0 : 4.0 * valuesWithZeros(1, random)[0]);
        if (j == aliased) {
            operands.push_back(target.get());
        } else {
            owned.push_back(makeArray());
            owned.back()->setDense(testValues(owned.back()->count(), c.special, random));
            operands.push_back(owned.back().get());
        }
    }
    std::unique_ptr<StridedArray> thresholds = makeArray();
    thresholds->setDense(testValues(thresholds->count(), c.special, random));
    const double scale = uniformInt(random, 0, 4) == 0 ? -1.5 : 0.75;

    StridedArray expected = *target;
    std::vector<const StridedArray*> expectedOperands = operands;
    if (aliased >= 0) expectedOperands[aliased] = &expected;
    plainEvaluation(c.evaluator, coefficients, expectedOperands, thresholds.get(), scale, expected);

    // The views must outlive the combination's evaluation.
    std::vector<std::unique_ptr<NdimData>> views;
    NdimData targetView = target->view();
    NdimDataOperations combination;
    for (int j = 0; j < c.terms; ++j) {
        if (j == aliased) {
            combination.add(coefficients[j], targetView);
        } else {
            views.emplace_back(new NdimData(NdimData::borrow(const_cast<double*>(operands[j]->buffer.data()),
                                                             operands[j]->numDims, operands[j]->sizes,
                                                             operands[j]->steps)));
            combination.add(coefficients[j], *views.back());
        }
    }
    NdimData thresholdView = thresholds->view();
    switch (c.evaluator) {
        case COMPUTE: combination.computeTo(targetView); break;
        case POSITIVE: combination.positivePartTo(targetView); break;
        case NEGATIVE: combination.negativePartTo(targetView); break;
        case CLIP: combination.LinfProjectTo(targetView, thresholdView, scale); break;
    }
    EXPECT_TRUE(sameBits(target->buffer, expected.buffer));
}

}  // namespace

TEST(FastCombinations, MatchTheStraightforwardLoopOnDenseViews) {
    std::mt19937_64 random(606);
    for (int i = 0; i < 600; ++i) checkCombination(random, DENSE);
}

TEST(FastCombinations, MatchTheStraightforwardLoopOnViewsOfOneStridedLayout) {
    std::mt19937_64 random(909);
    for (int i = 0; i < 600; ++i) checkCombination(random, SHARED);
}

TEST(FastCombinations, MatchTheStraightforwardLoopOnViewsOfMixedLayouts) {
    std::mt19937_64 random(707);
    for (int i = 0; i < 600; ++i) checkCombination(random, OWN);
}

// The solvers' own pairings: a slice of a column-major array with a buffer
// packed in reverse order, large enough for the tiled walk.
TEST(FastCombinations, TransposedLayoutsTakenInTiles) {
    std::mt19937_64 random(808);
    for (int rows : {7, 8, 9, 64, 77}) {
        for (int columns : {1, 63, 64, 65, 130}) {
            SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(columns));
            const int sizes[4] = {rows, columns, 1, 1};
            const int rowMajor[4] = {columns, 1, rows * columns, rows * columns};
            std::vector<double> u = testValues(rows * columns, false, random);
            std::vector<double> z = testValues(rows * columns, false, random);
            std::vector<double> t = testValues(rows * columns, false, random);
            NdimData uView = NdimData::borrow(u.data(), 4, sizes, rowMajor);
            NdimData zView = NdimData::borrow(z.data(), 4, sizes, rowMajor);
            NdimData tView(2, sizes, t.data(), nullptr);
            std::vector<double> expected(u.size());
            for (int r = 0; r < rows; ++r) {
                for (int k = 0; k < columns; ++k) {
                    const int at = r * columns + k;
                    const double v = (0.0 + 1.0 * z[at]) + -1.0 * u[at];
                    const double l = t[r + rows * k] * 1.0;
                    const double m = l < v ? l : v;
                    expected[at] = -l > m ? -l : m;
                }
            }
            (1.0 * zView - 1.0 * uView).LinfProjectTo(uView, tView, 1.0);
            EXPECT_TRUE(sameBits(u, expected));
        }
    }
}
