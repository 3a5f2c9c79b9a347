// Arrays of up to four dimensions held in a larger buffer with a random
// dimension order, gaps between entries and padding after each dimension,
// for checking code on every memory layout a view can describe. Entries
// outside the view keep a fill value, so that stray writes show.
#ifndef VANTEL_TESTS_SUPPORT_STRIDED_ARRAYS_H
#define VANTEL_TESTS_SUPPORT_STRIDED_ARRAYS_H

#include <random>
#include <vector>

#include "core/ndim_data.h"

class StridedArray {
public:
    // A random layout for the four extents (1 beyond numDims), every entry
    // of the buffer set to fill.
    StridedArray(int numDims, const int sizes[4], std::mt19937_64& random, double fill);
    // The dense column-major layout, without padding.
    StridedArray(int numDims, const int sizes[4], double fill);

    NdimData view() { return NdimData::borrow(buffer.data(), numDims, sizes, steps); }
    int count() const { return sizes[0] * sizes[1] * sizes[2] * sizes[3]; }

    // The entries in column-major order, and back.
    std::vector<double> dense() const;
    void setDense(const std::vector<double>& values);

    // True when every buffer entry outside the view still has the fill bits.
    bool paddingIntact() const;

    std::vector<double> buffer;
    int numDims;
    int sizes[4];
    int steps[4];

private:
    long long offsetOf(int denseIndex) const;
    double fill_;
};

// Values in [-1, 1), about one in eight of them +0.0 or -0.0.
std::vector<double> valuesWithZeros(int count, std::mt19937_64& random);

// Uniform integer in [low, high].
int uniformInt(std::mt19937_64& random, int low, int high);

// A random array layout for the transforms: 1 to 4 dimensions, `listed` of
// them (distinct, in random order) transformed with 1 to maxL scales, each a
// multiple of 2^L up to 3 times it, the others of 1 to maxOther; at most
// maxCount elements in all.
struct RandomLayout {
    int numDims;
    std::vector<int> dims;
    int L;
    int sizes[4];
};
RandomLayout randomLayout(std::mt19937_64& random, int listed, int maxL, int maxOther, int maxCount);

#endif
