/*
 * Supplies the shapes, setups and plain numeric helpers against which solver results are compared.
 * A SolverSetup builds two Vantel objects from one shape and filter: the one handed to the tests,
 * and a private one through which forward and backward run whole arrays. The wavelet extents are
 * computed in its constructor, and the views, counts and slice lists all rest on them. The
 * remaining functions are stateless and work on column-major vectors or on an objective passed in
 * as a callback.
 */
#include "solver_reference.h"

#include <cmath>

#include <gtest/gtest.h>

#include "core/vector_data.h"

// GoogleTest finds this overload through argument-dependent lookup when it prints a parameter.
void PrintTo(const SolverShape& shape, std::ostream* out) { *out << shape.name; }

// Each entry breaks one condition: a valid shape without the one-slice buffers, three wavelet
// dimensions, and L = 0. The last two ask for the buffers, so that their absence is not the cause
// of the refusal.
std::vector<RefusedSetup> refusedSetups() {
    return {
        {solverShapes()[0], false,
         "ERROR: the solvers need the one-slice buffers; size the object with allocateAll.\n"},
        {{"Cube4d", 4, {2, 2, 2, 2}, {1, 2, 3}, 1}, true, "ERROR: Only wavelets up to 2 dimensions are implemented.\n"},
        // Without a scale the slice transforms write nothing at all.
        {{"NoScale", 2, {2, 8, 1, 1}, {1}, 0}, true, "ERROR: the solvers need at least one scale (L = 0).\n"},
    };
}

// Every listed extent is a multiple of 2^L, for example 8 and 4 with L = 2 in OuterPlane4d.
// refusedSetups reuses the first entry as its valid shape, so that one must stay acceptable to the
// solvers.
std::vector<SolverShape> solverShapes() {
    return {
        {"Rows2d", 2, {3, 16, 1, 1}, {1}, 2},
        {"Columns3d", 3, {8, 2, 2, 1}, {0}, 3},
        {"Third4d", 4, {2, 1, 8, 2}, {2}, 2},
        {"Plane2d", 2, {8, 8, 1, 1}, {0, 1}, 2},
        {"SwappedPlane3d", 3, {8, 4, 2, 1}, {1, 0}, 1},
        {"OuterPlane4d", 4, {4, 2, 8, 2}, {2, 0}, 2},
    };
}

Values patternedValues(int count, unsigned seed, double low, double high) {
    Values out = uniformSignal(static_cast<size_t>(count), seed);
    // Maps [-1, 1) linearly onto [low, high): with low = 2 and high = 6, -1 becomes 2 and 0
    // becomes 4.
    for (double& v : out) v = low + (high - low) * 0.5 * (v + 1.0);
    return out;
}

namespace {

// When sized is false, setSizes is not called and the status is simply 0.
std::unique_ptr<Vantel> makeSized(const SolverShape& shape, Values& qmf, bool isometric, bool allocateAll,
                                  int* status, bool sized = true) {
    std::vector<int> dims = shape.dims;
    const vectorData<int> dimList = vectorData<int>::borrow(static_cast<int>(dims.size()), dims.data(), 1);
    const vectorData<double> filter(static_cast<int>(qmf.size()), qmf.data(), 1);
    std::unique_ptr<Vantel> object(new Vantel(dimList, filter, shape.L, isometric));
    // Sizing reads extents only; the view needs no elements.
    double unused = 0.0;
    const NdimData x(shape.numDims, shape.sizes, &unused, nullptr);
    *status = sized ? object->setSizes(x, 1, allocateAll) : 0;
    return object;
}

int product(const int* sizes) { return sizes[0] * sizes[1] * sizes[2] * sizes[3]; }

}  // namespace

SolverSetup::SolverSetup(const SolverShape& shape, const Values& qmf, bool isometric, bool allocateAll, bool sized)
    : shape_(shape), qmf_(qmf), sizingStatus_(0) {
    object_ = makeSized(shape_, qmf_, isometric, allocateAll, &sizingStatus_, sized);
    int referenceStatus = 0;
    // The second object is sized even when the first is not, and without the one-slice buffers, so
    // the reference transforms do not depend on the state of the object under test.
    reference_ = makeSized(shape_, qmf_, isometric, false, &referenceStatus);
    // The wavelet-domain extents by the size rule, worked out here.
    const int count = static_cast<int>(shape_.dims.size());
    for (int k = 0; k < 4; ++k) waveSizes_[k] = shape_.sizes[k];
    for (int i = 0; i < count; ++i) {
        // Extents {4, 2, 8, 2} with dims {2, 0} and L = 2 give {8, 2, 32, 2}: dimension 2 grows by
        // 4, dimension 0 by 2. A single listed dimension grows by L + 1.
        const int factor = count == 1 ? shape_.L + 1 : (i == 0 ? 2 * shape_.L : 2);
        waveSizes_[shape_.dims[static_cast<size_t>(i)]] *= factor;
    }
}

int SolverSetup::directCount() const { return product(shape_.sizes); }

int SolverSetup::waveCount() const { return product(waveSizes_); }

Values SolverSetup::forward(const Values& x) {
    // The views take a non-const vector, so the constant input is copied first.
    Values in = x;
    Values out(static_cast<size_t>(waveCount()), 0.0);
    NdimData xv = directView(in);
    NdimData wv = waveView(out);
    reference_->wavelets(xv, wv, 1);
    return out;
}

Values SolverSetup::backward(const Values& wx) {
    Values in = wx;
    Values out(static_cast<size_t>(directCount()), 0.0);
    NdimData xv = directView(out);
    NdimData wv = waveView(in);
    // The direct array stays the first argument in both directions; -1 makes it the output.
    reference_->wavelets(xv, wv, -1);
    return out;
}

