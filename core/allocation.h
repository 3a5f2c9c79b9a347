// The one place where the library asks for element buffers. Every owning
// view (vectorData, NdimData) allocates through allocateElements, so a failed
// allocation is noticed, reported once and handed back as a null buffer that
// the owner can test for (allocationFailed); nothing is ever written through
// it. Tests can make a chosen allocation fail to reach each of those paths.
#ifndef VANTEL_CORE_ALLOCATION_H
#define VANTEL_CORE_ALLOCATION_H

#include <cstddef>

// count elements of elementSize bytes, uninitialised; count must be above 0.
// Null, after the message "ERROR: out of memory: %s bytes could not be
// allocated.\n" when the memory is not there, or "ERROR: out of memory: more
// than 2147483647 elements could not be allocated.\n" when count exceeds the
// int range.
void* allocateElements(long long count, size_t elementSize);

// Releases a buffer of allocateElements (null is allowed).
void releaseElements(void* buffer);

// The message of a failed allocation of count elements of elementSize
// bytes, for memory that another allocator (the host's) could not give.
void reportOutOfMemory(long long count, size_t elementSize);

// Memory that only makes something faster, whose absence the caller serves
// in a plainer way with the same results: count elements, or null without a
// message when they are not there (count 0 included). These calls are
// neither counted by allocationsMade nor failed by failAllocationAfter.
void* allocateOptionalElements(size_t count, size_t elementSize);

// For tests: while set, every allocateOptionalElements fails.
void failOptionalAllocations(bool fail);

// An owned optional block of doubles: `count` of them, or none (capacity 0)
// when they could not be had or none were asked for. Freed with the holder.
class OptionalDoubles {
public:
    OptionalDoubles() = default;
    explicit OptionalDoubles(size_t count) { allocate(count); }
    ~OptionalDoubles() { release(); }
    OptionalDoubles(const OptionalDoubles&) = delete;
    OptionalDoubles& operator=(const OptionalDoubles&) = delete;

    // Frees what is held, then asks for count doubles.
    void allocate(size_t count);
    void release();
    double* data() const { return data_; }
    size_t capacity() const { return data_ != nullptr ? count_ : 0; }

private:
    double* data_ = nullptr;
    size_t count_ = 0;
};

// For tests: the n-th call of allocateElements from now on fails (n >= 1),
// as if the memory were not there; 0 lets every call succeed again.
void failAllocationAfter(int n);

// For tests: the n-th call of allocateElements from now on fails, and so
// does every later one, as when memory has run out (n >= 1); 0 lets every
// call succeed again.
void failAllocationsFrom(int n);

// For tests: the number of calls of allocateElements so far, and the bytes
// they asked for (counts beyond the int range count as none).
long long allocationsMade();
long long bytesRequested();

// While one lives on the calling thread, allocateElements neither reports a
// failure nor counts the call (failAllocationAfter does not see it): for
// memory whose absence is no failure, such as that of extra worker threads.
// failOptionalAllocations fails these as well.
class QuietAllocations {
public:
    QuietAllocations();
    ~QuietAllocations();
    QuietAllocations(const QuietAllocations&) = delete;
    QuietAllocations& operator=(const QuietAllocations&) = delete;
};

#endif
