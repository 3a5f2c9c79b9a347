// A one-dimensional strided view: entry k is data[k*step]. A view either
// borrows its buffer or, when constructed with a null pointer, allocates and
// owns it. Copy construction is deleted so that an owning view can never be
// duplicated (and its buffer freed twice); results are built in place and
// assignment always leaves the target borrowing.
#ifndef VANTEL_CORE_VECTOR_DATA_H
#define VANTEL_CORE_VECTOR_DATA_H

#include "allocation.h"
#include "console.h"

template <typename T>
class vectorData {
public:
    T* data;
    int step;
    int size;
    bool owner;

    // A null data allocates size entries (uninitialised) and owns them;
    // callers that pass null pass step 1. When the allocation fails, data
    // stays null (see allocationFailed).
    vectorData(const int& size, T* data, const int& step)
        : data(data), step(step), size(size), owner(false) {
        if (data == nullptr) {
            this->data = size > 0 ? static_cast<T*>(allocateElements(size, sizeof(T))) : nullptr;
            owner = true;
        }
    }

    ~vectorData() {
        if (owner) releaseElements(data);
    }

    // An owning vector of some entries whose buffer could not be allocated:
    // it must not be used.
    bool allocationFailed() const { return owner && data == nullptr && size > 0; }

    vectorData(const vectorData&) = delete;

    // Entries offset .. offset+length-1 as a borrowing view; the whole vector
    // (with a message) when that range does not fit.
    vectorData getSubvector(const int& offset, const int& length) const {
        if (offset + length > size) {
            consolePrintf("ERROR: subvector is not contained in the initial vector.\n");
            return borrow(size, data, step);
        }
        return borrow(length, data + offset * step, step);
    }

    // The target frees what it owned and becomes a borrowing view of other.
    // Assigning a view to itself changes nothing: freeing first would leave
    // it looking into released memory.
    vectorData operator=(const vectorData& other) {
        if (this == &other) return borrow(size, data, step);
        if (owner) {
            releaseElements(data);
            consolePrintf("BEWARE: Freeing memory during copy.\n");
        }
        data = other.data;
        step = other.step;
        size = other.size;
        owner = false;
        if (other.owner) consolePrintf("BEWARE: Copying owner vectorData is dangerous.\n");
        return borrow(size, data, step);
    }

    // A borrowing view, even of a null buffer (which the public constructor
    // would take as a request to allocate).
    static vectorData borrow(int size, T* data, int step) {
        return vectorData(size, data, step, BorrowTag());
    }

    T& operator[](int k) const { return data[k * step]; }

private:
    struct BorrowTag {};
    vectorData(int size, T* data, int step, BorrowTag)
        : data(data), step(step), size(size), owner(false) {}
};

#endif
