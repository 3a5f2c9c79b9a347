/*
 * Checks how refused memory is reported, counted and marked by the plain allocation calls, by
 * vectorData and by NdimData. A test arms a failure with failAllocationAfter(n), allocates, and
 * compares the captured console text. The armed failure and the allocation count outlive a single
 * test, so guards disarm the failure on the way out and counts are compared with a value read
 * beforehand.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/allocation.h"
#include "core/ndim_data.h"
#include "core/vector_data.h"
#include "support/console_capture.h"

namespace {

// Leaves no failure armed behind a test that fails half-way.
struct NoFailureAfterwards {
    ~NoFailureAfterwards() { failAllocationAfter(0); }
};

TEST(Allocation, TheChosenCallFailsOnceWithItsMessage) {
    NoFailureAfterwards guard;
    ConsoleCapture console;
    // With 2 armed, the first call passes, the second fails and the third passes again, because
    // the failure is used up once it has struck. The message gives bytes: 3 * 8 = 24.
    failAllocationAfter(2);
    void* first = allocateElements(3, sizeof(double));
    void* second = allocateElements(3, sizeof(double));
    void* third = allocateElements(3, sizeof(double));
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(console.take(), "ERROR: out of memory: 24 bytes could not be allocated.\n");
    releaseElements(first);
    releaseElements(second);
    releaseElements(third);
}

TEST(Allocation, ZeroDisarmsAndEveryCallIsCounted) {
    NoFailureAfterwards guard;
    ConsoleCapture console;
    failAllocationAfter(1);
    failAllocationAfter(0);
    // The count is a running total that other tests also raise, so only its growth is checked.
    const long long before = allocationsMade();
    void* block = allocateElements(1, sizeof(int));
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(allocationsMade(), before + 1);
    EXPECT_EQ(console.take(), "");
    releaseElements(block);
}

// Optional memory stands outside the count and the armed failure, and its
// absence is silent: a failure armed for the next call still hits the next
// required allocation.
TEST(Allocation, OptionalMemoryIsNeitherCountedNorReported) {
    NoFailureAfterwards guard;
    // The switch for optional memory stays on until it is turned off, unlike the armed failure, so
    // it gets a guard of its own.
    struct ResetOptional {
        ~ResetOptional() { failOptionalAllocations(false); }
    } reset;
    ConsoleCapture console;
    const long long before = allocationsMade();
    failAllocationAfter(1);
    OptionalDoubles held(16);
    EXPECT_NE(held.data(), nullptr);
    EXPECT_EQ(held.capacity(), 16u);
    failOptionalAllocations(true);
    OptionalDoubles refused(16);
    EXPECT_EQ(refused.data(), nullptr);
    EXPECT_EQ(refused.capacity(), 0u);
    EXPECT_EQ(allocateOptionalElements(4, sizeof(int)), nullptr);
    failOptionalAllocations(false);
    const OptionalDoubles none(0);
    EXPECT_EQ(none.capacity(), 0u);
    EXPECT_EQ(allocationsMade(), before);
    EXPECT_EQ(console.take(), "");
    // The failure armed before the optional requests strikes only here, which shows that none of
    // them used it up.
    EXPECT_EQ(allocateElements(1, sizeof(double)), nullptr);
    EXPECT_TRUE(console.take().find("ERROR: out of memory") == 0);
}

TEST(Allocation, CountsBeyondTheIntRangeAreRefusedWithTheirByteCount) {
    struct Case {
        long long count;
        size_t size;
        const char* message;
    };
    // The first count is one more than an int holds. The second is 2^62, whose byte count 2^65
    // would wrap to 0 in 64 bits, so the count itself has to be refused. A count of 0 is refused
    // too, but with the byte message.
    const Case cases[] = {
        {2147483648LL, 8, "ERROR: out of memory: more than 2147483647 elements could not be allocated.\n"},
        {4611686018427387904LL, 8,
         "ERROR: out of memory: more than 2147483647 elements could not be allocated.\n"},
        {0, 8, "ERROR: out of memory: 0 bytes could not be allocated.\n"},
    };
    for (const Case& c : cases) {
        ConsoleCapture console;
        EXPECT_EQ(allocateElements(c.count, c.size), nullptr) << c.count;
        EXPECT_EQ(console.take(), c.message) << c.count;
    }
}

TEST(Allocation, ByteCountsBeyondTheAddressSpaceAreRefused) {
    // 2^30 doubles: 8 GiB, which a 32-bit size_t would wrap round to 0.
    if (sizeof(size_t) > 4) GTEST_SKIP() << "a 64-bit size_t holds the byte count";
    // The count fits an int, so it is the byte count that has to be caught.
    ConsoleCapture console;
    EXPECT_EQ(allocateElements(1LL << 30, sizeof(double)), nullptr);
    EXPECT_EQ(console.take(), "ERROR: out of memory: 8589934592 bytes could not be allocated.\n");
}

TEST(Allocation, AFailedVectorIsMarkedAndReleasesNothing) {
    NoFailureAfterwards guard;
    ConsoleCapture console;
    failAllocationAfter(1);
    vectorData<double> failed(4, nullptr, 1);
    EXPECT_TRUE(failed.allocationFailed());
    EXPECT_EQ(failed.data, nullptr);
    // The armed failure was spent on the vector before, so this one is made, and the console holds
    // a single message at the end, for 4 * 8 = 32 bytes.
    vectorData<int> made(4, nullptr, 1);
    EXPECT_FALSE(made.allocationFailed());
    vectorData<int> empty(0, nullptr, 1);  // nothing to allocate: no failure
    EXPECT_FALSE(empty.allocationFailed());
    double values[2] = {1, 2};
    // A vector over the caller's own array allocates nothing, so it cannot fail.
    vectorData<double> borrowed(2, values, 1);
    EXPECT_FALSE(borrowed.allocationFailed());
    EXPECT_EQ(console.take(), "ERROR: out of memory: 32 bytes could not be allocated.\n");
}

TEST(Allocation, AFailedViewHasNoElementToVisit) {
    NoFailureAfterwards guard;
    ConsoleCapture console;
    const int sizes[2] = {3, 5};
    failAllocationAfter(1);
    NdimData failed(2, sizes, nullptr, nullptr);
    EXPECT_TRUE(failed.allocationFailed());
    EXPECT_EQ(failed.data, nullptr);
    // With numel at 0, a loop over the elements does not run and the null data is not read.
    EXPECT_EQ(failed.numel, 0);
    EXPECT_EQ(console.take(), "ERROR: out of memory: 120 bytes could not be allocated.\n");

    NdimData made(2, sizes, nullptr, nullptr);
    EXPECT_FALSE(made.allocationFailed());
    // An empty view also has nothing to visit, yet it is no failure: allocationFailed() tells the
    // two apart.
    const int emptySizes[2] = {3, 0};
    NdimData empty(2, emptySizes, nullptr, nullptr);
    EXPECT_FALSE(empty.allocationFailed());
    EXPECT_EQ(console.take(), "");
}

TEST(Allocation, AViewOfMoreElementsThanAnIntCountsIsRefused) {
    ConsoleCapture console;
    // 65536 * 65536 is 2^32, which would wrap to 0 in 32 bits and pass for an empty view. The
    // refused request still counts as one allocation.
    const int sizes[4] = {65536, 65536, 1, 1};
    const long long before = allocationsMade();
    NdimData tooLarge(4, sizes, nullptr, nullptr);
    EXPECT_TRUE(tooLarge.allocationFailed());
    EXPECT_EQ(tooLarge.numel, 0);
    EXPECT_EQ(allocationsMade(), before + 1);
    EXPECT_EQ(console.take(), "ERROR: out of memory: more than 2147483647 elements could not be allocated.\n");
}

}  // namespace
