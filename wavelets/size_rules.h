// The size rules of the transform object, as functions of sizes alone: which
// dimension lists, scale counts and extents it accepts, and how the extents
// of both domains and of the one-slice buffers follow from them. Each
// refusal prints its own message and returns its Vantel::SizingStatus value
// (SIZED when the rule is kept).
#ifndef VANTEL_WAVELETS_SIZE_RULES_H
#define VANTEL_WAVELETS_SIZE_RULES_H

#include "../core/ndim_data.h"
#include "../core/vector_data.h"

namespace sizeRules {

// Factor between the direct and the wavelet extent of the dimension at
// `position` of the list dims: L+1 for a single dimension, 2L for the first
// of several and 2 for every later one.
int scaleFactor(const vectorData<int>& dims, int L, int position);

// DIMENSION_OUT_OF_RANGE_OR_TWICE for a listed dimension outside 0 to 3 or
// listed twice.
int refuseDimensionList(const vectorData<int>& dims);

// Requests with no sound result (statuses NO_DIMENSION to EMPTY_DIMENSION),
// refused before anything divides by an extent or a scale factor.
int refuseUnsoundRequest(const vectorData<int>& dims, int L, const NdimData& data);

// SIZES_TOO_LARGE when the sizes of data (x when direction > 0, wx
// otherwise) lead to extents, element counts or buffers beyond the int range.
int refuseTooLarge(const vectorData<int>& dims, int L, const NdimData& data, int direction);

// The extent checks of both directions: SIZED, NOT_MULTIPLE_OF_SCALES,
// NOT_BACKWARD_CONSISTENT or DIRECT_NOT_MULTIPLE_OF_SCALES.
int checkConsistency(const vectorData<int>& dims, int L, const NdimData& data, int direction);

// The extents of the whole array in the direct and the wavelet domain, from
// data (x when direction > 0, wx otherwise); 1 beyond its dimensions.
void domainExtents(const vectorData<int>& dims, int L, const NdimData& data, int direction, int xSize[4],
                   int wxSize[4]);

// The extents of the work buffer, of one wavelet-domain and of one
// direct-domain slice, for the direct extents xSize.
void sliceBufferSizes(const vectorData<int>& dims, int L, const int xSize[4], int work[4], int wave[4],
                      int direct[4]);

}  // namespace sizeRules

#endif
