// The size rules of the transform object: the checks of setSizes, in the
// order it applies them, and the extent arithmetic of both domains and of
// the one-slice buffers.
#include "size_rules.h"

#include <cmath>

#include "../core/console.h"
#include "../core/extent_product.h"
#include "vantel.h"

namespace {

const int MAX_DIMS = NdimData::MAX_DIMS;
// The largest L for which 2^L (and every dilation) still fits in an int.
const int MAX_SCALES = 30;

}  // namespace

namespace sizeRules {

// For L = 3, a single dimension gets factor 4, the approximation plus three detail bands, while a
// list of two gets 6 and 2. The factor is 0 only for L = 0 with several dimensions, within the
// accepted range of L, and refuseUnsoundRequest turns that case away.
int scaleFactor(const vectorData<int>& dims, int L, int position) {
    if (dims.size == 1) return L + 1;
    return position == 0 ? 2 * L : 2;
}

// Has to pass before the other rules run, because they use the listed values as array indices
// without checking them again.
int refuseDimensionList(const vectorData<int>& dims) {
    for (int i = 0; i < dims.size; ++i) {
        const int d = dims[i];
        if (d < 0 || d >= MAX_DIMS) {
            consolePrintf("ERROR: Wavelets can only be performed on dimensions 1 to %i.\n", MAX_DIMS);
            return Vantel::DIMENSION_OUT_OF_RANGE_OR_TWICE;
        }
    }
    // The tally is indexed by the listed values themselves, so the range loop above must come
    // first. The list {1, 1} leaves listed[1] at 2 and is refused.
    int listed[MAX_DIMS] = {0, 0, 0, 0};
    for (int i = 0; i < dims.size; ++i) ++listed[dims[i]];
    for (int d = 0; d < MAX_DIMS; ++d) {
        if (listed[d] > 1) {
            consolePrintf("ERROR: cannot perform more one wavelet transform on dimension %i.\n", d + 1);
            return Vantel::DIMENSION_OUT_OF_RANGE_OR_TWICE;
        }
    }
    return Vantel::SIZED;
}

int refuseUnsoundRequest(const vectorData<int>& dims, int L, const NdimData& data) {
    if (dims.size == 0) {
        consolePrintf("ERROR: at least one wavelet dimension must be given.\n");
        return Vantel::NO_DIMENSION;
    }
    if (L < 0 || L > MAX_SCALES) {
        consolePrintf("ERROR: the number of scales L must lie between 0 and %i (L = %i).\n", MAX_SCALES, L);
        return Vantel::SCALES_OUT_OF_RANGE;
    }
    // Several dimensions at L = 0 would give the first one the factor 2 * 0 = 0, a divisor in the
    // backward direction. A single dimension has factor 1 there and passes.
    if (L == 0 && dims.size > 1) {
        consolePrintf("ERROR: wavelets along several dimensions need at least one scale (L = 0).\n");
        return Vantel::SEVERAL_DIMENSIONS_WITHOUT_SCALE;
    }
    for (int i = 0; i < dims.size; ++i) {
        const int d = dims[i];
        if (data.sizes[d] < 1) {
            consolePrintf("ERROR: dimension %i is empty and cannot be transformed.\n", d + 1);
            return Vantel::EMPTY_DIMENSION;
        }
    }
    return Vantel::SIZED;
}

int refuseTooLarge(const vectorData<int>& dims, int L, const NdimData& data, int direction) {
    // Every extent, element count and buffer size the sizes below lead to,
    // in 64 bits: each must fit in an int.
    long long direct[MAX_DIMS];
    long long wave[MAX_DIMS];
    for (int k = 0; k < MAX_DIMS; ++k) {
        direct[k] = k < data.numDims ? data.sizes[k] : 1;
        wave[k] = direct[k];
    }
    // Both arrays start from the extents of data, and only the domain that data does not describe
    // is rescaled. The products cannot overflow here: an int extent times at most 60 (2L for L =
    // 30) stays far inside 64 bits.
    for (int i = 0; i < dims.size; ++i) {
        const int d = dims[i];
        if (direction > 0) {
            wave[d] = direct[d] * scaleFactor(dims, L, i);
        } else {
            // The division leaves no remainder because setSizes calls checkConsistency first. The
            // factor must be nonzero, which refuseUnsoundRequest ensures.
            direct[d] = wave[d] / scaleFactor(dims, L, i);
        }
    }
    long long wholeDirect = 1;
    long long wholeWave = 1;
    long long work = 1;
    long long sliceWave = 1;
    bool fits = true;
    for (int k = 0; k < MAX_DIMS; ++k) {
        fits = fits && fitsInInt(wave[k]) && fitsInInt(direct[k]);
        // An extent beyond int enters the product as the cap, so that the factors handed to
        // cappedProduct stay bounded.
        wholeDirect = cappedProduct(wholeDirect, fitsInInt(direct[k]) ? direct[k] : EXTENT_PRODUCT_TOO_LARGE);
        wholeWave = cappedProduct(wholeWave, fitsInInt(wave[k]) ? wave[k] : EXTENT_PRODUCT_TOO_LARGE);
    }
    for (int i = 0; i < dims.size; ++i) {
        const int d = dims[i];
        const long long n = fitsInInt(direct[d]) ? direct[d] : EXTENT_PRODUCT_TOO_LARGE;
        // Mirrors sliceBufferSizes, where the first of several dimensions is doubled: a 100 by 50
        // slice needs 200 * 50 = 10000 work elements. The two must change together, or a buffer
        // could outgrow what was checked.
        work = cappedProduct(work, (dims.size > 1 && i == 0) ? cappedProduct(2, n) : n);
        sliceWave = cappedProduct(sliceWave, fitsInInt(wave[d]) ? wave[d] : EXTENT_PRODUCT_TOO_LARGE);
    }
    fits = fits && wholeDirect < EXTENT_PRODUCT_TOO_LARGE && wholeWave < EXTENT_PRODUCT_TOO_LARGE &&
           work < EXTENT_PRODUCT_TOO_LARGE && sliceWave < EXTENT_PRODUCT_TOO_LARGE;
    if (fits) return Vantel::SIZED;
    consolePrintf(
        "ERROR: the wavelet domain of this array would be too large (L = %i): extents, element counts and work "
        "buffers up to %i elements are supported.\n",
        L, 2147483647);
    return Vantel::SIZES_TOO_LARGE;
}

int checkConsistency(const vectorData<int>& dims, int L, const NdimData& data, int direction) {
    const double powerOfTwo = std::pow(2.0, L);
    for (int i = 0; i < dims.size; ++i) {
        const int d = dims[i];
        const int c = data.sizes[d];
        if (direction == 1) {
            // Dividing an int by a power of two is exact in a double, so comparing with the floor
            // is a true divisibility test. With L = 4, 48 gives 3 and passes, while 40 gives 2.5
            // and is refused.
            const double ratio = c / powerOfTwo;
            if (ratio != std::floor(ratio)) {
                consolePrintf("ERROR: dimension %i must be a multiple of 2^(L).\n(%i not a multiple of %i)\n", d + 1,
                              c, static_cast<int>(powerOfTwo));
                return Vantel::NOT_MULTIPLE_OF_SCALES;
            }
        } else {
            const int f = scaleFactor(dims, L, i);
            // A factor below 1 (L out of range) fits no extent; never divide by it.
            if (f < 1 || c % f != 0) {
                consolePrintf("ERROR: dimension %i is not consistent with L-scaled backward transform.\n", d + 1);
                return Vantel::NOT_BACKWARD_CONSISTENT;
            }
            // Here c / f is the direct extent, which must itself be divisible by 2^L. For one
            // dimension and L = 2, f is 3: 24 leads to 8 and passes, 18 leads to 6 and is refused
            // although 3 divides it.
            const double ratio = (c / f) / powerOfTwo;
            if (ratio != std::floor(ratio)) {
                consolePrintf("ERROR: dimension %i in the direct domain should have been a multiple of 2^(L).\n",
                              d + 1);
                return Vantel::DIRECT_NOT_MULTIPLE_OF_SCALES;
            }
        }
    }
    return Vantel::SIZED;
}

// Works in plain int, so refuseTooLarge must have accepted the same arguments first. Forward with
// L = 2 and two listed dimensions of 16 and 8, the wavelet extents become 64 and 16.
void domainExtents(const vectorData<int>& dims, int L, const NdimData& data, int direction, int xSize[4],
                   int wxSize[4]) {
    for (int k = 0; k < MAX_DIMS; ++k) {
        const int extent = k < data.numDims ? data.sizes[k] : 1;
        xSize[k] = extent;
        wxSize[k] = extent;
    }
    for (int i = 0; i < dims.size; ++i) {
        const int d = dims[i];
        if (direction > 0) {
            wxSize[d] *= scaleFactor(dims, L, i);
        } else {
            xSize[d] /= scaleFactor(dims, L, i);
        }
    }
}

void sliceBufferSizes(const vectorData<int>& dims, int L, const int xSize[4], int work[4], int wave[4],
                      int direct[4]) {
    for (int k = 0; k < MAX_DIMS; ++k) {
        work[k] = 1;
        wave[k] = 1;
        direct[k] = 1;
    }
    for (int i = 0; i < dims.size; ++i) {
        const int d = dims[i];
        const bool several = dims.size > 1;
        // The two-dimensional transform keeps its low-pass half in the first N0 entries along the
        // first listed dimension and the high-pass half in the next N0. A single dimension needs
        // room for just one approximation.
        work[d] = (several && i == 0) ? 2 * xSize[d] : xSize[d];
        wave[d] = xSize[d] * scaleFactor(dims, L, i);
        direct[d] = xSize[d];
    }
}

}  // namespace sizeRules
