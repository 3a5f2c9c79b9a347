// The library called directly, without host or entry, on plain vectors: the
// results the module entries must reproduce for the same inputs.
#ifndef VANTEL_TESTS_LIBRARY_REFERENCE_H
#define VANTEL_TESTS_LIBRARY_REFERENCE_H

#include <vector>

struct LibrarySetup {
    std::vector<int> dims;  // 0-based
    int L = 3;
    bool isometric = false;
};

struct LibraryResult {
    std::vector<double> values;
    std::vector<int> sizes;  // four extents
};

// The forward (direction 1) or backward (-1) transform of an array of the
// given extents (one to four of them).
LibraryResult libraryTransform(const LibrarySetup& setup, const std::vector<int>& sizes,
                               const std::vector<double>& input, int direction);

LibraryResult libraryThresholding(const LibrarySetup& setup, const std::vector<int>& sizes,
                                  const std::vector<double>& x, const std::vector<double>& thresholds,
                                  int maxIterations);

// AtA is n x n, AtY has the extents of S0.
LibraryResult libraryInversion(const LibrarySetup& setup, const std::vector<int>& sizes,
                               const std::vector<double>& S0, const std::vector<double>& AtA,
                               const std::vector<double>& AtY, const std::vector<double>& thresholds,
                               int maxIterations, bool nonNegative);

#endif
