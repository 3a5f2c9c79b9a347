/*
 * Makes test data from a seed and compares results, either by bits or by relative error. Each
 * signal starts its own generator, so it depends only on its arguments and not on which signals
 * were made before. Both kinds of noise draw from the same unit-interval helper, not from the
 * standard library's distributions, whose output may differ between implementations.
 */
#include "test_signals.h"

#include <cmath>
#include <cstring>
#include <random>

namespace {
double unitInterval(std::mt19937_64& generator) {
    // Keeps the top 53 bits and scales them by 2^-53, which is exact; the largest result is 1 -
    // 2^-53, so 1 itself never occurs.
    return static_cast<double>(generator() >> 11) * (1.0 / 9007199254740992.0);
}
}  // namespace

std::vector<double> uniformSignal(size_t count, std::uint64_t seed) {
    std::mt19937_64 generator(seed);
    std::vector<double> values(count);
    for (double& v : values) v = 2.0 * unitInterval(generator) - 1.0;
    return values;
}

std::vector<double> uniformSignal(size_t count, std::uint64_t seed, double scale) {
    std::vector<double> values = uniformSignal(count, seed);
    for (double& v : values) v *= scale;
    return values;
}

std::vector<double> gaussianNoise(size_t count, std::uint64_t seed) {
    std::mt19937_64 generator(seed);
    std::vector<double> values(count);
    const double twoPi = 6.283185307179586;
    // Each pair of draws gives two values; for an odd count the last sine is dropped.
    for (size_t i = 0; i < count; i += 2) {
        const double u = 1.0 - unitInterval(generator);  // in (0, 1]
        const double v = unitInterval(generator);
        const double radius = std::sqrt(-2.0 * std::log(u));
        values[i] = radius * std::cos(twoPi * v);
        if (i + 1 < count) values[i + 1] = radius * std::sin(twoPi * v);
    }
    return values;
}

std::vector<double> defaultQmf() { return {.482962913145, .836516303738, .224143868042, -.129409522551}; }

std::vector<double> haarQmf() {
    const double h = 1.0 / std::sqrt(2.0);
    return {h, h};
}

// Agrees with defaultQmf only to about twelve decimals, for example (1 + 1.7320508) / 5.6568542 =
// 0.4829629, so results from the two filters differ in their bits.
std::vector<double> db2Qmf() {
    const double s3 = std::sqrt(3.0);
    const double d = 4.0 * std::sqrt(2.0);
    return {(1.0 + s3) / d, (3.0 + s3) / d, (3.0 - s3) / d, (1.0 - s3) / d};
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::uint64_t bitsOf(double value) {
    std::uint64_t out;
    std::memcpy(&out, &value, sizeof out);
    return out;
}

double relativeMaxError(const std::vector<double>& a, const std::vector<double>& b) {
    double error = 0.0;
    double scale = 0.0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        // Written so that a NaN (an entry never written) makes the error NaN.
        const double difference = std::fabs(a[i] - b[i]);
        if (!(difference <= error)) error = difference;
        scale = std::fmax(scale, std::fabs(b[i]));
    }
    // For a = {1, 2.5} and b = {1, 2} this is 0.5 / 2 = 0.25. If b is all zeros, the division
    // gives NaN for an equal a.
    return a.size() == b.size() ? error / scale : INFINITY;
}
