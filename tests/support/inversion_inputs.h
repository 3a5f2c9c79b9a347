// The four inputs of a vantelInversion call (S0, AtA, AtY, thresholds) made
// on the test host from their extents: a well-conditioned 10x10 AtA and
// uniform random data, so that a call with the default extents is sound.
#ifndef VANTEL_TESTS_INVERSION_INPUTS_H
#define VANTEL_TESTS_INVERSION_INPUTS_H

#include <vector>

#include "support/test_host.h"

struct InversionShapes {
    std::vector<long long> S0 = {10, 64};
    std::vector<long long> AtA = {10, 10};
    std::vector<long long> AtY = {10, 64};
    std::vector<long long> thresholds = {10, 256};
};

// S0, AtA, AtY and thresholds of the given extents, in this order; an AtA of
// 10x10 holds a well-conditioned A'A, one of other extents zeros.
std::vector<const HostArray*> inversionInputs(TestHost& host, const InversionShapes& shapes);

#endif
