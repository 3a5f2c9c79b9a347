// The transform object: filters from the qmf, the size rules of both domains,
// the one-slice buffers and their accessors.
#include "vantel.h"

#include <cmath>

#include "../core/console.h"
#include "../core/extent_product.h"

namespace {

const double SQRT2 = 1.4142135623730951;
const int MAX_DIMS = NdimData::MAX_DIMS;
// The largest L for which 2^L (and every dilation) still fits in an int.
const int MAX_SCALES = 30;

// A contiguous owned filter of m coefficients: h[k]/divisor, or, reversed,
// (-1)^k h[m-1-k]/divisor. The sign is applied after the division by
// flipping the sign bit, so a zero at an odd position becomes -0.0.
// After memory has run out (outOfMemory), an empty stand-in without an
// allocation; a filter that cannot be had raises outOfMemory.
vectorData<double>* makeFilter(const vectorData<double>& qmf, double divisor, bool highPass, bool& outOfMemory) {
    const int m = outOfMemory ? 0 : qmf.size;
    vectorData<double>* filter = new vectorData<double>(m, nullptr, 1);
    if (filter->allocationFailed()) outOfMemory = true;  // refused by setSizes
    if (outOfMemory) return filter;
    for (int k = 0; k < m; ++k) {
        if (!highPass) {
            filter->data[k] = qmf[k] / divisor;
        } else {
            const double value = qmf[m - 1 - k] / divisor;
            filter->data[k] = (k % 2 == 1) ? -value : value;
        }
    }
    return filter;
}

void release(NdimData*& view) {
    delete view;
    view = nullptr;
}

}  // namespace

Vantel::Vantel(const vectorData<int>& dims, const vectorData<double>& qmf, const int& L, const bool& isometric)
    : L(L),
      numSlices(0),
      dims(nullptr),
      internal_x(nullptr),
      internal_wx(nullptr),
      internal_work(nullptr),
      forwardHighPass(nullptr),
      forwardLowPass(nullptr),
      backwardHighPass(nullptr),
      backwardLowPass(nullptr),
      team_(*this) {
    for (int k = 0; k < MAX_DIMS; ++k) {
        xSize[k] = 0;
        wxSize[k] = 0;
    }
    this->dims = new vectorData<int>(dims.size, nullptr, 1);
    outOfMemory_ = this->dims->allocationFailed();
    if (!outOfMemory_) {
        for (int i = 0; i < dims.size; ++i) this->dims->data[i] = dims[i];
    }

    // The first allocation that fails stops the others: one message.
    const double a = isometric ? SQRT2 : 1.0;
    const double b = isometric ? SQRT2 : 2.0;
    forwardLowPass = makeFilter(qmf, a, false, outOfMemory_);
    forwardHighPass = makeFilter(qmf, a, true, outOfMemory_);
    backwardLowPass = makeFilter(qmf, b, false, outOfMemory_);
    backwardHighPass = makeFilter(qmf, b, true, outOfMemory_);
}

Vantel::~Vantel() {
    delete internal_work;
    delete internal_wx;
    delete internal_x;
    delete backwardLowPass;
    delete backwardHighPass;
    delete forwardLowPass;
    delete forwardHighPass;
    delete dims;
}

int Vantel::scaleFactor(int position) const {
    if (dims->size == 1) return L + 1;
    return position == 0 ? 2 * L : 2;
}

int Vantel::refuseUnsoundRequest(const NdimData& data) const {
    if (dims->size == 0) {
        consolePrintf("ERROR: at least one wavelet dimension must be given.\n");
        return NO_DIMENSION;
    }
    if (L < 0 || L > MAX_SCALES) {
        consolePrintf("ERROR: the number of scales L must lie between 0 and %i (L = %i).\n", MAX_SCALES, L);
        return SCALES_OUT_OF_RANGE;
    }
    if (L == 0 && dims->size > 1) {
        consolePrintf("ERROR: wavelets along several dimensions need at least one scale (L = 0).\n");
        return SEVERAL_DIMENSIONS_WITHOUT_SCALE;
    }
    for (int i = 0; i < dims->size; ++i) {
        const int d = (*dims)[i];
        if (data.sizes[d] < 1) {
            consolePrintf("ERROR: dimension %i is empty and cannot be transformed.\n", d + 1);
            return EMPTY_DIMENSION;
        }
    }
    return SIZED;
}

bool Vantel::allocationFailed() const { return outOfMemory_; }

