// Deterministic test inputs (portable: built on mt19937_64, whose output the
// standard fixes) and the filters the tests run with.
#ifndef VANTEL_TESTS_TEST_SIGNALS_H
#define VANTEL_TESTS_TEST_SIGNALS_H

#include <cstddef>
#include <cstdint>
#include <vector>

// Uniform values in [-1, 1).
std::vector<double> uniformSignal(std::size_t count, std::uint64_t seed);
// Uniform values in [-scale, scale).
std::vector<double> uniformSignal(std::size_t count, std::uint64_t seed, double scale);

// Standard normal values (Box-Muller).
std::vector<double> gaussianNoise(std::size_t count, std::uint64_t seed);

// The default Daubechies-4 filter with its twelve-decimal coefficients.
std::vector<double> defaultQmf();
// {1/sqrt2, 1/sqrt2}.
std::vector<double> haarQmf();
// The closed-form Daubechies-4 filter (1+-sqrt3, 3+-sqrt3)/(4 sqrt2).
std::vector<double> db2Qmf();

// Same bits (tells -0.0 from 0.0 and compares NaNs).
bool sameBits(double a, double b);

// The bit pattern of a double, for messages that show which bits differ.
std::uint64_t bitsOf(double value);

// Largest |a[i] - b[i]| over the largest |b[i]|; NaN when a difference is
// NaN, infinite when the sizes differ.
double relativeMaxError(const std::vector<double>& a, const std::vector<double>& b);

#endif
