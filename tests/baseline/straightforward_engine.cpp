/*
 * Evaluates a linear combination of strided views into a target, one element at a time. Each
 * function at the end hands evaluate a small rule that turns the finished sum into the stored
 * value, and the projection also passes thresholds, which become the second argument of that rule.
 * An element's terms are all read before it is stored, so the target may itself be one of the
 * operands if both views have the same layout.
 */
#include "straightforward_engine.h"

#include <cstddef>

namespace {

typedef NdimDataOperations Ops;

// Widening the coordinate first keeps the product out of int. With steps {1, 3, 15, 15}, the
// coordinates {2, 1, 0, 0} give 2 + 3 = 5.
std::ptrdiff_t offsetOf(const NdimData& view, const int at[NdimData::MAX_DIMS]) {
    std::ptrdiff_t offset = 0;
    for (int k = 0; k < NdimData::MAX_DIMS; ++k) offset += static_cast<std::ptrdiff_t>(at[k]) * view.steps[k];
    return offset;
}

// The target's dimension of smallest step among those of more than one
// element (0 when there is none).
int innerDimension(const NdimData& target) {
    int inner = 0;
    bool found = false;
    for (int k = 0; k < NdimData::MAX_DIMS; ++k) {
        if (target.sizes[k] < 2) continue;
        // The strict comparison keeps the lower dimension when steps are equal.
        if (!found || target.steps[k] < target.steps[inner]) inner = k;
        found = true;
    }
    return inner;
}

// Every element of the target on its own, by its coordinates: 0.0 plus each
// term in order, then store(v, bound). Operands and thresholds are read at
// the target's coordinates. The inner loop runs along the target's smallest
// step; the other dimensions follow in column-major order.
template <typename Store>
NdimData& evaluate(const Ops& ops, NdimData& target, const NdimData* thresholds, Store store) {
    if (target.numDims <= 0 || target.numel <= 0) return target;
    const int d = innerDimension(target);
    int ends[NdimData::MAX_DIMS];
    // The inner dimension gets a single pass in the nest, so at[d] stays 0 and the pointers below
    // mark the start of a run. Sizes {1, 8, 1, 1} give d = 1 and one run of eight.
    for (int k = 0; k < NdimData::MAX_DIMS; ++k) ends[k] = k == d ? 1 : target.sizes[k];
    int at[NdimData::MAX_DIMS];
    for (at[3] = 0; at[3] < ends[3]; ++at[3]) {
        for (at[2] = 0; at[2] < ends[2]; ++at[2]) {
            for (at[1] = 0; at[1] < ends[1]; ++at[1]) {
                for (at[0] = 0; at[0] < ends[0]; ++at[0]) {
                    const double* terms[Ops::MAX_TERMS];
                    for (int j = 0; j < ops.numTerms; ++j) {
                        terms[j] = ops.operands[j]->data + offsetOf(*ops.operands[j], at);
                    }
                    const double* bounds =
                        thresholds != nullptr ? thresholds->data + offsetOf(*thresholds, at) : nullptr;
                    double* out = target.data + offsetOf(target, at);
                    for (int i = 0; i < target.sizes[d]; ++i) {
                        const std::ptrdiff_t along = i;
                        double v = 0.0;
                        for (int j = 0; j < ops.numTerms; ++j) {
                            // Each operand moves by its own step along d, so operands may differ
                            // in layout from the target.
                            v = v + ops.coefficients[j] * terms[j][along * ops.operands[j]->steps[d]];
                        }
                        const double bound = bounds != nullptr ? bounds[along * thresholds->steps[d]] : 0.0;
                        out[along * target.steps[d]] = store(v, bound);
                    }
                }
            }
        }
    }
    return target;
}

}  // namespace

NdimData& straightforwardComputeTo(const Ops& ops, NdimData& target) {
    return evaluate(ops, target, nullptr, [](double v, double) { return v; });
}

NdimData& straightforwardPositivePartTo(const Ops& ops, NdimData& target) {
    // A NaN sum fails the comparison and is stored as 0.0.
    return evaluate(ops, target, nullptr, [](double v, double) { return v > 0 ? v : 0.0; });
}

NdimData& straightforwardNegativePartTo(const Ops& ops, NdimData& target) {
    return evaluate(ops, target, nullptr, [](double v, double) { return v < 0 ? v : 0.0; });
}

NdimData& straightforwardLinfProjectTo(const Ops& ops, NdimData& target, const NdimData& thresholds,
                                       const double& scale) {
    return evaluate(ops, target, &thresholds, [scale](double v, double t) {
        // Clamps v to [-l, l]: with l = 2, a v of 5 becomes 2 and a v of -5 becomes -2.
        const double l = t * scale;
        const double m = l < v ? l : v;
        return -l > m ? -l : m;
    });
}
