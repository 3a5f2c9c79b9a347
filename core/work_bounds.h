// Bounds shared by the work memory of the transform and the solvers: the
// largest block of doubles any one work buffer beside the slice buffers may
// take, and the smaller of two ints.
#ifndef VANTEL_CORE_WORK_BOUNDS_H
#define VANTEL_CORE_WORK_BOUNDS_H

#include <cstddef>

// 2^20 doubles: 8 MB.
const std::size_t WORK_BLOCK_DOUBLES_MAXIMUM = std::size_t(1) << 20;

inline int minimum(int a, int b) { return a < b ? a : b; }

#endif
