/*
 * Exercises vectorData's strided element access, its buffer ownership and the warnings it prints.
 * An object built on a given buffer borrows it, one built on null allocates its own, and
 * sub-vectors and assignment targets end up borrowing. Pointer comparisons show whether two
 * objects share memory. Captured console output is compared in full, so an expected empty string
 * means that no warning at all was printed.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/vector_data.h"
#include "support/console_capture.h"

namespace {

// The class's messages must match these texts to the character, newline included; a change of
// wording there has to be repeated here.
const char* const kSubvectorError = "ERROR: subvector is not contained in the initial vector.\n";
const char* const kFreeingWarning = "BEWARE: Freeing memory during copy.\n";
const char* const kOwnerWarning = "BEWARE: Copying owner vectorData is dangerous.\n";

TEST(VectorData, BorrowingViewReadsEveryStepthEntry) {
    // With step 3, entry k is values[3 * k]: view[2] reads values[6], and the write through
    // view[1] lands in values[3].
    double values[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    vectorData<double> view(3, values, 3);
    EXPECT_FALSE(view.owner);
    EXPECT_EQ(view.data, values);
    EXPECT_EQ(view.size, 3);
    EXPECT_EQ(view.step, 3);
    EXPECT_EQ(view[0], 0.0);
    EXPECT_EQ(view[1], 3.0);
    EXPECT_EQ(view[2], 6.0);
    view[1] = -1.0;
    EXPECT_EQ(values[3], -1.0);
}

TEST(VectorData, NullDataAllocatesAndOwnsForBothInstances) {
    vectorData<double> values(5, nullptr, 1);
    EXPECT_TRUE(values.owner);
    // Asserted rather than expected, because the loop below would otherwise write through a null
    // pointer.
    ASSERT_NE(values.data, nullptr);
    for (int k = 0; k < 5; ++k) values[k] = k;  // the whole buffer is writable
    EXPECT_EQ(values.data[4], 4.0);

    vectorData<int> dims(3, nullptr, 1);
    EXPECT_TRUE(dims.owner);
    ASSERT_NE(dims.data, nullptr);
    for (int k = 0; k < 3; ++k) dims[k] = 2 - k;
    EXPECT_EQ(dims.data[0], 2);
}

TEST(VectorData, BorrowKeepsANullBufferBorrowed) {
    // A null pointer given to the constructor asks for an allocation; borrow is the way to wrap
    // one without allocating.
    vectorData<int> empty = vectorData<int>::borrow(0, nullptr, 1);
    EXPECT_FALSE(empty.owner);
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_EQ(empty.size, 0);
}

struct SubvectorCase {
    // Offset and length count entries of the vector, not doubles of the buffer.
    int offset;
    int length;
    bool fits;
};

TEST(VectorData, GetSubvectorInsideOrFallingBackToTheWholeVector) {
    // The vector has 6 entries. Offset 6 with length 0 still fits, as 6 + 0 = 6, while offset 2
    // with length 5 would end at 7 and yields the whole vector plus an error.
    const SubvectorCase cases[] = {
        {0, 6, true}, {2, 4, true}, {5, 1, true}, {6, 0, true}, {0, 0, true},
        {2, 5, false}, {6, 1, false}, {0, 7, false},
    };
    double values[12] = {};
    vectorData<double> whole(6, values, 2);  // entries values[0], values[2], ..
    for (const SubvectorCase& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offset) + ", length " + std::to_string(c.length));
        ConsoleCapture console;
        vectorData<double> part = whole.getSubvector(c.offset, c.length);
        EXPECT_FALSE(part.owner);
        EXPECT_EQ(part.step, 2);
        if (c.fits) {
            EXPECT_EQ(console.take(), "");
            // The offset is scaled by the step: offset 2 starts at values + 4.
            EXPECT_EQ(part.data, values + 2 * c.offset);
            EXPECT_EQ(part.size, c.length);
        } else {
            EXPECT_EQ(console.take(), kSubvectorError);
            EXPECT_EQ(part.data, values);
            EXPECT_EQ(part.size, 6);
        }
    }
}

TEST(VectorData, SubvectorOfAnOwnerBorrows) {
    ConsoleCapture console;
    vectorData<double> whole(4, nullptr, 1);
    {
        vectorData<double> part = whole.getSubvector(1, 2);
        EXPECT_FALSE(part.owner);
        EXPECT_EQ(part.data, whole.data + 1);
    }
    whole[3] = 1.5;  // still valid: the borrowing part freed nothing
    EXPECT_EQ(whole.data[3], 1.5);
    EXPECT_EQ(console.take(), "");
}

struct AssignmentCase {
    bool sourceOwns;
    bool targetOwns;
    std::string messages;
};

TEST(VectorData, AssignmentLeavesTheTargetBorrowingWithItsWarnings) {
    // When both sides own, the order counts: the target's buffer is freed first, then the owner
    // warning follows.
    const AssignmentCase cases[] = {
        {false, false, ""},
        {true, false, kOwnerWarning},
        {false, true, kFreeingWarning},
        {true, true, std::string(kFreeingWarning) + kOwnerWarning},
    };
    double sourceValues[6] = {1, 2, 3, 4, 5, 6};
    double targetValues[2] = {7, 8};
    for (const AssignmentCase& c : cases) {
        SCOPED_TRACE(std::string("source owns ") + (c.sourceOwns ? "yes" : "no") + ", target owns " +
                     (c.targetOwns ? "yes" : "no"));
        // A borrowed source has step 2 and an owning one step 1, so the target, built with step 1,
        // must take over the step as well as the pointer.
        vectorData<double> source(3, c.sourceOwns ? nullptr : sourceValues, c.sourceOwns ? 1 : 2);
        vectorData<double> target(2, c.targetOwns ? nullptr : targetValues, 1);
        // Capturing starts after both objects exist, so only the assignment and the making of
        // result can add messages.
        ConsoleCapture console;
        vectorData<double> result = (target = source);
        EXPECT_EQ(console.take(), c.messages);
        EXPECT_FALSE(target.owner);
        EXPECT_EQ(target.data, source.data);
        EXPECT_EQ(target.size, 3);
        EXPECT_EQ(target.step, source.step);
        EXPECT_EQ(source.owner, c.sourceOwns);
        EXPECT_FALSE(result.owner);
        EXPECT_EQ(result.data, source.data);
        EXPECT_EQ(result.size, 3);
        EXPECT_EQ(result.step, source.step);
        source[2] = 9.5;  // the source's buffer is still alive and shared
        EXPECT_EQ(target[2], 9.5);
    }
    EXPECT_EQ(targetValues[0], 7.0);  // a borrowed target buffer is left alone
}

TEST(VectorData, AssigningAnOwnerToItselfKeepsItsBuffer) {
    vectorData<double> values(3, nullptr, 1);
    for (int k = 0; k < 3; ++k) values[k] = k + 0.5;
    double* const buffer = values.data;
    // Through this alias, source and target are one object. Freeing the target's buffer first
    // would destroy the very data to be kept, so neither warning may appear and ownership must
    // stay.
    vectorData<double>& same = values;
    ConsoleCapture console;
    vectorData<double> result = (values = same);
    EXPECT_EQ(console.take(), "");
    EXPECT_TRUE(values.owner);
    EXPECT_EQ(values.data, buffer);
    EXPECT_EQ(values[2], 2.5);
    // Were result an owner too, the same buffer would be freed twice.
    EXPECT_FALSE(result.owner);
    EXPECT_EQ(result.data, buffer);
}

}  // namespace
