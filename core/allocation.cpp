#include "allocation.h"

#include <cstdio>
#include <cstdlib>

#include "console.h"

namespace {

long long made = 0;
long long failing = 0;  // the value of made at which a call fails; 0: none

void reportFailure(long long count, size_t elementSize) {
    // %i holds no byte count: it is formatted here and printed as text.
    const unsigned long long n = count > 0 ? static_cast<unsigned long long>(count) : 0;
    const unsigned long long size = elementSize;
    char bytes[32];
    if (size != 0 && n > ~0ULL / size) {
        std::snprintf(bytes, sizeof bytes, "more than %llu", ~0ULL);
    } else {
        std::snprintf(bytes, sizeof bytes, "%llu", n * size);
    }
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
