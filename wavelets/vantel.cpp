// The transform object: filters from the qmf, sizing (by the size rules of
// size_rules.h), the one-slice buffers and their accessors.
#include "vantel.h"

#include "../core/console.h"
#include "size_rules.h"

namespace {

const double SQRT2 = 1.4142135623730951;
const int MAX_DIMS = NdimData::MAX_DIMS;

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
    bool outOfMemory = this->dims->allocationFailed();
    if (!outOfMemory) {
        for (int i = 0; i < dims.size; ++i) this->dims->data[i] = dims[i];
    }

    // The first allocation that fails stops the others: one message.
    const double a = isometric ? SQRT2 : 1.0;
    const double b = isometric ? SQRT2 : 2.0;
    forwardLowPass = makeFilter(qmf, a, false, outOfMemory);
    forwardHighPass = makeFilter(qmf, a, true, outOfMemory);
    backwardLowPass = makeFilter(qmf, b, false, outOfMemory);
    backwardHighPass = makeFilter(qmf, b, true, outOfMemory);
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

bool Vantel::allocationFailed() const {
    // The first of the list and the filters that could not be had lacks its
    // elements; those after it are empty stand-ins.
    return dims->allocationFailed() || forwardLowPass->allocationFailed() || forwardHighPass->allocationFailed() ||
           backwardLowPass->allocationFailed() || backwardHighPass->allocationFailed();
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
    const int badList = sizeRules::refuseDimensionList(*dims);
    if (badList != SIZED) return badList;
    // Requests with no sound result are refused before anything divides by
    // an extent or a scale factor; the object then stays unsized.
    const int refused = sizeRules::refuseUnsoundRequest(*dims, L, data);
    if (refused != SIZED) return refused;

    numSlices = data.getNumSlices(*dims);
    const int status = checkConsistency(data, direction);
    if (status != SIZED) return status;
    // Sizes whose products leave the int range would overflow every index.
    if (sizeRules::refuseTooLarge(*dims, L, data, direction) != SIZED) {
        numSlices = 0;
        return SIZES_TOO_LARGE;
    }

    sizeRules::domainExtents(*dims, L, data, direction, xSize, wxSize);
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
    return sizeRules::checkConsistency(*dims, L, data, direction);
}

void Vantel::createMemory(bool allocateAll) {
    forgetWorkers();
    release(internal_work);
    release(internal_wx);
    release(internal_x);

    int workSizes[MAX_DIMS];
    int waveSizes[MAX_DIMS];
    int directSizes[MAX_DIMS];
    sizeRules::sliceBufferSizes(*dims, L, xSize, workSizes, waveSizes, directSizes);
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
