#include "gauss_inversion.h"

#include <cmath>

#include "interruption.h"

int gaussInversion(NdimData* A, NdimData* source) {
    const int n = A->sizes[0];
    double* const a = A->data;
    // order[i]: the input row now at position i. column: the pivot column
    // as it was before the elimination step overwrote it. Both are made
    // first, so that A is left as it was when they cannot be.
    vectorData<int> order(n > 0 ? n : 0, nullptr, 1);
    // Not asked for once the first could not be had: one message.
    vectorData<double> column(n > 0 && !order.allocationFailed() ? n : 0, nullptr, 1);
    if (order.allocationFailed() || column.allocationFailed()) return 1;
    if (source != nullptr) {
        for (int k = 0; k < source->numel; ++k) a[k] = source->data[k];
    }
    if (n <= 0) return 0;
    for (int i = 0; i < n; ++i) order[i] = i;

    for (int j = 0; j < n; ++j) {
        // A large matrix takes long: asked once per elimination step.
        if (interruptRequested()) return 2;
        // Strictly larger magnitude only: ties keep the upper row.
        int pivotRow = j;
        double pivot = a[j + j * n];
        for (int k = j + 1; k < n; ++k) {
            if (std::fabs(a[k + j * n]) > std::fabs(pivot)) {
                pivotRow = k;
                pivot = a[k + j * n];
            }
        }
        if (pivotRow != j) {
            const int row = order[pivotRow];
            order[pivotRow] = order[j];
            order[j] = row;
            for (int c = 0; c < n; ++c) {
                const double value = a[pivotRow + c * n];
                a[pivotRow + c * n] = a[j + c * n];
                a[j + c * n] = value;
            }
        }
        const double d = 1.0 / pivot;
        for (int r = 0; r < n; ++r) column[r] = a[r + j * n];
        for (int c = 0; c < n; ++c) {
            const double f = d * a[j + c * n];
            for (int r = 0; r < n; ++r) a[r + c * n] = a[r + c * n] - f * column[r];
            a[j + c * n] = f;
        }
        for (int r = 0; r < n; ++r) a[r + j * n] = (-column[r]) * d;
        a[j + j * n] = d;
    }

    // Column c of the eliminated matrix is column order[c] of the inverse.
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) column[order[c]] = a[r + c * n];
        for (int c = 0; c < n; ++c) a[r + c * n] = column[c];
    }
    return 0;
}
