// Groups of neighbouring slices: for one wavelet dimension, consecutive
// slices differ first in the lowest other dimension of more than one
// element, so a run of them is one view with that dimension restricted
// instead of fixed. The driver and the inversion solver transform and
// update such groups at once; every element is computed as for its slice.
#ifndef VANTEL_WAVELETS_SLICE_GROUPS_H
#define VANTEL_WAVELETS_SLICE_GROUPS_H

#include "../core/ndim_data.h"

// The widest group the transforms take at once: enough slices to read whole
// cache lines across them, few enough for the group to stay in the caches.
const int GROUP_WIDTH = 64;

// Slices first .. first+count-1 of a for the listed dimensions, which lie
// side by side along `along` (count 1 and along -1: the slice itself).
NdimData sliceGroup(const NdimData& a, const vectorData<int>& dims, int first, int count, int along);

// The slice at position `lane` of a group.
NdimData groupLane(const NdimData& group, int lane, int along);

// The lowest dimension other than d with more than one entry, or -1.
int neighbourDimension(const int sizes[4], int d);

#endif
