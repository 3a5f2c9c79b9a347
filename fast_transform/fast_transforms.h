// The multi-scale transforms on regions, through the filter passes. They
// follow the scale loops of the slice transforms step for step (same
// inputs, outputs and sums), but hold their intermediates in memory of their
// own, laid out like the direct-domain region so that every pass reads along
// the contiguous dimension. Callers check beforehand that every region fits
// and that the scratch serves the vector lengths; nothing here prints.
#ifndef VANTEL_FAST_TRANSFORM_FAST_TRANSFORMS_H
#define VANTEL_FAST_TRANSFORM_FAST_TRANSFORMS_H

#include "filter_passes.h"

struct TransformFilters {
    FilterPair forward;
    FilterPair backward;
    int L;
};

// A region of the given extents over memory, its dimensions packed densely
// in the order of increasing step of `like` (ties: lower dimension first).
Region regionLike(const Region& like, const int sizes[4], double* memory);

// Along dimension d of a group of slices: x has n entries along d, wx
// (L+1)n, both have the same extents elsewhere. direction > 0 writes wx,
// otherwise x (which, as in the slice transform, serves as scratch before it
// receives the result). approximation holds as many doubles as x.
//
// With `pack` (as many doubles as x; nullptr: none) every intermediate
// approximation stays in approximation and pack, laid out densely, and the
// caller's x and wx are read or written once per band. Meant for groups
// whose positions lie far apart in memory (each on a page of its own), where
// every array a pass sweeps costs a page walk per position.
//
// A single long vector (extent 1 elsewhere) has its scales taken together
// by blocks of positions where the scratch serves (vector_blocks.h): true
// when they were.
bool fastTransform1D(const Region& x, const Region& wx, int d, const TransformFilters& filters, int direction,
                     double* approximation, const PassScratch& scratch, double* pack);

// Along d0 and d1 of one slice: x is N0 x N1, wx at least 2L N0 x 2 N1;
// work holds 2 N0 N1 doubles. direction >= 1 writes wx, otherwise x. The
// finer scales go by stripes (stripe_passes.h) where the scratch's stripe
// serves them; true when any did.
bool fastTransform2D(const Region& x, const Region& wx, int d0, int d1, const TransformFilters& filters,
                     int direction, double* work, const PassScratch& scratch);

#endif
