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
    double* slab() const { return slab_; }
    std::size_t slabCapacity() const { return slab_ != nullptr ? slabCapacity_ : 0; }
    double* pack() const { return pack_; }
    std::size_t packCapacity() const { return pack_ != nullptr ? packCapacity_ : 0; }
    double* dualTile() const { return dualTile_; }
    std::size_t dualTileCapacity() const { return dualTile_ != nullptr ? dualTileCapacity_ : 0; }

private:
    PassScratch scratch_;
    double* slab_;
    std::size_t slabCapacity_;
    double* pack_;
    std::size_t packCapacity_;
    double* dualTile_;
    std::size_t dualTileCapacity_;
};

#endif
