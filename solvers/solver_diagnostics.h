// What a solver tells about its iterations when its caller asks: the
// objective after every iteration and the relative change of the iterate.
// The solvers fill it only when they are handed one; without it they do
// nothing beyond their iterations. The iterate after iteration k is the
// result that a call with k iterations returns, and both are formed alike,
// so that the last record belongs to the result to the bit.
#ifndef VANTEL_SOLVERS_SOLVER_DIAGNOSTICS_H
#define VANTEL_SOLVERS_SOLVER_DIAGNOSTICS_H

#include <memory>

#include "../core/ndim_data.h"

class SolverDiagnostics {
public:
    SolverDiagnostics() = default;
    ~SolverDiagnostics();
    SolverDiagnostics(const SolverDiagnostics&) = delete;
    SolverDiagnostics& operator=(const SolverDiagnostics&) = delete;

    // The number of iterations recorded (0 until a solver ran), the
    // objective after each, and the relative change of each,
    // |s_k - s_(k-1)| / |s_k| over the whole array (0 where |s_k| = 0;
    // s_0 is the starting point).
    int iterations() const { return iterations_; }
    const double* objective() const { return objective_; }
    const double* relativeChange() const { return change_; }

    // For the solvers. Room for `iterations` records, every sum 0; false
    // when the memory is not there (reported by the allocation).
    bool begin(int iterations);
    // Adds a part (one slice's, or the whole array's) to record k, 0-based:
    // of the objective, of the squared norm of the iterate's change, and of
    // the squared norm of the iterate. Parts are added in slice order.
    void add(int k, double objective, double changeSquared, double normSquared);
    // Turns the sums of squares into relative changes.
    void end();

private:
    int iterations_ = 0;
    double* objective_ = nullptr;
    double* change_ = nullptr;  // sums of squared changes until end()
    double* norm_ = nullptr;    // sums of squared norms
};

// The next of a record's own buffers, made only while every earlier one
// could be had, so that memory running out is reported once.
inline void makeRecordBuffer(std::unique_ptr<NdimData>& buffer, int numDims, const int* sizes, const int* steps,
                             bool& failed) {
    if (failed) return;
    buffer.reset(new NdimData(numDims, sizes, nullptr, steps));
    failed = buffer->allocationFailed();
}

// Sums over views of the same extents, elements taken in the memory order of
// the first view.
double sumOfSquares(const NdimData& a);
double sumOfSquaredDifferences(const NdimData& a, const NdimData& b);
double innerProduct(const NdimData& a, const NdimData& b);
// sum of weight * |value|; a value 0 adds nothing, whatever its weight (an
// infinite threshold on a coefficient held at 0 costs nothing).
double weightedAbsoluteSum(const NdimData& values, const NdimData& weights);

// Blocked sums, for records of one large slice: the elements in the memory
// order of the first view, cut into blocks of SUM_BLOCK_ELEMENTS; each
// block summed from 0 in that order, then the blocks' sums in theirs. The
// blocks do not depend on the thread count, so neither do the bits, and the
// blocks go to the active pool's threads (thread_pool.h). `partials` holds
// a double per block and sum (sumBlocks).
const long long SUM_BLOCK_ELEMENTS = 4096;
long long sumBlocks(long long elements);
// The sum weightedAbsoluteSum forms, by blocks.
double blockedWeightedAbsoluteSum(const NdimData& values, const NdimData& weights, double* partials);
// The sums of a record over an iterate s of the same extents as input and
// previous, in one walk: |s - input|^2, |s - previous|^2 and |s|^2, each by
// blocks (partials: three per block).
struct IterateSums {
    double fromInput;
    double change;
    double norm;
};
IterateSums blockedIterateSums(const NdimData& s, const NdimData& input, const NdimData& previous, double* partials);

// The inner products of slice `row` of a with its slices j >= row, into
// products[row + j * n] (n slices), and with slice `row` of b (of the same
// extents), into linear: each the sum innerProduct forms, to the bit. The
// slices of a must share their steps; up to 16 of them are read in one walk,
// so that slices whose elements share cache lines are not read apart.
void sliceInnerProducts(const NdimData& a, const NdimData& b, const vectorData<int>& dims, int row,
                        double* products, double& linear);

// Every element of from into the same position of to (of the same extents),
// bits as they are.
void copyElements(const NdimData& from, NdimData& to);

#endif
