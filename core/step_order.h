// The four dimensions of a strided view in the order of increasing step: a
// sweep with order[0] innermost reads memory straight through.
#ifndef VANTEL_CORE_STEP_ORDER_H
#define VANTEL_CORE_STEP_ORDER_H

// Dimensions of equal step keep their own order.
inline void increasingStepOrder(const int* steps, int order[4]) {
    for (int k = 0; k < 4; ++k) order[k] = k;
    for (int a = 1; a < 4; ++a) {
        for (int b = a; b > 0 && steps[order[b]] < steps[order[b - 1]]; --b) {
            const int keep = order[b];
            order[b] = order[b - 1];
            order[b - 1] = keep;
        }
    }
}

#endif
