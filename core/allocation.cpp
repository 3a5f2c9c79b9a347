#include "allocation.h"

#include <cstdint>
#include <cstdlib>

#include "console.h"
#include "page_advice.h"

namespace {

long long made = 0;
long long failing = 0;  // the value of made at which a call fails; 0: none
bool failingOnwards = false;  // every call from failing on fails
long long bytes = 0;
bool failingOptional = false;
thread_local int quietDepth = 0;

}  // namespace

void reportOutOfMemory(long long count, size_t elementSize) {
    if (count > 2147483647LL) {
        // Counts are capped beyond the int range (extentProduct): say no more.
        consolePrintf("ERROR: out of memory: more than %i elements could not be allocated.\n", 2147483647);
        return;
    }
    // %i holds no byte count: it is written out here and printed as text
    // (without %llu, which not every C runtime of the targets knows).
    unsigned long long value =
        static_cast<unsigned long long>(count > 0 ? count : 0) * static_cast<unsigned long long>(elementSize);
    char digits[32];
    char* start = digits + sizeof digits - 1;
    *start = '\0';
    do {
        *--start = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    consolePrintf("ERROR: out of memory: %s bytes could not be allocated.\n", start);
}

void* allocateElements(long long count, size_t elementSize) {
    const bool quiet = quietDepth > 0;
    bool forced = quiet && failingOptional;
    if (!quiet) {
        ++made;
        forced = failing != 0 && (made == failing || (failingOnwards && made > failing));
        if (forced && !failingOnwards) failing = 0;
    }
    // On a 32-bit target the byte count of an int count can exceed size_t.
    const bool representable = count > 0 && count <= 2147483647LL && elementSize > 0 &&
                               static_cast<unsigned long long>(count) <= SIZE_MAX / elementSize;
    void* buffer = nullptr;
    if (representable && !quiet) bytes += count * static_cast<long long>(elementSize);
    if (!forced && representable) buffer = allocatePages(static_cast<size_t>(count) * elementSize);
    if (buffer == nullptr && !quiet) reportOutOfMemory(count, elementSize);
    return buffer;
}

void releaseElements(void* buffer) { releasePages(buffer); }

void* allocateOptionalElements(size_t count, size_t elementSize) {
    const bool representable = count > 0 && elementSize > 0 && count <= SIZE_MAX / elementSize;
    if (failingOptional || !representable) return nullptr;
    return allocatePages(count * elementSize);
}

void failOptionalAllocations(bool fail) { failingOptional = fail; }

void OptionalDoubles::allocate(size_t count) {
    release();
    data_ = static_cast<double*>(allocateOptionalElements(count, sizeof(double)));
    count_ = count;
}

void OptionalDoubles::release() {
    releaseElements(data_);
    data_ = nullptr;
    count_ = 0;
}

void failAllocationAfter(int n) {
    failing = n > 0 ? made + n : 0;
    failingOnwards = false;
}

void failAllocationsFrom(int n) {
    failAllocationAfter(n);
    failingOnwards = n > 0;
}

long long allocationsMade() { return made; }

long long bytesRequested() { return bytes; }

QuietAllocations::QuietAllocations() { ++quietDepth; }

QuietAllocations::~QuietAllocations() { --quietDepth; }
