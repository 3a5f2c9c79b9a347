// Step and extrapolation weight of the inversion solver. The 32-bit x86
// build uses its own pair; every other build uses the 64-bit pair. A build
// setting (VANTEL_SOLVER_CONSTANTS_64 or _32) may force either set.
#ifndef VANTEL_SOLVERS_SOLVER_CONSTANTS_H
#define VANTEL_SOLVERS_SOLVER_CONSTANTS_H

#if defined(VANTEL_SOLVER_CONSTANTS_64) && defined(VANTEL_SOLVER_CONSTANTS_32)
#error "choose one set of solver constants"
#endif

#if defined(VANTEL_SOLVER_CONSTANTS_32) || \
    (!defined(VANTEL_SOLVER_CONSTANTS_64) && (defined(__i386__) || defined(_M_IX86)))
#define VANTEL_SOLVER_CONSTANTS_BITS 32
#else
#define VANTEL_SOLVER_CONSTANTS_BITS 64
#endif

namespace solverConstants {
#if VANTEL_SOLVER_CONSTANTS_BITS == 32
constexpr double tau = 0.675;
constexpr double theta = 1.0;
#else
constexpr double tau = 0.975;
constexpr double theta = 0.5;
#endif
constexpr int bits = VANTEL_SOLVER_CONSTANTS_BITS;
}  // namespace solverConstants

#endif
