// The scales of a one-dimensional transform of one long vector taken
// together, block by block of positions. For a block, every scale is formed
// from small buffers that hold the block and the positions the taps of the
// scales still to come reach beyond it (formed again by the neighbouring
// block), so the intermediate approximations never go to memory: x and wx
// are read or written once each, not once per scale. Every output is formed
// from the same terms in the same order as by the whole passes, and the
// approximations a block forms again have the same values.
#ifndef VANTEL_FAST_TRANSFORM_VECTOR_BLOCKS_H
#define VANTEL_FAST_TRANSFORM_VECTOR_BLOCKS_H

#include "fast_transforms.h"

// True when vectorScalesByBlocks serves a vector of n entries: long enough,
// the taps' reach at every scale short against n, and the scratch's
// extensions large enough for the buffers.
bool blocksServe(int n, int taps, int L, const PassScratch& scratch);

// As fastTransform1D for x of n entries along d and extent 1 elsewhere (wx
// (L+1)n along d), where blocksServe. The blocks are shared out among the
// active pass workers (filter_passes.h), whose scratch must serve as well.
void vectorScalesByBlocks(const Region& x, const Region& wx, int d, const TransformFilters& filters, int direction,
                          const PassScratch& scratch);

#endif
