/*
 * For each sample, forms one weighted sum over all sources per lane and derives the new s, and on
 * request r, from it. The sums cover all MIXING_LANES lanes, while the writes stop at `lanes`, so
 * padding lanes never reach the targets.
 */
#include "source_mixing.h"

#include "../core/ordered_nan.h"

void mixSourceBlock(const SourceMixing& mixing, int samples, int lanes, const MixingTargets& targets,
                    double onePlusTheta, double minusTheta) {
    const double* c = mixing.coefficients;
    for (int p = 0; p < samples; ++p) {
        const double* b = mixing.proxInput + p * mixing.sampleStep;
        double sum[MIXING_LANES];
        // Source 0 is read without a test, so there must be at least one.
        const double b0 = b[mixing.sourceOffsets[0]];
        for (int l = 0; l < MIXING_LANES; ++l) sum[l] = orderedSum(0.0, orderedProduct(c[l], b0));
        if (mixing.sources > 1) {
            const double b1 = b[mixing.sourceOffsets[1]];
            for (int l = 0; l < MIXING_LANES; ++l) sum[l] = orderedSum(sum[l], orderedProduct(c[MIXING_LANES + l], b1));
        }
        for (int k = 2; k < mixing.sources; ++k) {
            const double bk = b[mixing.sourceOffsets[k]];
            const double* ck = c + k * MIXING_LANES;
            for (int l = 0; l < MIXING_LANES; ++l) sum[l] = orderedSum(orderedSum(0.0, orderedProduct(1.0, sum[l])), orderedProduct(ck[l], bk));
        }
        double* s = targets.s + p * targets.sSample;
        double* r = targets.r + p * targets.rSample;
        for (int l = 0; l < lanes; ++l) {
            double& rl = r[l * targets.rLane];
            // This needs the old r, so it must come before the update below: sum 4, old r 2 and
            // theta 0.5 give 1.5 * 4 - 0.5 * 2 = 5.
            double v = orderedSum(orderedSum(0.0, orderedProduct(onePlusTheta, sum[l])), orderedProduct(minusTheta, rl));
            if (targets.positivePart) v = v > 0 ? v : 0.0;
            s[l * targets.sLane] = v;
            if (targets.updatePrimal) rl = orderedSum(0.0, orderedProduct(1.0, sum[l]));
        }
    }
}
