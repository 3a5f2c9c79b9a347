// Memory of the fast transform paths, held by the transform object next to
// its one-slice buffers and sized with them: the periodic extensions, tap
// offsets and output tile of the filter passes, room for the intermediate
// approximation of a group of neighbouring one-dimensional slices and, for
// groups whose positions lie far apart in memory, room for a second one
// (see fastTransform1D). All of it is optional memory (core/allocation.h):
// nothing is allocated during a transform, and a path whose memory is
// missing or too small is not taken.
#ifndef VANTEL_FAST_TRANSFORM_TRANSFORM_SCRATCH_H
#define VANTEL_FAST_TRANSFORM_TRANSFORM_SCRATCH_H

#include <cstddef>

#include "../core/allocation.h"
#include "filter_passes.h"

class TransformScratch {
public:
    TransformScratch();
    ~TransformScratch();
    TransformScratch(const TransformScratch&) = delete;
    TransformScratch& operator=(const TransformScratch&) = delete;

    // Frees what is held, then holds extensions for vectors of up to
    // maxLength entries, offsets for `taps` taps, slabCount and packCount
    // doubles (a failed or empty allocation leaves that part missing). The
    // passes' stripe buffer is not among them (Vantel::passScratch).
    void allocate(int maxLength, int taps, std::size_t slabCount, std::size_t packCount = 0);
    void release();

    PassScratch passes() const { return scratch_; }
    double* slab() const { return slab_.data(); }
    std::size_t slabCapacity() const { return slab_.capacity(); }
    double* pack() const { return pack_.data(); }
    std::size_t packCapacity() const { return pack_.capacity(); }

private:
    void clearPasses();

    PassScratch scratch_;
    OptionalDoubles extensions_[2];
    int* offsets_ = nullptr;
    OptionalDoubles tile_;
    OptionalDoubles slab_;
    OptionalDoubles pack_;
};

#endif
