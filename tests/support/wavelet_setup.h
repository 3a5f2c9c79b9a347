// Building a transform object and dense column-major views from plain
// vectors, for the wavelet tests.
#ifndef VANTEL_TESTS_WAVELET_SETUP_H
#define VANTEL_TESTS_WAVELET_SETUP_H

#include <memory>
#include <vector>

#include "core/ndim_data.h"
#include "wavelets/vantel.h"

// An array and the transform of it that a test runs: numDims extents (1
// beyond), the 0-based wavelet dimensions and the scales.
struct TransformShape {
    int numDims;
    int sizes[4];
    std::vector<int> dims;
    int L;
};

// A transform object for 0-based dims; the inputs are copied by the object.
std::unique_ptr<Vantel> makeVantel(const std::vector<int>& dims, const std::vector<double>& qmf, int L,
                                   bool isometric);

// A borrowing dense column-major view of the first numDims of sizes
// (values must not be empty: a null buffer would make an owning view).
NdimData denseView(std::vector<double>& values, int numDims, const int* sizes);

// Product of the four extents.
size_t countOf(const int sizes[4]);

// A whole-array transform as an entry runs it: sizes the object on the input
// (numDims extents of sizes), fills output with NaN at the extents sizing
// derived (outSizes), then runs the driver. Returns the first non-zero status.
int forwardTransform(Vantel& v, std::vector<double>& x, int numDims, const int* xSizes, std::vector<double>& wx,
                     int wxSizes[4]);
int backwardTransform(Vantel& v, std::vector<double>& wx, int numDims, const int* wxSizes, std::vector<double>& x,
                      int xSizes[4]);

#endif
