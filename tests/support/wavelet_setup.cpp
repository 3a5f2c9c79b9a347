/*
 * Runs whole transforms on plain vectors: the object is sized from the input, the output vector is
 * allocated at the extents this gives, and the driver then fills it through borrowing views. Both
 * directions follow the same order and stop at the first non-zero status.
 */
#include "wavelet_setup.h"

#include <cmath>

std::unique_ptr<Vantel> makeVantel(const std::vector<int>& dims, const std::vector<double>& qmf, int L,
                                   bool isometric) {
    std::vector<int> dimsCopy = dims;
    std::vector<double> qmfCopy = qmf;
    // The views borrow from local copies that are gone on return, so the object must not hold on
    // to them.
    const vectorData<int> dimsView = vectorData<int>::borrow(static_cast<int>(dimsCopy.size()), dimsCopy.data(), 1);
    const vectorData<double> qmfView =
        vectorData<double>::borrow(static_cast<int>(qmfCopy.size()), qmfCopy.data(), 1);
    return std::unique_ptr<Vantel>(new Vantel(dimsView, qmfView, L, isometric));
}

NdimData denseView(std::vector<double>& values, int numDims, const int* sizes) {
    return NdimData(numDims, sizes, values.data(), nullptr);
}

size_t countOf(const int sizes[4]) {
    size_t count = 1;
    for (int k = 0; k < 4; ++k) count *= static_cast<size_t>(sizes[k]);
    return count;
}

int forwardTransform(Vantel& v, std::vector<double>& x, int numDims, const int* xSizes, std::vector<double>& wx,
                     int wxSizes[4]) {
    NdimData xView = denseView(x, numDims, xSizes);
    const int status = v.setSizes(xView, 1, false);
    if (status != 0) return status;
    // The output extents can be read only after setSizes has succeeded.
    for (int k = 0; k < 4; ++k) wxSizes[k] = v.wxSize[k];
    // An element the transform fails to write stays NaN and shows in comparisons.
    wx.assign(countOf(wxSizes), NAN);
    NdimData wxView = denseView(wx, numDims, wxSizes);
    return v.wavelets(xView, wxView, 1);
}

int backwardTransform(Vantel& v, std::vector<double>& wx, int numDims, const int* wxSizes, std::vector<double>& x,
                      int xSizes[4]) {
    NdimData wxView = denseView(wx, numDims, wxSizes);
    const int status = v.setSizes(wxView, -1, false);
    if (status != 0) return status;
    for (int k = 0; k < 4; ++k) xSizes[k] = v.xSize[k];
    x.assign(countOf(xSizes), NAN);
    // The view is made after assign, which may move the vector's memory.
    NdimData xView = denseView(x, numDims, xSizes);
    return v.wavelets(xView, wxView, -1);
}
