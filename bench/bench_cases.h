// The benchmark cases. Each case registers its measurements (the library,
// the write-once baseline, the straightforward loops, and for the solvers
// the transforms they call) and the rows and comparisons of the ratio table.
#ifndef VANTEL_BENCH_BENCH_CASES_H
#define VANTEL_BENCH_BENCH_CASES_H

#include <memory>
#include <vector>

#include "ratio_report.h"
#include "wavelets/vantel.h"

void registerTransformCases(std::vector<RatioRow>& rows, std::vector<Comparison>& comparisons);
void registerSolverCases(std::vector<RatioRow>& rows, std::vector<Comparison>& comparisons);
void registerThreadCases(std::vector<ThreadRow>& rows);

// A transform object with the default filter (Daubechies-4, twelve
// decimals), noise normalised, for 0-based dims and L scales.
std::unique_ptr<Vantel> makeObject(const std::vector<int>& dims, int L);

// Deterministic values in [-1, 1).
void fillPattern(double* data, int count, unsigned seed);

#endif
