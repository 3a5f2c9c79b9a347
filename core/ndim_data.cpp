#include "ndim_data.h"

#include <cstdint>

#include "allocation.h"
#include "console.h"
#include "extent_product.h"

namespace {

// A step derived from the previous dimension; an empty array's steps can
// exceed the int range, and then they are 0 (they never enter an address).
int nextStep(int size, int step) {
    const long long product = cappedProduct(size < 0 ? 0 : size, step < 0 ? 0 : step);
    return product < EXTENT_PRODUCT_TOO_LARGE ? static_cast<int>(product) : 0;
}

// numel of the given extents; 0 when they hold more elements than an int
// counts (such a view is refused: it never gets a buffer).
int elementCountOf(const int* sizes, int numDims) {
    const long long count = extentProduct(sizes, numDims);
    return count < EXTENT_PRODUCT_TOO_LARGE ? static_cast<int>(count) : 0;
}

}  // namespace

NdimData::NdimData() : data(nullptr), numDims(0), owner(0), numel(0) {
    for (int k = 0; k < MAX_DIMS; ++k) {
        sizes[k] = 0;
        steps[k] = 0;
    }
}

NdimData::NdimData(const int& numDims, const int* sizes, double* data, const int* steps)
    : data(data), numDims(numDims), owner(0), numel(0) {
    for (int k = 0; k < MAX_DIMS; ++k) {
        if (k < numDims) {
            this->sizes[k] = sizes[k];
            this->steps[k] = steps != nullptr ? steps[k] : (k == 0 ? 1 : nextStep(this->sizes[k - 1], this->steps[k - 1]));
        } else {
            this->sizes[k] = 1;
            this->steps[k] = k == 0 ? 1 : nextStep(this->sizes[k - 1], this->steps[k - 1]);
        }
    }
    const long long count = extentProduct(this->sizes, MAX_DIMS);
    numel = elementCountOf(this->sizes, MAX_DIMS);
    if (data == nullptr) {
        // A count beyond the int range is refused by allocateElements.
        this->data = count > 0 ? static_cast<double*>(allocateElements(count, sizeof(double))) : nullptr;
        owner = 1;
        if (this->data == nullptr) numel = 0;
    }
}

NdimData::~NdimData() {
    if (owner == 1) releaseElements(data);
}

bool NdimData::allocationFailed() const {
    if (owner != 1 || data != nullptr) return false;
    for (int k = 0; k < MAX_DIMS; ++k) {
        if (sizes[k] <= 0) return false;
    }
    return true;
}

NdimData::NdimData(double* data, int numDims, const int* sizes, const int* steps, BorrowTag)
    : data(data), numDims(numDims), owner(0), numel(0) {
    for (int k = 0; k < MAX_DIMS; ++k) {
        this->sizes[k] = sizes[k];
        this->steps[k] = steps[k];
    }
    numel = elementCountOf(this->sizes, numDims < MAX_DIMS ? numDims : MAX_DIMS);
}

NdimData NdimData::borrow(double* data, int numDims, const int* sizes, const int* steps) {
    return NdimData(data, numDims, sizes, steps, BorrowTag());
}

NdimData& NdimData::operator=(const NdimData& other) {
    // Freeing first would leave a view assigned to itself dangling.
    if (this == &other) return *this;
    if (owner == 1) {
        releaseElements(data);
        consolePrintf("BEWARE: Freeing memory during copy.\n");
    }
    data = other.data;
    numDims = other.numDims;
    numel = other.numel;
    owner = 0;
    if (other.owner == 1) consolePrintf("BEWARE: Copying owner NdimData is dangerous.\n");
    for (int k = 0; k < MAX_DIMS; ++k) {
        sizes[k] = other.sizes[k];
        steps[k] = other.steps[k];
    }
    return *this;
}

vectorData<double> NdimData::getVector(const int& dim, const int& index) const {
    // Without elements there is nothing to reach, and an extent 0 to divide
    // by (and products of the others beyond the int range): start at data.
    if (numel == 0) return vectorData<double>::borrow(sizes[dim], data, steps[dim]);
    int offset = 0;
    int product = 1;
    for (int k = 0; k < numDims; ++k) {
        if (k == dim) continue;
        offset += ((index / product) % sizes[k]) * steps[k];
        product *= sizes[k];
    }
    return vectorData<double>::borrow(sizes[dim], data + offset, steps[dim]);
}

int NdimData::getNumSlices(const vectorData<int>& dims) const {
    int count = numel;
    // An extent of 0 means numel is already 0; skipping it avoids dividing
    // by zero for an empty array.
    for (int i = 0; i < dims.size; ++i) {
        // A dimension that no view has holds no slice (and no extent to read).
        if (dims[i] < 0 || dims[i] >= MAX_DIMS) return 0;
        if (sizes[dims[i]] != 0) count /= sizes[dims[i]];
    }
    return count;
}

NdimData NdimData::getSlice(const vectorData<int>& dims, const int& index) const {
    int sliceSizes[MAX_DIMS];
    int offset = 0;
    int product = 1;
    for (int k = 0; k < MAX_DIMS; ++k) sliceSizes[k] = sizes[k];
    for (int k = 0; k < numDims; ++k) {
        bool listed = false;
        for (int i = 0; i < dims.size; ++i) listed = listed || dims[i] == k;
        if (listed) continue;
        // Without elements every slice starts at data (see getVector).
        if (numel != 0) {
            offset += ((index / product) % sizes[k]) * steps[k];
            product *= sizes[k];
        }
        sliceSizes[k] = 1;
    }
    return borrow(data + offset, numDims, sliceSizes, steps);
}

NdimData NdimData::getSubdata(const int& dim, const int& offset, const int& length) const {
    if (sizes[dim] < offset + length) {
        printInfo("inside");
        consolePrintf("dim: %i, offset + length: %i\n", sizes[dim], offset + length);
        consolePrintf("ERROR: subdata is not contained in the initial data.\n");
        return borrow(data, numDims, sizes, steps);
    }
    int subSizes[MAX_DIMS];
    for (int k = 0; k < MAX_DIMS; ++k) subSizes[k] = sizes[k];
    subSizes[dim] = length;
    return borrow(data + offset * steps[dim], numDims, subSizes, steps);
}

void NdimData::printInfo(const char* id) const {
    consolePrintf("id: %s\n", id);
    consolePrintf("Sizes: ");
    for (int k = 0; k < 3; ++k) consolePrintf("%i, ", sizes[k]);
    consolePrintf("%i.\n", sizes[3]);
    consolePrintf("Steps: ");
    for (int k = 0; k < 3; ++k) consolePrintf("%i, ", steps[k]);
    consolePrintf("%i.\n", steps[3]);
    const int address = static_cast<int>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(data)));
    consolePrintf("owner: %i, numel: %i, pointer: %i.\n\n", owner, numel, address);
}
