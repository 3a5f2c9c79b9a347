#include <gtest/gtest.h>

#include "solvers/solver_constants.h"

namespace {

// The 32-bit x86 build takes its own step and weight, every other build the
// 64-bit pair, unless the build forces one of them.
bool expectThirtyTwoBitPair() {
#if defined(VANTEL_SOLVER_CONSTANTS_32)
    return true;
#elif defined(VANTEL_SOLVER_CONSTANTS_64)
    return false;
#elif defined(__i386__) || defined(_M_IX86)
    return sizeof(void*) == 4;
#else
    return false;
#endif
}

TEST(SolverConstants, MatchTheTargetOrTheForcedSetting) {
    if (expectThirtyTwoBitPair()) {
        EXPECT_EQ(solverConstants::tau, 0.675);
        EXPECT_EQ(solverConstants::theta, 1.0);
        EXPECT_EQ(solverConstants::bits, 32);
    } else {
        EXPECT_EQ(solverConstants::tau, 0.975);
        EXPECT_EQ(solverConstants::theta, 0.5);
        EXPECT_EQ(solverConstants::bits, 64);
    }
}

TEST(SolverConstants, DerivedCoefficientsAreTheNearestDoubles) {
    // 1 + tau is formed as a double sum; it must be the double nearest the
    // decimal value the method is described with.
    const double onePlusTau = 1.0 + solverConstants::tau;
    const double onePlusTheta = 1.0 + solverConstants::theta;
    if (solverConstants::bits == 32) {
        EXPECT_EQ(onePlusTau, 1.675);
        EXPECT_EQ(onePlusTheta, 2.0);
    } else {
        EXPECT_EQ(onePlusTau, 1.975);
        EXPECT_EQ(onePlusTheta, 1.5);
    }
    EXPECT_EQ(-solverConstants::theta, 1.0 - onePlusTheta);
}

}  // namespace
