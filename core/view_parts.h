// Parts of views for sharing one sweep out among threads: the elements
// first .. first+count-1 along one dimension of each view, and the part
// bounds. A sweep whose elements are each computed from the same positions
// of its views gives the same values part by part.
#ifndef VANTEL_CORE_VIEW_PARTS_H
#define VANTEL_CORE_VIEW_PARTS_H

#include "ndim_data.h"

inline NdimData viewPart(const NdimData& view, int dim, int first, int count) {
    int sizes[NdimData::MAX_DIMS];
    for (int k = 0; k < NdimData::MAX_DIMS; ++k) sizes[k] = view.sizes[k];
    sizes[dim] = count;
    return NdimData::borrow(const_cast<double*>(view.data) + static_cast<long long>(first) * view.steps[dim],
                            view.numDims, sizes, view.steps);
}

// Part p of `parts` of n positions starts at partStart(n, p, parts).
inline int partStart(int n, int p, int parts) {
    return static_cast<int>(static_cast<long long>(n) * p / parts);
}

// The dimension of more than one element with the largest step (in
// magnitude) in view, or -1: parts along it are the largest blocks of
// memory.
inline int outermostDimension(const NdimData& view) {
    int best = -1;
    long long bestStep = -1;
    for (int k = 0; k < NdimData::MAX_DIMS; ++k) {
        const long long step = view.steps[k] < 0 ? -static_cast<long long>(view.steps[k]) : view.steps[k];
        if (view.sizes[k] > 1 && step > bestStep) {
            best = k;
            bestStep = step;
        }
    }
    return best;
}

#endif
