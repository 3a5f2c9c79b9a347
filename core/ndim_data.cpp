#include "ndim_data.h"

#include <cstdint>
#include <cstdlib>

#include "console.h"

NdimData::NdimData() : data(nullptr), numDims(0), owner(0), numel(0) {
    for (int k = 0; k < MAX_DIMS; ++k) {
        sizes[k] = 0;
        steps[k] = 0;
    }
}

NdimData::NdimData(const int& numDims, const int* sizes, double* data, const int* steps)
    : data(data), numDims(numDims), owner(0), numel(1) {
    for (int k = 0; k < MAX_DIMS; ++k) {
        if (k < numDims) {
            this->sizes[k] = sizes[k];
            this->steps[k] = steps != nullptr ? steps[k] : (k == 0 ? 1 : this->sizes[k - 1] * this->steps[k - 1]);
            numel *= sizes[k];
        } else {
            this->sizes[k] = 1;
            this->steps[k] = k == 0 ? 1 : this->sizes[k - 1] * this->steps[k - 1];
        }
    }
    if (data == nullptr) {
        this->data = numel > 0 ? static_cast<double*>(std::malloc(sizeof(double) * static_cast<size_t>(numel)))
                               : nullptr;
        owner = 1;
    }
}

NdimData::~NdimData() {
    if (owner == 1) std::free(data);
}

NdimData::NdimData(double* data, int numDims, const int* sizes, const int* steps, BorrowTag)
    : data(data), numDims(numDims), owner(0), numel(1) {
    for (int k = 0; k < MAX_DIMS; ++k) {
        this->sizes[k] = sizes[k];
        this->steps[k] = steps[k];
        if (k < numDims) numel *= sizes[k];
    }
}

NdimData NdimData::borrow(double* data, int numDims, const int* sizes, const int* steps) {
    return NdimData(data, numDims, sizes, steps, BorrowTag());
}

NdimData& NdimData::operator=(const NdimData& other) {
    // Freeing first would leave a view assigned to itself dangling.
    if (this == &other) return *this;
    if (owner == 1) {
        std::free(data);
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
        offset += ((index / product) % sizes[k]) * steps[k];
        product *= sizes[k];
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
