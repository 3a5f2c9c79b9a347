// The paths a transform of the transform object can take, one bit each, as
// the object records them (see the table in path_choice.cpp).
#ifndef VANTEL_WAVELETS_TRANSFORM_PATHS_H
#define VANTEL_WAVELETS_TRANSFORM_PATHS_H

enum TransformPath : unsigned {
    PLAIN_SLICE = 1u << 0,    // the plain scale loops of a slice transform
    FAST_SLICE_1D = 1u << 1,  // one slice along one wavelet dimension, fast
    FAST_SLICE_2D = 1u << 2,  // one slice along two wavelet dimensions, fast
    FAST_GROUP_1D = 1u << 3,  // neighbouring slices along one wavelet dimension at once, fast
    STRIPED_SCALES_2D = 1u << 4,  // FAST_SLICE_2D with its finer scales taken stripe by stripe
    VECTOR_BLOCKS_1D = 1u << 5,   // a fast 1-D path on one long vector, its scales taken block by block
};

#endif