int Vantel::refuseTooLarge(const NdimData& data, const int& direction) const {
    // Every extent, element count and buffer size the sizes below lead to,
    // in 64 bits: each must fit in an int.
    long long direct[MAX_DIMS];
    long long wave[MAX_DIMS];
    for (int k = 0; k < MAX_DIMS; ++k) {
        direct[k] = k < data.numDims ? data.sizes[k] : 1;
        wave[k] = direct[k];
    }
    for (int i = 0; i < dims->size; ++i) {
        const int d = (*dims)[i];
        if (direction > 0) {
            wave[d] = direct[d] * scaleFactor(i);
        } else {
            direct[d] = wave[d] / scaleFactor(i);
        }
    }
    long long wholeDirect = 1;
    long long wholeWave = 1;
    long long work = 1;
    long long sliceWave = 1;
    bool fits = true;
    for (int k = 0; k < MAX_DIMS; ++k) {
        fits = fits && fitsInInt(wave[k]) && fitsInInt(direct[k]);
        wholeDirect = cappedProduct(wholeDirect, fitsInInt(direct[k]) ? direct[k] : EXTENT_PRODUCT_TOO_LARGE);
        wholeWave = cappedProduct(wholeWave, fitsInInt(wave[k]) ? wave[k] : EXTENT_PRODUCT_TOO_LARGE);
    }
    for (int i = 0; i < dims->size; ++i) {
        const int d = (*dims)[i];
        const long long n = fitsInInt(direct[d]) ? direct[d] : EXTENT_PRODUCT_TOO_LARGE;
        work = cappedProduct(work, (dims->size > 1 && i == 0) ? cappedProduct(2, n) : n);
        sliceWave = cappedProduct(sliceWave, fitsInInt(wave[d]) ? wave[d] : EXTENT_PRODUCT_TOO_LARGE);
    }
    fits = fits && wholeDirect < EXTENT_PRODUCT_TOO_LARGE && wholeWave < EXTENT_PRODUCT_TOO_LARGE &&
           work < EXTENT_PRODUCT_TOO_LARGE && sliceWave < EXTENT_PRODUCT_TOO_LARGE;
    if (fits) return SIZED;
    consolePrintf(
        "ERROR: the wavelet domain of this array would be too large (L = %i): extents, element counts and work "
        "buffers up to %i elements are supported.\n",
        L, 2147483647);
    return SIZES_TOO_LARGE;
}

void Vantel::forgetSizes() {
    forgetWorkers();
    release(internal_work);
    release(internal_wx);
    release(internal_x);
    numSlices = 0;
    for (int k = 0; k < MAX_DIMS; ++k) {
        xSize[k] = 0;
        wxSize[k] = 0;
    }
}

int Vantel::setSizes(const NdimData& data, const int& direction, const bool& allocateAll) {
    // The constructor could not copy the list or build the filters (the
    // failure is reported already): nothing can be sized.
    if (allocationFailed()) return OUT_OF_MEMORY;
    for (int i = 0; i < dims->size; ++i) {
        const int d = (*dims)[i];
        if (d < 0 || d >= MAX_DIMS) {
            consolePrintf("ERROR: Wavelets can only be performed on dimensions 1 to %i.\n", MAX_DIMS);
            return DIMENSION_OUT_OF_RANGE_OR_TWICE;
        }
    }
    int listed[MAX_DIMS] = {0, 0, 0, 0};
    for (int i = 0; i < dims->size; ++i) ++listed[(*dims)[i]];
    for (int d = 0; d < MAX_DIMS; ++d) {
        if (listed[d] > 1) {
            consolePrintf("ERROR: cannot perform more one wavelet transform on dimension %i.\n", d + 1);
            return DIMENSION_OUT_OF_RANGE_OR_TWICE;
        }
    }
    // Requests with no sound result are refused before anything divides by
    // an extent or a scale factor; the object then stays unsized.
    const int refused = refuseUnsoundRequest(data);
    if (refused != SIZED) return refused;

    numSlices = data.getNumSlices(*dims);
    const int status = checkConsistency(data, direction);
    if (status != SIZED) return status;
    // Sizes whose products leave the int range would overflow every index.
    if (refuseTooLarge(data, direction) != 0) {
        numSlices = 0;
        return SIZES_TOO_LARGE;
    }

    for (int k = 0; k < MAX_DIMS; ++k) {
        const int extent = k < data.numDims ? data.sizes[k] : 1;
        xSize[k] = extent;
        wxSize[k] = extent;
    }
    for (int i = 0; i < dims->size; ++i) {
        const int d = (*dims)[i];
        if (direction > 0) {
            wxSize[d] *= scaleFactor(i);
        } else {
            xSize[d] /= scaleFactor(i);
        }
    }
    createMemory(allocateAll);
    const bool missing = (internal_work != nullptr && internal_work->allocationFailed()) ||
                         (internal_wx != nullptr && internal_wx->allocationFailed()) ||
                         (internal_x != nullptr && internal_x->allocationFailed());
    if (missing) {
        // Reported by the allocation; the object goes back to unsized.
        forgetSizes();
        return OUT_OF_MEMORY;
    }
    return SIZED;
}

