#include "allocation.h"

#include <cstdio>
#include <cstdlib>

#include "console.h"

namespace {

long long made = 0;
long long failing = 0;  // the value of made at which a call fails; 0: none

void reportFailure(long long count, size_t elementSize) {
    if (count > 2147483647LL) {
        // Counts are capped beyond the int range (extentProduct): say no more.
        consolePrintf("ERROR: out of memory: more than %i elements could not be allocated.\n", 2147483647);
        return;
    }
    // %i holds no byte count: it is formatted here and printed as text.
    char bytes[32];
    std::snprintf(bytes, sizeof bytes, "%llu",
                  static_cast<unsigned long long>(count > 0 ? count : 0) * static_cast<unsigned long long>(elementSize));
    consolePrintf("ERROR: out of memory: %s bytes could not be allocated.\n", bytes);
}

}  // namespace

void* allocateElements(long long count, size_t elementSize) {
    ++made;
    const bool forced = made == failing;
    if (forced) failing = 0;
    void* buffer = nullptr;
    if (!forced && count > 0 && count <= 2147483647LL)
        buffer = std::malloc(static_cast<size_t>(count) * elementSize);
    if (buffer == nullptr) reportFailure(count, elementSize);
    return buffer;
}

void releaseElements(void* buffer) { std::free(buffer); }

void failAllocationAfter(int n) { failing = n > 0 ? made + n : 0; }

long long allocationsMade() { return made; }
