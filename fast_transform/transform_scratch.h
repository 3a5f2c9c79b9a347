// Memory of the fast transform paths, held by the transform object next to
// its one-slice buffers and sized with them: the periodic extensions, tap
// offsets and output tile of the filter passes, room for the intermediate
// approximation of a group of neighbouring one-dimensional slices and, for
// groups whose positions lie far apart in memory, room for a second one
// (see fastTransform1D); and the tile in which the thresholding solver's
// dual step gathers thresholds laid out across the wavelet buffer (see
// dual_step.h). Nothing is allocated during a transform or a solver
// iteration; a path whose memory is missing or too small is not taken.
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
    // maxLength entries, offsets for `taps` taps, slabCount, packCount and
    // dualTileCount doubles (a failed or empty allocation leaves that part
    // missing).
    void allocate(int maxLength, int taps, std::size_t slabCount, std::size_t packCount = 0,
                  std::size_t dualTileCount = 0);
    void release();

    PassScratch passes() const { return scratch_; }
    double* slab() const { return slab_.data; }
    std::size_t slabCapacity() const { return slab_.capacity(); }
    double* pack() const { return pack_.data; }
    std::size_t packCapacity() const { return pack_.capacity(); }
    double* dualTile() const { return dualTile_.data; }
    std::size_t dualTileCapacity() const { return dualTile_.capacity(); }

private:
    // A block of doubles: `count` of them, or none (capacity 0) when the
    // allocation failed or nothing was asked for.
    struct Block {
        double* data = nullptr;
        std::size_t count = 0;
        void allocate(std::size_t doubles);
        void release();
        std::size_t capacity() const { return data != nullptr ? count : 0; }
    };

    PassScratch scratch_;
    Block slab_;
    Block pack_;
    Block dualTile_;
};

#endif
