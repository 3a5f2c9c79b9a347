#include "wavelet_setup.h"

std::unique_ptr<Vantel> makeVantel(const std::vector<int>& dims, const std::vector<double>& qmf, int L,
                                   bool isometric) {
    std::vector<int> dimsCopy = dims;
    std::vector<double> qmfCopy = qmf;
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
