/*
 * Builds the four arrays of an inversion call from the requested extents, with fixed seeds so that
 * repeated calls get the same data.
 */
#include "support/inversion_inputs.h"

#include "support/test_signals.h"

namespace {

// A well-conditioned n x n A'A.
std::vector<double> gram(int n) {
    std::vector<double> a(static_cast<size_t>(n * n), 0.1);
    // Index i * (n + 1) is the diagonal: i = 2, n = 10 sets element 22 to 1.2. Off-diagonals sum
    // to 0.9 per row, below each diagonal.
    for (int i = 0; i < n; ++i) a[static_cast<size_t>(i * (n + 1))] = 1.0 + 0.1 * i;
    return a;
}

}  // namespace

std::vector<const HostArray*> inversionInputs(TestHost& host, const InversionShapes& shapes) {
    auto count = [](const std::vector<long long>& d) { return static_cast<size_t>(countOf(d)); };
    return {host.doubles(shapes.S0, uniformSignal(count(shapes.S0), 3, 1.0)),
            host.doubles(shapes.AtA, shapes.AtA == std::vector<long long>{10, 10} ? gram(10) : std::vector<double>()),
            host.doubles(shapes.AtY, uniformSignal(count(shapes.AtY), 4, 1.0)),
            host.doubles(shapes.thresholds, uniformSignal(count(shapes.thresholds), 5, 0.1))};
}
