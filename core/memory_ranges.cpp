/*
 * Works from extents, steps and the start address alone, reading no element, to tell whether a
 * walk in another order could meet an element twice.
 */
#include "memory_ranges.h"

MemoryRange memoryRange(const double* data, const int sizes[4], const int steps[4]) {
    long long low = 0;
    long long high = 0;
    for (int k = 0; k < 4; ++k) {
        // Index 0 is always reachable, so each dimension widens one side only: extent 4 with step
        // -2 moves low by -6 and leaves high alone.
        const long long reach = static_cast<long long>(sizes[k] - 1) * steps[k];
        if (reach < 0) low += reach;
        else high += reach;
    }
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(data);
    MemoryRange r;
    r.first = base - static_cast<std::uintptr_t>(-low) * sizeof(double);
    r.last = base + static_cast<std::uintptr_t>(high) * sizeof(double);
    return r;
}

// Both ends are element addresses, hence the inclusive tests. Interleaved views that share no
// element still count as overlapping.
bool rangesOverlap(const MemoryRange& a, const MemoryRange& b) { return a.first <= b.last && b.first <= a.last; }

bool distinctElements(const int sizes[4], const int steps[4]) {
    // Dimensions of more than one element by increasing |step|: each step
    // must clear the whole reach of the smaller ones.
    bool used[4] = {false, false, false, false};
    long long reach = 0;
    for (int r = 0; r < 4; ++r) {
        int next = -1;
        long long nextStep = 0;
        for (int k = 0; k < 4; ++k) {
            if (used[k] || sizes[k] < 2) continue;
            const long long step = steps[k] < 0 ? -static_cast<long long>(steps[k]) : steps[k];
            if (next < 0 || step < nextStep) {
                next = k;
                nextStep = step;
            }
        }
        if (next < 0) break;
        used[next] = true;
        // Step 0 over several elements fails here at once. False can also mean unproven: extents 3
        // and 2 with steps 2 and 3 reach six different elements, yet 3 does not clear the reach 4.
        if (nextStep <= reach) return false;
        reach += nextStep * (sizes[next] - 1);
    }
    return true;
}

bool sameLayout(const double* a, const int aSteps[4], const double* b, const int bSteps[4], const int sizes[4]) {
    if (a != b) return false;
    for (int k = 0; k < 4; ++k) {
        if (sizes[k] > 1 && aSteps[k] != bSteps[k]) return false;
    }
    return true;
}
