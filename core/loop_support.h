// What the element loops of every room share: the type of an offset between
// elements (steps times positions, beyond the int range of a step), and the
// hint that a loop's iterations do not depend on one another, for loops
// that read and write every element at its own position only.
#ifndef VANTEL_CORE_LOOP_SUPPORT_H
#define VANTEL_CORE_LOOP_SUPPORT_H

#include <cstddef>

typedef std::ptrdiff_t Offset;

#if defined(__clang__)
#define VANTEL_INDEPENDENT_ITERATIONS _Pragma("clang loop vectorize(assume_safety)")
#elif defined(__GNUC__)
#define VANTEL_INDEPENDENT_ITERATIONS _Pragma("GCC ivdep")
#else
#define VANTEL_INDEPENDENT_ITERATIONS
#endif

#endif
