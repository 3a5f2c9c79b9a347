// The primal step of the inversion solver for several sources at once. For
// every sample and every source i of a block, the mixing sum over all
// sources k of c_i(k) * B_k is formed exactly as the combination passes
// form it one source at a time (0.0 + c(0) B_0 + c(1) B_1, then for every
// further k: (0.0 + 1.0 * sum) + c(k) B_k), followed by the updates of the
// extrapolated source s and, inside the iterations, of the primal iterate r.
// Reading the proximal arguments of all sources at one sample together
// replaces one pass over all of them per source.
#ifndef VANTEL_SOLVERS_SOURCE_MIXING_H
#define VANTEL_SOLVERS_SOURCE_MIXING_H

#include <cstddef>

// Sources whose samples are mixed together; at most MIXING_LANES per block.
const int MIXING_LANES = 8;

struct SourceMixing {
    const double* proxInput;
    const std::ptrdiff_t* sourceOffsets;  // element offset of B_k's first sample, k < sources
    std::ptrdiff_t sampleStep;            // between samples of one B_k
    int sources;
    // coefficients[k * MIXING_LANES + l]: c(k) of lane l; lanes beyond the
    // block hold 0.0.
    const double* coefficients;
};

// A block of `lanes` sources, `samples` samples each: lane l, sample p of s
// at s[l*sLane + p*sSample], of r likewise. With r updated (inside the
// iterations): s <- (1+theta) x - theta r and r <- 1.0 x; otherwise (the
// last step) only s, made non-negative when positivePart is set.
struct MixingTargets {
    double* s;
    std::ptrdiff_t sLane;
    std::ptrdiff_t sSample;
    double* r;
    std::ptrdiff_t rLane;
    std::ptrdiff_t rSample;
    bool updatePrimal;
    bool positivePart;
};

void mixSourceBlock(const SourceMixing& mixing, int samples, int lanes, const MixingTargets& targets,
                    double onePlusTheta, double minusTheta);

#endif
