/*
 * Makes the transform object and the repeatable input that the cases share.
 */
#include <cstdint>

#include "bench_cases.h"

std::unique_ptr<Vantel> makeObject(const std::vector<int>& dims, int L) {
    std::vector<int> list = dims;
    double qmf[4] = {.482962913145, .836516303738, .224143868042, -.129409522551};
    const vectorData<int> dimList = vectorData<int>::borrow(static_cast<int>(list.size()), list.data(), 1);
    const vectorData<double> filter = vectorData<double>::borrow(4, qmf, 1);
    return std::unique_ptr<Vantel>(new Vantel(dimList, filter, L, false));
}

void fillPattern(double* data, int count, unsigned seed) {
    std::uint64_t state = 0x9E3779B97F4A7C15ull * (seed + 1u);
    for (int i = 0; i < count; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The shift keeps the top 53 bits, a value below 2^53; dividing by 2^52 gives [0, 2), so
        // subtracting 1 lands in [-1, 1).
        data[i] = static_cast<double>(state >> 11) / 4503599627370496.0 - 1.0;
    }
}
