// Where a strided view lies in memory, for fast paths that visit elements in
// an order of their own: such an order gives the results of the plain order
// only when no written element is also reached through another layout, so
// the fast paths step aside for overlapping or self-overlapping views.
#ifndef VANTEL_CORE_MEMORY_RANGES_H
#define VANTEL_CORE_MEMORY_RANGES_H

#include <cstdint>

// The lowest and the highest element address a view of four extents can
// reach (extents of at least 1).
struct MemoryRange {
    std::uintptr_t first;
    std::uintptr_t last;
};

MemoryRange memoryRange(const double* data, const int sizes[4], const int steps[4]);

bool rangesOverlap(const MemoryRange& a, const MemoryRange& b);

// True when no two index tuples of the view reach the same element.
bool distinctElements(const int sizes[4], const int steps[4]);

// Same first element and the same step along every dimension of more than
// one element: the same elements in the same positions.
bool sameLayout(const double* a, const int aSteps[4], const double* b, const int bSteps[4], const int sizes[4]);

#endif
