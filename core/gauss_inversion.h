// In-place inverse of a small square matrix by Gauss-Jordan elimination with
// partial pivoting on rows, followed by the column reordering that undoes the
// row interchanges.
#ifndef VANTEL_CORE_GAUSS_INVERSION_H
#define VANTEL_CORE_GAUSS_INVERSION_H

#include "ndim_data.h"

// Replaces the n x n matrix held in A (n = A->sizes[0], element (r, c) at
// A->data[r + c*n] whatever A's steps) by its inverse. When source is not
// null, its first numel doubles are copied into A->data first, so that A
// receives the inverse of source. A singular matrix is not detected: the
// infinities and NaNs of a zero pivot spread silently through the result.
// Returns 0, or 1 when its two work vectors could not be allocated (reported
// on the console); A is then left untouched; or 2 when the user asked to
// stop (core/interruption.h), A then holding a partial elimination.
int gaussInversion(NdimData* A, NdimData* source);

#endif