int Vantel::checkConsistency(const NdimData& data, const int& direction) {
    const double powerOfTwo = std::pow(2.0, L);
    for (int i = 0; i < dims->size; ++i) {
        const int d = (*dims)[i];
        const int c = data.sizes[d];
        if (direction == 1) {
            const double ratio = c / powerOfTwo;
            if (ratio != std::floor(ratio)) {
                consolePrintf("ERROR: dimension %i must be a multiple of 2^(L).\n(%i not a multiple of %i)\n", d + 1,
                              c, static_cast<int>(powerOfTwo));
                return NOT_MULTIPLE_OF_SCALES;
            }
        } else {
            const int f = scaleFactor(i);
            // A factor below 1 (L out of range) fits no extent; never divide by it.
            if (f < 1 || c % f != 0) {
                consolePrintf("ERROR: dimension %i is not consistent with L-scaled backward transform.\n", d + 1);
                return NOT_BACKWARD_CONSISTENT;
            }
            const double ratio = (c / f) / powerOfTwo;
            if (ratio != std::floor(ratio)) {
                consolePrintf("ERROR: dimension %i in the direct domain should have been a multiple of 2^(L).\n",
                              d + 1);
                return DIRECT_NOT_MULTIPLE_OF_SCALES;
            }
        }
    }
    return SIZED;
}

void Vantel::sliceBufferSizes(int work[4], int wave[4], int direct[4]) const {
    for (int k = 0; k < MAX_DIMS; ++k) {
        work[k] = 1;
        wave[k] = 1;
        direct[k] = 1;
    }
    for (int i = 0; i < dims->size; ++i) {
        const int d = (*dims)[i];
        const bool several = dims->size > 1;
        work[d] = (several && i == 0) ? 2 * xSize[d] : xSize[d];
        wave[d] = xSize[d] * scaleFactor(i);
        direct[d] = xSize[d];
    }
}

void Vantel::createMemory(bool allocateAll) {
    forgetWorkers();
    release(internal_work);
    release(internal_wx);
    release(internal_x);

    int workSizes[MAX_DIMS];
    int waveSizes[MAX_DIMS];
    int directSizes[MAX_DIMS];
    sliceBufferSizes(workSizes, waveSizes, directSizes);
    // An array without slices is never transformed: no buffer, however long
    // its (empty) slices would be. Otherwise the first buffer that cannot be
    // had stops the others (one message).
    if (numSlices > 0) {
        internal_work = makeSliceBuffer(workSizes);
        if (allocateAll && !internal_work->allocationFailed()) {
            internal_wx = makeSliceBuffer(waveSizes);
            if (!internal_wx->allocationFailed()) internal_x = makeSliceBuffer(directSizes);
        }
    }
    allocateScratch(scratch_);
}

NdimData* Vantel::makeSliceBuffer(const int* sizes) const {
    // Listed dimensions packed densely in reverse list order: the last listed
    // has step 1. The others have extent 1, so their step never enters an
    // address; they get the total size.
    int steps[MAX_DIMS];
    int step = 1;
    for (int i = dims->size - 1; i >= 0; --i) {
        const int d = (*dims)[i];
        steps[d] = step;
        step *= sizes[d];
    }
    int listed[MAX_DIMS] = {0, 0, 0, 0};
    for (int i = 0; i < dims->size; ++i) listed[(*dims)[i]] = 1;
    for (int k = 0; k < MAX_DIMS; ++k) {
        if (!listed[k]) steps[k] = step;
    }
    return new NdimData(MAX_DIMS, sizes, nullptr, steps);
}

bool Vantel::refuseUnsized() const {
    if (numSlices != 0) return false;
    consolePrintf("C CODE ERROR: Sizes must be initialized before using wavelets");
    return true;
}

bool Vantel::refuseMoreThanTwoDimensions() const {
    if (dims->size <= 2) return false;
    consolePrintf("ERROR: Only wavelets up to 2 dimensions are implemented.\n");
    return true;
}

bool Vantel::isWaveSize(NdimData& data) {
    if (refuseUnsized()) return false;
    for (int k = 0; k < MAX_DIMS; ++k) {
        const int expected = k < data.numDims ? data.sizes[k] : 1;
        if (wxSize[k] != expected) return false;
    }
    return true;
}

int* Vantel::get_internal_wx_size() const {
    if (internal_wx == nullptr) {
        consolePrintf("ERROR: internal wx not initialized\n");
        return nullptr;
    }
    return internal_wx->sizes;
}

int* Vantel::get_internal_wx_steps() const {
    if (internal_wx == nullptr) {
        consolePrintf("ERROR: internal wx not initialized\n");
        return nullptr;
    }
    return internal_wx->steps;
}

NdimData Vantel::get_current_wx_slice() {
    if (internal_wx == nullptr) {
        consolePrintf("ERROR: internal wx not initialized\n");
        return NdimData();
    }
    return internal_wx->getSlice(*dims, 0);
}

NdimData Vantel::get_current_x_slice() {
    if (internal_x == nullptr) {
        consolePrintf("ERROR: internal x not initialized\n");
        return NdimData();
    }
    return internal_x->getSlice(*dims, 0);
}
