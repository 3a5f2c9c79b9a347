// The two solvers step for step as the library runs them, built on the
// straightforward transform loops and evaluators (the baseline), and the
// bare sequence of slice transforms each solver calls, on the same views,
// with the library's transforms (what the solver time is compared with).
#ifndef VANTEL_BASELINE_STRAIGHTFORWARD_SOLVERS_H
#define VANTEL_BASELINE_STRAIGHTFORWARD_SOLVERS_H

#include "wavelets/vantel.h"

void straightforwardThresholding(Vantel& v, NdimData& x, NdimData& y, const NdimData& thresholds,
                                 int maxIterations);
void straightforwardInversion(Vantel& v, NdimData& S, const NdimData& AtA, const NdimData& AtY,
                              const NdimData& thresholds, int maxIterations, bool nonNegative);

void thresholdingTransformsOnly(Vantel& v, NdimData& x, NdimData& y, int maxIterations);
void inversionTransformsOnly(Vantel& v, NdimData& S, NdimData& dual, NdimData& scratch, int maxIterations);

#endif
