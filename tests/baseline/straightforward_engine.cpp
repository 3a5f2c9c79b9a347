#include "straightforward_engine.h"

namespace {

typedef NdimDataOperations Ops;

int evaluationDimension(const NdimData& target) {
    if (target.numDims <= 0 || target.numel <= 0) return -1;
    int e = 0;
    const int dims = target.numDims < NdimData::MAX_DIMS ? target.numDims : NdimData::MAX_DIMS;
    for (int k = 1; k < dims; ++k) {
        if (target.sizes[k] > target.sizes[e]) e = k;
    }
    return target.sizes[e] > 0 ? e : -1;
}

void termVectors(const Ops& ops, int dim, int index, const double* starts[Ops::MAX_TERMS],
                 int steps[Ops::MAX_TERMS]) {
    for (int j = 0; j < ops.numTerms; ++j) {
        const vectorData<double> vector = ops.operands[j]->getVector(dim, index);
        starts[j] = vector.data;
        steps[j] = vector.step;
    }
}

double valueAt(const Ops& ops, int i, const double* const starts[Ops::MAX_TERMS], const int steps[Ops::MAX_TERMS]) {
    double v = 0.0;
    for (int j = 0; j < ops.numTerms; ++j) v = v + ops.coefficients[j] * starts[j][i * steps[j]];
    return v;
}

// Every element of the target, vector by vector; store(v, out, bound).
template <typename Store>
NdimData& evaluate(const Ops& ops, NdimData& target, const NdimData* thresholds, Store store) {
    const int e = evaluationDimension(target);
    if (e < 0) return target;
    const int length = target.sizes[e];
    const int numVectors = target.numel / length;
    const double* starts[Ops::MAX_TERMS];
    int steps[Ops::MAX_TERMS];
    for (int q = 0; q < numVectors; ++q) {
        const vectorData<double> out = target.getVector(e, q);
        const vectorData<double> bounds =
            thresholds != nullptr ? thresholds->getVector(e, q) : vectorData<double>::borrow(0, nullptr, 0);
        termVectors(ops, e, q, starts, steps);
        for (int i = 0; i < length; ++i) {
            const double v = valueAt(ops, i, starts, steps);
            out[i] = store(v, thresholds != nullptr ? bounds[i] : 0.0);
        }
    }
    return target;
}

}  // namespace

NdimData& straightforwardComputeTo(const Ops& ops, NdimData& target) {
    return evaluate(ops, target, nullptr, [](double v, double) { return v; });
}

NdimData& straightforwardPositivePartTo(const Ops& ops, NdimData& target) {
    return evaluate(ops, target, nullptr, [](double v, double) { return v > 0 ? v : 0.0; });
}

NdimData& straightforwardNegativePartTo(const Ops& ops, NdimData& target) {
    return evaluate(ops, target, nullptr, [](double v, double) { return v < 0 ? v : 0.0; });
}

NdimData& straightforwardLinfProjectTo(const Ops& ops, NdimData& target, const NdimData& thresholds,
                                       const double& scale) {
    return evaluate(ops, target, &thresholds, [scale](double v, double t) {
        const double l = t * scale;
        const double m = l < v ? l : v;
        return -l > m ? -l : m;
    });
}
