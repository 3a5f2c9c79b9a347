// One scale of the two-dimensional transform with both of its passes taken
// stripe by stripe along d1. For a stripe of output positions along d1, the
// pass along d0 fills a small buffer with the stripe's columns (and, forward,
// the columns its taps reach beyond it), and the pass along d1 forms the
// stripe's outputs from that buffer while it is still in the caches. The
// scale's intermediate array (twice the slice) is then never written or read
// whole, which cuts the memory a scale moves by close to half. Every output
// is formed from the same terms in the same order as by the two whole
// passes: columns along d0 are independent, and a stripe's pass along d1
// reads its inputs where the whole pass reads them.
#ifndef VANTEL_FAST_TRANSFORM_STRIPE_PASSES_H
#define VANTEL_FAST_TRANSFORM_STRIPE_PASSES_H

#include <cstddef>

#include "filter_passes.h"

// The scales 1 .. stripeScales(...) of an n0 x n1 slice (of L) that are
// taken by stripes, with `capacity` doubles of stripe buffer and taps-long
// filters: a prefix of the scales, since the taps reach farther at coarser
// scales. 0 when none.
int stripeScales(int n0, int n1, int taps, int L, std::size_t capacity);

// Forward: from source (n0 x n1) into lo and hi (2 n0 x n1 each, along d0
// the low then the high outputs of the pass along d0), as
// analysisPass(source, along d0) then analysisPass(along d1) do.
void analysisScaleByStripes(const Region& source, const Region& lo, const Region& hi, int d0, int d1,
                            const FilterPair& filters, int dilation, const PassScratch& scratch);

// The same with stripes of positions along d0 (rows), for wavelet buffers
// laid out along d1: forward, the pass along d0 forms a stripe's rows of
// both halves, then the pass along d1 takes those rows whole; backward, the
// passes along d1 form the rows a stripe's outputs along d0 reach. The
// scales taken are stripeScales(n1, n0, ...).
void analysisScaleByRowStripes(const Region& source, const Region& lo, const Region& hi, int d0, int d1,
                               const FilterPair& filters, int dilation, const PassScratch& scratch);

void synthesisScaleByRowStripes(const Region& lowLow, const Region& lowHigh, const Region& highLow,
                                const Region& highHigh, const Region& out, int d0, int d1, const FilterPair& filters,
                                int dilation, const PassScratch& scratch);

// Backward: from the inputs of the two passes along d1 (low: lowLow and
// lowHigh; high: highLow and highHigh, n0 x n1 each, their lanes along d0 at
// step 1) into out (n0 x n1), which overlaps none of them.
void synthesisScaleByStripes(const Region& lowLow, const Region& lowHigh, const Region& highLow,
                             const Region& highHigh, const Region& out, int d0, int d1, const FilterPair& filters,
                             int dilation, const PassScratch& scratch);

#endif
