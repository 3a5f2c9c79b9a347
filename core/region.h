// The bare form of a strided view that the fast transforms take: a data
// pointer, four extents and four steps, nothing owned and nothing checked.
// Element (i0, i1, i2, i3) is data[i0*steps[0] + ... + i3*steps[3]], as in
// NdimData, from which regionOf takes one.
#ifndef VANTEL_CORE_REGION_H
#define VANTEL_CORE_REGION_H

#include "ndim_data.h"

// A borrowed four-dimensional strided block of doubles (no checks, no
// messages: callers cut only regions that fit).
struct Region {
    double* data;
    int sizes[4];
    int steps[4];

    // Offsets offset .. offset+length-1 along dim.
    Region sub(int dim, int offset, int length) const;
};

// The region of the view's elements: its data, all four extents and steps.
Region regionOf(const NdimData& view);

#endif
