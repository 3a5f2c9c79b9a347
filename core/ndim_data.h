// A strided view of at most four dimensions over doubles. Element
// (i0, i1, i2, i3) is data[i0*steps[0] + i1*steps[1] + i2*steps[2] + i3*steps[3]];
// extents beyond numDims are 1. Like vectorData, a view owns its buffer only
// when it was constructed with a null pointer, copy construction is deleted,
// and everything it hands out borrows.
#ifndef VANTEL_CORE_NDIM_DATA_H
#define VANTEL_CORE_NDIM_DATA_H

#include "vector_data.h"

class NdimData {
public:
    static const int MAX_DIMS = 4;

    double* data;
    int numDims;
    int owner;
    int numel;
    int sizes[MAX_DIMS];
    int steps[MAX_DIMS];

    // The empty view: no data, no dimension, every extent and step 0.
    NdimData();

    // Copies numDims extents, and steps when given (dense column-major steps
    // otherwise). Trailing dimensions get extent 1 and step
    // sizes[k-1]*steps[k-1]. A null data allocates numel doubles (owner 1);
    // when that fails, data stays null and numel 0 (see allocationFailed).
    NdimData(const int& numDims, const int* sizes, double* data, const int* steps);

    ~NdimData();

    // An owning view of some elements whose buffer could not be allocated
    // (or whose element count exceeds the int range): it must not be used.
    bool allocationFailed() const;

    NdimData(const NdimData&) = delete;

    // The target frees what it owned and becomes a borrowing view of other.
    NdimData& operator=(const NdimData& other);

    // The index-th vector along dim; the other dimensions are enumerated
    // column-major, lowest dimension fastest. A view without elements hands
    // out its vectors and slices at data.
    vectorData<double> getVector(const int& dim, const int& index) const;

    // numel divided successively by the extent of each listed dimension (an
    // extent of 0 is passed over: the count is 0 already); 0 when a listed
    // dimension lies outside 0 to 3.
    int getNumSlices(const vectorData<int>& dims) const;

    // The index-th slice for the listed dimensions: listed dimensions at full
    // extent, every other dimension fixed (extent 1).
    NdimData getSlice(const vectorData<int>& dims, const int& index) const;

    // Offsets offset .. offset+length-1 along dim; the whole view (with a
    // report) when that range does not fit.
    NdimData getSubdata(const int& dim, const int& offset, const int& length) const;

    void printInfo(const char* id) const;

    // A borrowing view with the given fields, copied as they are.
    static NdimData borrow(double* data, int numDims, const int* sizes, const int* steps);

private:
    struct BorrowTag {};
    NdimData(double* data, int numDims, const int* sizes, const int* steps, BorrowTag);
};

#endif
