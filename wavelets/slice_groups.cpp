/*
 * Makes views of neighbouring slices by adjusting extents and start addresses while keeping the
 * array's steps, so a group and its lanes address the same elements.
 */
#include "slice_groups.h"

NdimData sliceGroup(const NdimData& a, const vectorData<int>& dims, int first, int count, int along) {
    const NdimData slice = a.getSlice(dims, first);
    int sizes[NdimData::MAX_DIMS];
    for (int k = 0; k < NdimData::MAX_DIMS; ++k) sizes[k] = slice.sizes[k];
    // Slice `first` supplies the start address; the caller must keep first + count within this
    // dimension.
    if (along >= 0) sizes[along] = count;
    return NdimData::borrow(slice.data, slice.numDims, sizes, slice.steps);
}

NdimData groupLane(const NdimData& group, int lane, int along) {
    int sizes[NdimData::MAX_DIMS];
    for (int k = 0; k < NdimData::MAX_DIMS; ++k) sizes[k] = group.sizes[k];
    if (along < 0) return NdimData::borrow(group.data, group.numDims, sizes, group.steps);
    sizes[along] = 1;
    // With a step of 10, lane 3 starts 30 elements on.
    return NdimData::borrow(group.data + lane * group.steps[along], group.numDims, sizes, group.steps);
}

int neighbourDimension(const int sizes[4], int d) {
    for (int k = 0; k < 4; ++k) {
        if (k != d && sizes[k] > 1) return k;
    }
    return -1;
}
