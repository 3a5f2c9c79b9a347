/*
 * Keeps a sum as a list of coefficients and operand addresses, and turns it into numbers only when
 * an evaluator is called. The operators and add build or extend such lists without touching an
 * element. The four evaluators differ only in the store mode and the bounds they pass to
 * evaluateAlongVectors. That method first offers the work to evaluateCombination and, if it is
 * declined, walks the target itself, pairing each target vector with the vectors of the same index
 * in the operands.
 */
#include "ndim_data_operations.h"

#include "combination_loops.h"
#include "console.h"

namespace {

const char* const kTooManyTerms = "ERROR: too many operations in NdimDataOperations.\n";

// The dimension of largest extent, the lowest one on ties; -1 when the
// target holds no element to write.
int evaluationDimension(const NdimData& target) {
    if (target.numDims <= 0 || target.numel <= 0) return -1;
    // The longest dimension gives the fewest vectors to set up: extents 3, 100, 2 choose dimension
    // 1, so 6 vectors of 100 elements.
    int e = 0;
    const int dims = target.numDims < NdimData::MAX_DIMS ? target.numDims : NdimData::MAX_DIMS;
    for (int k = 1; k < dims; ++k) {
        if (target.sizes[k] > target.sizes[e]) e = k;
    }
    return target.sizes[e] > 0 ? e : -1;
}

}  // namespace

NdimDataOperations::NdimDataOperations() : numTerms(0) {}

NdimDataOperations::NdimDataOperations(const NdimDataOperations& other) : numTerms(other.numTerms) {
    // Entries from numTerms on may never have been set, so they are not read.
    for (int j = 0; j < numTerms; ++j) {
        coefficients[j] = other.coefficients[j];
        operands[j] = other.operands[j];
    }
}

NdimDataOperations& NdimDataOperations::operator=(const NdimDataOperations& other) {
    numTerms = other.numTerms;
    // Assigning a list to itself just rewrites its own entries. Terms left over from a longer old
    // list lie beyond numTerms and are ignored.
    for (int j = 0; j < numTerms; ++j) {
        coefficients[j] = other.coefficients[j];
        operands[j] = other.operands[j];
    }
    return *this;
}

void NdimDataOperations::add(const double& coefficient, const NdimData& operand) {
    if (numTerms > MAX_TERMS - 1) {
        consolePrintf(kTooManyTerms);
        return;
    }
    coefficients[numTerms] = coefficient;
    operands[numTerms] = &operand;
    ++numTerms;
}

NdimDataOperations NdimDataOperations::operator-() const {
    NdimDataOperations result(*this);
    for (int j = 0; j < result.numTerms; ++j) result.coefficients[j] = -result.coefficients[j];
    return result;
}

NdimDataOperations operator*(const double& coefficient, const NdimData& operand) {
    NdimDataOperations result;
    result.numTerms = 1;
    result.coefficients[0] = coefficient;
    result.operands[0] = &operand;
    return result;
}

NdimDataOperations operator+(const NdimDataOperations& a, const NdimDataOperations& b) {
    NdimDataOperations result(a);
    // The limit here is one term below what add accepts: 4 + 4 terms are refused and the first
    // four come back alone, with none of b's appended.
    if (a.numTerms + b.numTerms > NdimDataOperations::MAX_TERMS - 1) {
        consolePrintf(kTooManyTerms);
        return result;
    }
    // The terms go into a separate copy, so a and b may be the same list.
    for (int j = 0; j < b.numTerms; ++j) {
        result.coefficients[result.numTerms] = b.coefficients[j];
        result.operands[result.numTerms] = b.operands[j];
        ++result.numTerms;
    }
    return result;
}

// The negated list is a temporary, but its coefficients and operand addresses are copied into the
// result before it goes away.
NdimDataOperations operator-(const NdimDataOperations& a, const NdimDataOperations& b) { return a + (-b); }

void NdimDataOperations::termVectors(const int& dim, const int& index, const double* starts[MAX_TERMS],
                                     int steps[MAX_TERMS]) const {
    // The index is split by each operand's own extents, so it names the same positions as in the
    // target only while the extents agree. Just the first numTerms entries of both arrays are
    // filled.
    for (int j = 0; j < numTerms; ++j) {
        const vectorData<double> vector = operands[j]->getVector(dim, index);
        starts[j] = vector.data;
        steps[j] = vector.step;
    }
}

// Each evaluator: the element loops of combination_loops.h, which give every
// element the same value as the walk below; that walk remains for views
// whose extents differ from the target's, or that overlap.

// The plain walk: every vector q along the evaluation dimension, in
// increasing order, and every element i of it, in increasing order.
NdimData& NdimDataOperations::evaluateAlongVectors(NdimData& target, const NdimData* thresholds, double scale,
                                                   int store) const {
    if (evaluateCombination(numTerms, coefficients, operands, target, thresholds, scale,
                            static_cast<CombinationStore>(store))) {
        return target;
    }
    const int e = evaluationDimension(target);
    if (e < 0) return target;
    const int length = target.sizes[e];
    // Exact, since numel is the product of the extents, and length is positive once e is not
    // negative.
    const int numVectors = target.numel / length;
    const double* starts[MAX_TERMS];
    int steps[MAX_TERMS];
    for (int q = 0; q < numVectors; ++q) {
        const vectorData<double> out = target.getVector(e, q);
        termVectors(e, q, starts, steps);
        // Handled apart because the other store modes come with null thresholds.
        if (store == STORE_CLIPPED) {
            const vectorData<double> bounds = thresholds->getVector(e, q);
            for (int i = 0; i < length; ++i) {
                const double v = valueAt(i, starts, steps);
                const double l = bounds[i] * scale;
                // With bound 3, v = 5 gives m = 3 and stores 3, while v = -7 keeps m = -7 and
                // stores -3. A negative bound always stores -l, as the lower limit is applied
                // last. A NaN v passes through, and a NaN bound leaves v unclipped, because
                // comparisons with NaN are false.
                const double m = l < v ? l : v;
                out[i] = -l > m ? -l : m;
            }
            continue;
        }
        for (int i = 0; i < length; ++i) {
            const double v = valueAt(i, starts, steps);
            // A NaN fails both comparisons, so either part stores 0.0 for it, whereas STORE_VALUE
            // keeps it.
            out[i] = store == STORE_VALUE           ? v
                     : store == STORE_POSITIVE_PART ? (v > 0 ? v : 0.0)
                                                    : (v < 0 ? v : 0.0);
        }
    }
    return target;
}

NdimData& NdimDataOperations::computeTo(NdimData& target) const {
    return evaluateAlongVectors(target, nullptr, 1.0, STORE_VALUE);
}

NdimData& NdimDataOperations::positivePartTo(NdimData& target) const {
    return evaluateAlongVectors(target, nullptr, 1.0, STORE_POSITIVE_PART);
}

NdimData& NdimDataOperations::negativePartTo(NdimData& target) const {
    return evaluateAlongVectors(target, nullptr, 1.0, STORE_NEGATIVE_PART);
}

NdimData& NdimDataOperations::LinfProjectTo(NdimData& target, const NdimData& thresholds,
                                            const double& scale) const {
    // The scale multiplies each bound during the walk, so the thresholds view itself stays
    // unscaled.
    return evaluateAlongVectors(target, &thresholds, scale, STORE_CLIPPED);
}
