/*
 * Runs the library's transform and its two solvers on plain vectors and returns the values with
 * their four extents. Each function builds a fresh Object, copies its const inputs because the
 * views take mutable pointers, and calls setSizes before reading wxSize, xSize or numSlices. If
 * sizing fails, the result comes back with empty sizes.
 */
#include "library_reference.h"

#include <cstring>

#include "core/ndim_data.h"
#include "wavelets/vantel.h"

namespace {

const double daubechies4[4] = {.482962913145, .836516303738, .224143868042, -.129409522551};

// Member order matters: dims and qmf are initialised before vantel, whose constructor receives
// both.
struct Object {
    vectorData<int> dims;
    vectorData<double> qmf;
    Vantel vantel;

    explicit Object(const LibrarySetup& setup)
        : dims(static_cast<int>(setup.dims.size()), nullptr, 1),
          qmf(4, const_cast<double*>(daubechies4), 1),
          vantel(fill(dims, setup.dims), qmf, setup.L, setup.isometric) {}

    // Returns the list it fills so that this can happen inside the initialiser, before Vantel sees
    // the dimensions.
    static const vectorData<int>& fill(vectorData<int>& list, const std::vector<int>& values) {
        for (int i = 0; i < list.size; ++i) list[i] = values[static_cast<size_t>(i)];
        return list;
    }
};

std::vector<int> fourOf(const int* sizes) { return std::vector<int>(sizes, sizes + 4); }

int countOf(const std::vector<int>& sizes) {
    int count = 1;
    for (int extent : sizes) count *= extent;
    return count;
}

}  // namespace

LibraryResult libraryTransform(const LibrarySetup& setup, const std::vector<int>& sizes,
                               const std::vector<double>& input, int direction) {
    Object object(setup);
    std::vector<double> in(input);
    const int numDims = static_cast<int>(sizes.size());
    NdimData inView(numDims, sizes.data(), in.data(), nullptr);
    LibraryResult result;
    if (object.vantel.setSizes(inView, direction, false) != 0) return result;
    result.sizes = fourOf(direction > 0 ? object.vantel.wxSize : object.vantel.xSize);
    // Sized before outView takes its pointer; resizing the vector later could leave the view
    // dangling.
    result.values.assign(static_cast<size_t>(countOf(result.sizes)), 0.0);
    NdimData outView(numDims, result.sizes.data(), result.values.data(), nullptr);
    if (direction > 0) {
        object.vantel.wavelets(inView, outView, direction);
    } else {
        // The signal is the first argument and the wavelet image the second in both directions, so
        // the inverse passes its output first.
        object.vantel.wavelets(outView, inView, direction);
    }
    return result;
}

LibraryResult libraryThresholding(const LibrarySetup& setup, const std::vector<int>& sizes,
                                  const std::vector<double>& x, const std::vector<double>& thresholds,
                                  int maxIterations) {
    Object object(setup);
    std::vector<double> in(x);
    std::vector<double> t(thresholds);
    const int numDims = static_cast<int>(sizes.size());
    NdimData xView(numDims, sizes.data(), in.data(), nullptr);
    LibraryResult result;
    if (object.vantel.setSizes(xView, 1, true) != 0) return result;
    // Thresholds are laid out like the wavelet image, so their extents are known only after
    // setSizes.
    NdimData tView(numDims, object.vantel.wxSize, t.data(), nullptr);
    result.sizes = fourOf(xView.sizes);
    result.values.assign(in.size(), 0.0);
    NdimData yView(numDims, sizes.data(), result.values.data(), nullptr);
    object.vantel.analysisThresholding(xView, yView, tView, maxIterations);
    return result;
}

LibraryResult libraryInversion(const LibrarySetup& setup, const std::vector<int>& sizes,
                               const std::vector<double>& S0, const std::vector<double>& AtA,
                               const std::vector<double>& AtY, const std::vector<double>& thresholds,
                               int maxIterations, bool nonNegative) {
    Object object(setup);
    std::vector<double> a(AtA);
    std::vector<double> b(AtY);
    std::vector<double> t(thresholds);
    const int numDims = static_cast<int>(sizes.size());
    LibraryResult result;
    // The inversion works in place, starting from S0. If sizing fails, values still holds S0, so
    // empty sizes are the sign of failure here.
    result.values = S0;
    NdimData sView(numDims, sizes.data(), result.values.data(), nullptr);
    if (object.vantel.setSizes(sView, 1, true) != 0) return result;
    result.sizes = fourOf(sView.sizes);
    // AtA must hold n * n values, one row and column per slice, while AtY shares the extents of
    // S0.
    const int n = object.vantel.numSlices;
    const int matrixSizes[2] = {n, n};
    NdimData aView(2, matrixSizes, a.data(), nullptr);
    NdimData bView(numDims, sizes.data(), b.data(), nullptr);
    NdimData tView(numDims, object.vantel.wxSize, t.data(), nullptr);
    object.vantel.analysisInversion(sView, aView, bView, tView, maxIterations, nonNegative);
    return result;
}
