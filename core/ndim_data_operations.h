// Linear combinations of n-dimensional views, evaluated element by element in
// one pass into a target without any intermediate array. Forming a
// combination (c*X, -A, A + B, A - B, add) only records (coefficient,
// operand) terms; an evaluator then walks the target once. Operands are
// neither owned nor copied: they must outlive the evaluation. The target may
// be one of the operands (the same view): every operand element is read
// before the target element at that position is written.
#ifndef VANTEL_CORE_NDIM_DATA_OPERATIONS_H
#define VANTEL_CORE_NDIM_DATA_OPERATIONS_H

#include "ndim_data.h"
#include "ordered_nan.h"

class NdimDataOperations {
public:
    static const int MAX_TERMS = 8;

    int numTerms;
    double coefficients[MAX_TERMS];
    const NdimData* operands[MAX_TERMS];

    // No term: every evaluation sums nothing, so the value is 0.0.
    NdimDataOperations();

    // Copies numTerms and the terms in use; free entries stay free.
    NdimDataOperations(const NdimDataOperations& other);
    NdimDataOperations& operator=(const NdimDataOperations& other);

    // Appends one term in place; with all 8 entries taken, reports and
    // appends nothing.
    void add(const double& coefficient, const NdimData& operand);

    // The same operands with every coefficient negated.
    NdimDataOperations operator-() const;

    // Evaluators. Target, operands and thresholds must have the same sizes
    // (steps may differ); nothing checks it. Each writes every element of the
    // target and returns it. A target without elements is left untouched.
    NdimData& computeTo(NdimData& target) const;
    NdimData& positivePartTo(NdimData& target) const;
    NdimData& negativePartTo(NdimData& target) const;
    // Clips to [-t*scale, t*scale], the upper bound first.
    NdimData& LinfProjectTo(NdimData& target, const NdimData& thresholds, const double& scale) const;

private:
    // The evaluators' common walk; store is a CombinationStore value.
    NdimData& evaluateAlongVectors(NdimData& target, const NdimData* thresholds, double scale, int store) const;

    // Start and step of every term's vector along dim at the given index.
    void termVectors(const int& dim, const int& index, const double* starts[MAX_TERMS],
                     int steps[MAX_TERMS]) const;

    // 0.0 plus coefficient times element i of each term's vector, in term
    // order.
    double valueAt(const int& i, const double* const starts[MAX_TERMS], const int steps[MAX_TERMS]) const {
        double v = 0.0;
        for (int j = 0; j < numTerms; ++j) v = orderedSum(v, orderedProduct(coefficients[j], starts[j][i * steps[j]]));
        return v;
    }
};

// The one-term combination coefficient * operand.
NdimDataOperations operator*(const double& coefficient, const NdimData& operand);

// A's terms followed by B's. Beyond 7 terms in all it reports and yields A.
NdimDataOperations operator+(const NdimDataOperations& a, const NdimDataOperations& b);

// The join of A with the negation of B.
NdimDataOperations operator-(const NdimDataOperations& a, const NdimDataOperations& b);

#endif
