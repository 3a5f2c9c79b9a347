// The element loops behind the evaluators of NdimDataOperations. Every
// element gets the value 0.0 + c0*x0 + c1*x1 + ... (terms in order) and the
// evaluator's function of it, exactly as in the plain vector-by-vector walk;
// only the order in which elements are visited differs, which no result
// depends on (each element is read and written at its own position). The
// walk follows the target's memory order: views with one common layout that
// fills a block are taken as one flat vector, otherwise the target's
// smallest step is the inner loop; the inner loops have contiguous,
// common-step and general forms.
#ifndef VANTEL_CORE_COMBINATION_LOOPS_H
#define VANTEL_CORE_COMBINATION_LOOPS_H

#include "ndim_data.h"

enum CombinationStore { STORE_VALUE, STORE_POSITIVE_PART, STORE_NEGATIVE_PART, STORE_CLIPPED };

// Evaluates into every element of target; thresholds and scale serve
// STORE_CLIPPED only. Returns false, touching nothing, when an operand or the
// thresholds differ from the target in some extent, or when the target
// overlaps itself or another view other than as that very view (the caller
// then walks as the plain evaluators do); true otherwise, also for an empty
// target.
bool evaluateCombination(int numTerms, const double* coefficients, const NdimData* const* operands,
                         NdimData& target, const NdimData* thresholds, double scale, CombinationStore store);

#endif