// Unlisted extents are equal in both domains, so slice number s means the same slice in
// directSlices and waveSlices.
std::vector<std::vector<int>> SolverSetup::sliceOffsets(const int* sizes) const {
    bool listed[4] = {false, false, false, false};
    for (int d : shape_.dims) listed[d] = true;
    int sliceCount = 1;
    for (int k = 0; k < 4; ++k) {
        if (!listed[k]) sliceCount *= sizes[k];
    }
    std::vector<std::vector<int>> slices(static_cast<size_t>(sliceCount));
    const int total = product(sizes);
    // Elements in increasing offset order; within a slice this order is the
    // same for every slice.
    for (int offset = 0; offset < total; ++offset) {
        // Splits the offset into coordinates, fastest dimension first, and numbers the slice from
        // the unlisted ones. With sizes {3, 16, 1, 1} and dimension 1 listed, offset 7 has
        // coordinates 1 and 2 and belongs to slice 1.
        int rest = offset;
        int slice = 0;
        int weight = 1;
        for (int k = 0; k < 4; ++k) {
            const int coordinate = rest % sizes[k];
            rest /= sizes[k];
            if (!listed[k]) {
                slice += coordinate * weight;
                weight *= sizes[k];
            }
        }
        slices[static_cast<size_t>(slice)].push_back(offset);
    }
    return slices;
}

double clipToBox(double v, double l) {
    // If v is NaN both comparisons are false and NaN is returned. For v = -5 and l = 2, m is -5
    // and the result -2.
    const double m = l < v ? l : v;
    return -l > m ? -l : m;
}

// Gauss-Jordan elimination: the row operations that turn a into the identity turn the identity
// into the inverse. Each pivot must be nonzero when its column is reached, since rows are not
// swapped.
Values invertWithoutPivoting(const Values& matrix, int n) {
    Values a = matrix;
    Values inverse(static_cast<size_t>(n * n), 0.0);
    for (int i = 0; i < n; ++i) inverse[static_cast<size_t>(i + i * n)] = 1.0;
    auto at = [n](Values& m, int r, int c) -> double& { return m[static_cast<size_t>(r + c * n)]; };
    for (int j = 0; j < n; ++j) {
        // Pivot and factor are copied out because the loops overwrite the elements they come from
        // while later columns still need the old values.
        const double pivot = at(a, j, j);
        for (int c = 0; c < n; ++c) {
            at(a, j, c) /= pivot;
            at(inverse, j, c) /= pivot;
        }
        for (int r = 0; r < n; ++r) {
            if (r == j) continue;
            const double factor = at(a, r, j);
            for (int c = 0; c < n; ++c) {
                at(a, r, c) -= factor * at(a, j, c);
                at(inverse, r, c) -= factor * at(inverse, j, c);
            }
        }
    }
    return inverse;
}

double weightedL1(const Values& values, const Values& weights) {
    double sum = 0.0;
    for (size_t j = 0; j < values.size(); ++j) sum += weights[j] * std::fabs(values[j]);
    return sum;
}

Values wellConditionedMatrix(int n) {
    Values m(static_cast<size_t>(n * n));
    for (int c = 0; c < n; ++c) {
        for (int r = 0; r < n; ++r) {
            // For n = 3 the diagonal is 1.5, 1.75, 2; element (1, 0) is 0.3 / 2 = 0.15 and its
            // mirror (0, 1) is 0.1 / 2 = 0.05.
            m[static_cast<size_t>(r + c * n)] = r == c ? 1.5 + 0.25 * r : (r > c ? 0.3 : 0.1) / (1.0 + std::abs(r - c));
        }
    }
    return m;
}

double relativeDeviation(const Values& actual, const Values& expected) {
    double scale = 0.0;
    for (double e : expected) scale = std::fmax(scale, std::fabs(e));
    double deviation = 0.0;
    for (size_t j = 0; j < expected.size(); ++j) deviation = std::fmax(deviation, std::fabs(actual[j] - expected[j]));
    // The added 1 keeps the quotient finite when expected is all zeros; the result is then the
    // absolute deviation.
    return deviation / (1.0 + scale);
}

double relativeChange(const Values& current, const Values& previous) {
    double change = 0.0;
    double norm = 0.0;
    for (size_t j = 0; j < current.size(); ++j) {
        change += (current[j] - previous[j]) * (current[j] - previous[j]);
        norm += current[j] * current[j];
    }
    // current needs a nonzero entry, as its norm is the divisor. {3, 4} after {3, 3} gives sqrt(1
    // / 25) = 0.2.
    return std::sqrt(change / norm);
}

void expectObjectiveDecreasesTowardsTheMinimum(double atStart, const std::function<double(int)>& objectiveAfter) {
    const double minimum = objectiveAfter(3000);
    // A failure returns from this function at once; passing guarantees a positive range for the
    // last check.
    ASSERT_LT(minimum, atStart);

    double previous = atStart;
    double last = atStart;
    for (int maxIterations : {1, 4, 16, 64, 256}) {
        last = objectiveAfter(maxIterations);
        // The slack absorbs rounding and scales with atStart, which therefore has to be positive.
        EXPECT_LE(last, previous + 1e-12 * atStart) << maxIterations << " iterations";
        EXPECT_GE(last, minimum - 1e-9 * atStart) << maxIterations << " iterations";
        previous = last;
    }
    // last now belongs to 256 iterations. With atStart = 10 and minimum = 2 it must lie less than
    // 0.008 above 2.
    EXPECT_LT(last - minimum, 1e-3 * (atStart - minimum));
}
