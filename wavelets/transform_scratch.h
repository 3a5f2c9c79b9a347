// Memory of the fast transform paths, held by the transform object next to
// its one-slice buffers and sized with them: the periodic extensions and tap
// offsets of the filter passes, and room for the intermediate approximation
// of a group of neighbouring one-dimensional slices. Nothing is allocated
// during a transform; a path whose memory is missing or too small is not
// taken.
#ifndef VANTEL_WAVELETS_TRANSFORM_SCRATCH_H
#define VANTEL_WAVELETS_TRANSFORM_SCRATCH_H

#include <cstddef>

#include "filter_passes.h"

class TransformScratch {
public:
    TransformScratch();
    ~TransformScratch();
    TransformScratch(const TransformScratch&) = delete;
    TransformScratch& operator=(const TransformScratch&) = delete;

    // Frees what is held, then holds extensions for vectors of up to
    // maxLength entries, offsets for `taps` taps and slabCount doubles.
    void allocate(int maxLength, int taps, std::size_t slabCount);
    void release();

    PassScratch passes() const { return scratch_; }
    double* slab() const { return slab_; }
    std::size_t slabCapacity() const { return slab_ != nullptr ? slabCapacity_ : 0; }

private:
    PassScratch scratch_;
    double* slab_;
    std::size_t slabCapacity_;
};

#endif
