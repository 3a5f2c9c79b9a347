// Asks the processor to fetch a line ahead of its use, where a loop reads
// memory in a pattern the hardware prefetchers do not follow (rows a whole
// vector apart, columns of an array read across its layout). A hint only: no
// effect on values, and nothing where the compiler offers no such builtin.
#ifndef VANTEL_CORE_PREFETCH_H
#define VANTEL_CORE_PREFETCH_H

#if defined(__GNUC__) || defined(__clang__)
#define VANTEL_PREFETCH_READ(address) __builtin_prefetch(address, 0)
#define VANTEL_PREFETCH_WRITE(address) __builtin_prefetch(address, 1)
#else
#define VANTEL_PREFETCH_READ(address) ((void)0)
#define VANTEL_PREFETCH_WRITE(address) ((void)0)
#endif

#endif
