// Test data and straightforward references for the solver tests. Arrays are
// plain dense column-major std::vectors; transforms of whole arrays go through
// the driver of a separately sized object; slices are enumerated by plain
// index arithmetic, and every update is an element loop whose sums follow
// the order in which the solvers form theirs.
#ifndef VANTEL_TESTS_SUPPORT_SOLVER_REFERENCE_H
#define VANTEL_TESTS_SUPPORT_SOLVER_REFERENCE_H

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/ndim_data.h"
#include "support/test_signals.h"
#include "support/wavelet_setup.h"
#include "wavelets/vantel.h"

typedef std::vector<double> Values;

// An array shape with its wavelet dimensions (0-based) and number of scales.
struct SolverShape {
    std::string name;
    int numDims;
    int sizes[4];
    std::vector<int> dims;
    int L;
};

// Test failures name a shape by its name.
void PrintTo(const SolverShape& shape, std::ostream* out);

// The shapes both solvers are tried on: one and two wavelet dimensions on
// 2-D to 4-D arrays, lists in and against dimension order.
std::vector<SolverShape> solverShapes();

// Sized objects that both solvers must refuse before any work, with the line
// each refusal prints.
struct RefusedSetup {
    SolverShape shape;
    bool allocateAll;
    std::string message;
};
std::vector<RefusedSetup> refusedSetups();

// Deterministic values uniformly spread over [low, high).
Values patternedValues(int count, unsigned seed, double low, double high);

// An object for the shape and filter, sized forward from an array of the
// shape (with or without its one-slice buffers; not at all unless `sized`),
// plus everything the tests derive from it.
class SolverSetup {
public:
    SolverSetup(const SolverShape& shape, const Values& qmf, bool isometric, bool allocateAll = true,
                bool sized = true);

    Vantel& object() { return *object_; }
    int sizingStatus() const { return sizingStatus_; }
    int directCount() const;
    int waveCount() const;
    int numSlices() const { return object_->numSlices; }

    NdimData directView(Values& values) { return denseView(values, shape_.numDims, shape_.sizes); }
    NdimData waveView(Values& values) { return denseView(values, shape_.numDims, waveSizes_); }

    // Whole-array transforms through the driver of a second object.
    Values forward(const Values& x);
    Values backward(const Values& wx);

    // Offsets of the elements of every slice, slice by slice (slices numbered
    // column-major over the dimensions not listed), each slice's elements in
    // one fixed order shared by all slices.
    std::vector<std::vector<int>> directSlices() const { return sliceOffsets(shape_.sizes); }
    std::vector<std::vector<int>> waveSlices() const { return sliceOffsets(waveSizes_); }

private:
    std::vector<std::vector<int>> sliceOffsets(const int* sizes) const;

    SolverShape shape_;
    Values qmf_;
    std::unique_ptr<Vantel> object_;
    std::unique_ptr<Vantel> reference_;
    int sizingStatus_;
    int waveSizes_[4];
};

// max(-l, min(l, v)) with the comparison forms of the solvers' projection.
double clipToBox(double v, double l);

// The inverse of a small, well-conditioned n x n matrix (column-major), by
// elimination without pivoting.
Values invertWithoutPivoting(const Values& matrix, int n);

// Sum of |values|, each weighted by its threshold.
double weightedL1(const Values& values, const Values& weights);

// A diagonally dominant n x n matrix (column-major), not symmetric, so that
// reading a row where a column is meant shows.
Values wellConditionedMatrix(int n);

// |current - previous| / |current|, the change the diagnostics record
// between the results of consecutive iterations.
double relativeChange(const Values& current, const Values& previous);

// For a solver whose iterates minimise an objective: objectiveAfter(k) is
// the objective of the result after k iterations, atStart that of the start.
// Checks that the value after 3000 iterations lies below atStart, and that
// after 1, 4, 16, 64 and 256 iterations the objective never rises, never
// falls below that minimum, and ends within 1e-3 of the way from atStart to it.
void expectObjectiveDecreasesTowardsTheMinimum(double atStart, const std::function<double(int)>& objectiveAfter);

// Largest |actual - expected| relative to 1 + largest |expected|.
double relativeDeviation(const Values& actual, const Values& expected);

#endif
