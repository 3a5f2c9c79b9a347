// Passes of a filter pair over whole regions: every vector along one
// dimension of equally shaped regions, through the kernels of
// filter_kernels.h. Vectors are independent, so the order in which a pass
// takes them does not change any result; a pass takes neighbouring vectors
// together when their entries lie side by side in memory, so that memory is
// read along its contiguous dimension.
#ifndef VANTEL_FAST_TRANSFORM_FILTER_PASSES_H
#define VANTEL_FAST_TRANSFORM_FILTER_PASSES_H

#include <cstddef>

#include "../core/region.h"
#include "filter_kernels.h"

// Memory a pass may use: two periodic extensions of at least
// `extensionLength` doubles each, tap offsets for `offsetCount` taps and,
// optionally (null: none), `tileLength` doubles for the low and high
// vectors of TILE_VECTORS vectors at once (analysis outputs, or synthesis
// inputs gathered across their layout) and `stripeLength` doubles for the
// scales of a two-dimensional transform taken by stripes (stripe_passes.h).
struct PassScratch {
    double* extension[2];
    std::size_t extensionLength;
    int* offsets;
    int offsetCount;
    double* tile;
    std::size_t tileLength;
    double* stripe;
    std::size_t stripeLength;
};

// Vectors a pass takes through the tile together (see filter_passes.cpp).
const int TILE_VECTORS = 8;

// True when the scratch serves vectors of n entries and the given taps.
bool scratchFits(const PassScratch& scratch, int n, int taps);

// The threads a pass may share its vectors out to: the active pool of the
// calling thread (thread_pool.h), with the scratch of each of its first
// `count` workers (scratch[0] the calling thread's, as passed to the pass).
// A pass with too few vectors for its threads shares out ranges of output
// positions of every vector instead. Set for the length of a scope; passes
// inside a chunk of the pool, or without a scope, run on their thread alone.
struct PassWorkers {
    const PassScratch* scratch;
    int count;
};

// The workers of the innermost PassWorkersScope of this thread, or null.
const PassWorkers* activePassWorkers();

class PassWorkersScope {
public:
    explicit PassWorkersScope(const PassWorkers* workers);
    ~PassWorkersScope();
    PassWorkersScope(const PassWorkersScope&) = delete;
    PassWorkersScope& operator=(const PassWorkersScope&) = delete;

private:
    const PassWorkers* previous_;
};

// Analysis pair at the given dilation along dim: from in into lo and hi, all
// three of the same extents; none may overlap another.
void analysisPass(const Region& in, const Region& lo, const Region& hi, int dim, const FilterPair& filters,
                  int dilation, const PassScratch& scratch);

// Synthesis pair along dim: from lo and hi into out.
void synthesisPass(const Region& lo, const Region& hi, const Region& out, int dim, const FilterPair& filters,
                   int dilation, const PassScratch& scratch);

// The passes for the outputs at the positions of range alone, on their
// thread: the inputs are read modulo range.n along dim, with the tap offsets
// of vectors of `length` entries (range.n itself, or the length of the
// vectors a buffer holds a stretch of, read where no tap wraps), and the
// outputs hold positions from range.origin on. Each output is the same, bit
// for bit, as in the whole pass.
void analysisPassPositions(const Region& in, const Region& lo, const Region& hi, int dim, const FilterPair& filters,
                           int dilation, int length, const PositionRange& range, const PassScratch& scratch);

void synthesisPassPositions(const Region& lo, const Region& hi, const Region& out, int dim, const FilterPair& filters,
                            int dilation, int length, const PositionRange& range, const PassScratch& scratch);

#endif
