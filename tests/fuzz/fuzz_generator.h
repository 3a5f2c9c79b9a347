// Random entry calls for the fuzz driver: a sound call of one of the three
// entries (consistent sizes, small extents, few iterations), then random
// damage to its arguments, option structure and argument count.
#ifndef VANTEL_TESTS_FUZZ_GENERATOR_H
#define VANTEL_TESTS_FUZZ_GENERATOR_H

#include <string>
#include <vector>

#include "support/test_host.h"

enum class FuzzEntry { Transform, Thresholding, Inversion };

struct FuzzCall {
    FuzzEntry entry = FuzzEntry::Transform;
    std::vector<const HostArray*> inputs;
    int failAllocation = 0;  // 0: none; k: the k-th allocation of the call fails
};

// Call number index of the run with the given seed; the arrays belong to host.
FuzzCall generateCall(TestHost& host, unsigned long long seed, long long index);

// The call in words: entry, argument count and every argument.
std::string describeCall(const FuzzCall& call);

#endif
