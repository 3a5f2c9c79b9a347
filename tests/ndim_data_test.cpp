/*
 * Pins down the fields a view ends up with, namely data pointer, extents, steps, element count and
 * ownership, after it is constructed, cut out of another view or assigned. expectFields recomputes
 * the element count and compares the rest. StridedBlock supplies a view with gaps, from which
 * vectors, slices and parts are taken and their start compared with the position computed from the
 * coordinates. Warnings and errors go to the console, so a ConsoleCapture is opened before the
 * step that may print and its whole text is compared.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/ndim_data.h"
#include "support/console_capture.h"

namespace {

const char* const kFreeingWarning = "BEWARE: Freeing memory during copy.\n";
const char* const kOwnerWarning = "BEWARE: Copying owner NdimData is dangerous.\n";
const char* const kSubdataError = "ERROR: subdata is not contained in the initial data.\n";

// The low 32 bits of an address, read as a two's complement int.
std::string lowAddressBits(const void* address) {
    // The expected output shows a pointer as a signed 32-bit number, so the upper half of a 64-bit
    // address is dropped. Low bits 0xFFFFFFF0 are 4294967280, and subtracting 2^32 gives -16.
    const unsigned long long low = static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)) & 0xFFFFFFFFull;
    const long long value = low >= 0x80000000ull ? static_cast<long long>(low) - 0x100000000ll : static_cast<long long>(low);
    return std::to_string(value);
}

std::string list(const int values[4]) {
    return std::to_string(values[0]) + ", " + std::to_string(values[1]) + ", " + std::to_string(values[2]) + ", " +
           std::to_string(values[3]) + ".\n";
}

std::string expectedInfo(const std::string& id, const int sizes[4], const int steps[4], int owner, int numel,
                         const void* data) {
    return "id: " + id + "\nSizes: " + list(sizes) + "Steps: " + list(steps) + "owner: " + std::to_string(owner) +
           ", numel: " + std::to_string(numel) + ", pointer: " + lowAddressBits(data) + ".\n\n";
}

// Meant for borrowed views: an owner fails the check. Both lists need four entries even when
// numDims is smaller, because the trailing extents and steps are compared too.
void expectFields(const NdimData& view, const double* data, int numDims, const std::vector<int>& sizes,
                  const std::vector<int>& steps) {
    EXPECT_EQ(view.data, data);
    EXPECT_EQ(view.numDims, numDims);
    EXPECT_EQ(view.owner, 0);
    int numel = numDims == 0 ? 0 : 1;  // the empty view counts no element
    for (int k = 0; k < numDims; ++k) numel *= sizes[k];
    EXPECT_EQ(view.numel, numel);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(view.sizes[k], sizes[k]) << "extent " << k;
        EXPECT_EQ(view.steps[k], steps[k]) << "step " << k;
    }
}

// A view of a 4 x 5 x 6 block inside a larger buffer, none of its steps
// dense: element (i0, i1, i2) sits at 3 + 2*i0 + 11*i1 + 60*i2.
struct StridedBlock {
    // The last element sits at 3 + 6 + 44 + 300 = 353, hence 354 elements. The order of the
    // members matters: they are initialised as declared, and view needs the buffer and the two
    // arrays.
    std::vector<double> buffer = std::vector<double>(3 + 2 * 3 + 11 * 4 + 60 * 5 + 1, 0.0);
    int sizes[3] = {4, 5, 6};
    int steps[3] = {2, 11, 60};
    NdimData view{3, sizes, buffer.data() + 3, steps};
};

TEST(NdimData, DefaultIsTheEmptyView) {
    NdimData empty;
    expectFields(empty, nullptr, 0, {0, 0, 0, 0}, {0, 0, 0, 0});
    EXPECT_EQ(empty.numel, 0);
}

struct ConstructionCase {
    int numDims;
    std::vector<int> sizes;
    std::vector<int> givenSteps;  // empty: dense
    std::vector<int> sizesAfter;
    std::vector<int> stepsAfter;
};

TEST(NdimData, ConstructorFillsTrailingDimensions) {
    // A missing dimension gets extent 1 and, as its step, the step before it times the extent
    // before it. Steps 2, 11, 60 with extents 4, 5, 6 continue with 60 * 6 = 360; extents 3, 0
    // continue with 3 * 0 = 0, then 0 * 1 = 0.
    const ConstructionCase cases[] = {
        {2, {2, 3}, {}, {2, 3, 1, 1}, {1, 2, 6, 6}},
        {2, {2, 3}, {3, 1}, {2, 3, 1, 1}, {3, 1, 3, 3}},
        {1, {7}, {}, {7, 1, 1, 1}, {1, 7, 7, 7}},
        {3, {4, 5, 6}, {}, {4, 5, 6, 1}, {1, 4, 20, 120}},
        {3, {4, 5, 6}, {2, 11, 60}, {4, 5, 6, 1}, {2, 11, 60, 360}},
        {4, {2, 3, 4, 5}, {}, {2, 3, 4, 5}, {1, 2, 6, 24}},
        {2, {3, 0}, {}, {3, 0, 1, 1}, {1, 3, 0, 0}},
    };
    double values[400];
    for (const ConstructionCase& c : cases) {
        SCOPED_TRACE("numDims " + std::to_string(c.numDims) + (c.givenSteps.empty() ? " dense" : " strided"));
        NdimData view(c.numDims, c.sizes.data(), values, c.givenSteps.empty() ? nullptr : c.givenSteps.data());
        expectFields(view, values, c.numDims, c.sizesAfter, c.stepsAfter);
    }
}

TEST(NdimData, NullDataAllocatesNumelDoublesAndOwnsThem) {
    const int sizes[3] = {2, 3, 4};
    NdimData owner(3, sizes, nullptr, nullptr);
    EXPECT_EQ(owner.owner, 1);
    EXPECT_EQ(owner.numel, 24);
    ASSERT_NE(owner.data, nullptr);
    for (int k = 0; k < 24; ++k) owner.data[k] = k;  // the whole buffer is writable
    EXPECT_EQ(owner.data[23], 23.0);
}

TEST(NdimData, GetVectorOfADenseThreeByFour) {
    double values[12];
    const int sizes[2] = {3, 4};
    NdimData matrix(2, sizes, values, nullptr);
    for (int index = 0; index < 4; ++index) {
        // The first argument is the dimension the vector runs along, the second picks one of the
        // parallel vectors. Column 2 starts at values + 6 with step 1; row 2 starts at values + 2
        // with step 3.
        vectorData<double> column = matrix.getVector(0, index);
        EXPECT_EQ(column.data, values + 3 * index);
        EXPECT_EQ(column.size, 3);
        EXPECT_EQ(column.step, 1);
        EXPECT_FALSE(column.owner);
    }
    for (int index = 0; index < 3; ++index) {
        vectorData<double> row = matrix.getVector(1, index);
        EXPECT_EQ(row.data, values + index);
        EXPECT_EQ(row.size, 4);
        EXPECT_EQ(row.step, 3);
    }
}

TEST(NdimData, GetVectorSevenAlongTheMiddleOfFourByFiveBySix) {
    StridedBlock block;
    vectorData<double> vector = block.view.getVector(1, 7);
    // 7 = 3 + 4*1: coordinate 3 along dimension 0, 1 along dimension 2.
    EXPECT_EQ(vector.data, block.view.data + 3 * 2 + 1 * 60);
    EXPECT_EQ(vector.size, 5);
    EXPECT_EQ(vector.step, 11);

    const int dims[1] = {1};
    // A slice keeps the listed dimension's extent and sets the others to 1, while the steps stay
    // those of the block, the trailing 360 included.
    NdimData slice = block.view.getSlice(vectorData<int>::borrow(1, const_cast<int*>(dims), 1), 7);
    expectFields(slice, block.view.data + 3 * 2 + 1 * 60, 3, {1, 5, 1, 1}, {2, 11, 60, 360});
    EXPECT_EQ(block.view.getNumSlices(vectorData<int>::borrow(1, const_cast<int*>(dims), 1)), 24);
}

// Every vector along each dimension of the strided block, in the order of
// nested loops over the other coordinates, the lowest one innermost.
TEST(NdimData, GetVectorEnumeratesOtherCoordinatesLowestFastest) {
    StridedBlock block;
    const NdimData& v = block.view;
    for (int dim = 0; dim < 3; ++dim) {
        SCOPED_TRACE("dimension " + std::to_string(dim));
        int q = 0;
        // The dimension the vector follows is held at coordinate 0, so each start is visited once.
        // Along dimension 1 that makes 4 * 6 = 24 vectors, which is 120 / 5.
        const int i0End = dim == 0 ? 1 : 4, i1End = dim == 1 ? 1 : 5, i2End = dim == 2 ? 1 : 6;
        for (int i2 = 0; i2 < i2End; ++i2)
            for (int i1 = 0; i1 < i1End; ++i1)
                for (int i0 = 0; i0 < i0End; ++i0, ++q) {
                    vectorData<double> vector = v.getVector(dim, q);
                    ASSERT_EQ(vector.data, v.data + 2 * i0 + 11 * i1 + 60 * i2) << "vector " << q;
                    EXPECT_EQ(vector.size, v.sizes[dim]);
                    EXPECT_EQ(vector.step, v.steps[dim]);
                }
        EXPECT_EQ(q, 120 / v.sizes[dim]);
    }
}

struct SliceCase {
    std::vector<int> dims;
    int expectedCount;
};

// Slices of the strided block in the order of nested loops over the
// coordinates that the list does not keep, the lowest one innermost.
TEST(NdimData, GetSliceEnumeratesUnlistedCoordinatesLowestFastest) {
    // The order of the list does not matter: 0, 2 and 2, 0 both keep extents 4 and 6 and leave
    // five slices. The empty list keeps nothing, so each of the 120 elements is a slice of its
    // own.
    const SliceCase cases[] = {
        {{1}, 24}, {{0, 2}, 5}, {{2, 0}, 5}, {{0}, 30}, {{2}, 20}, {{0, 1, 2}, 1}, {{}, 120},
    };
    StridedBlock block;
    const NdimData& v = block.view;
    for (const SliceCase& c : cases) {
        SCOPED_TRACE("list of " + std::to_string(c.dims.size()) + " starting " +
                     (c.dims.empty() ? std::string("-") : std::to_string(c.dims[0])));
        const vectorData<int> dims = vectorData<int>::borrow(static_cast<int>(c.dims.size()),
                                                             const_cast<int*>(c.dims.data()), 1);
        bool kept[3] = {false, false, false};
        for (int d : c.dims) kept[d] = true;
        std::vector<int> sliceSizes = {kept[0] ? 4 : 1, kept[1] ? 5 : 1, kept[2] ? 6 : 1, 1};
        EXPECT_EQ(v.getNumSlices(dims), c.expectedCount);
        int index = 0;
        for (int i2 = 0; i2 < (kept[2] ? 1 : 6); ++i2)
            for (int i1 = 0; i1 < (kept[1] ? 1 : 5); ++i1)
                for (int i0 = 0; i0 < (kept[0] ? 1 : 4); ++i0, ++index) {
                    SCOPED_TRACE("slice " + std::to_string(index));
                    NdimData slice = v.getSlice(dims, index);
                    expectFields(slice, v.data + 2 * i0 + 11 * i1 + 60 * i2, 3, sliceSizes, {2, 11, 60, 360});
                }
        // Ties the loops to getNumSlices: the indices 0 to expectedCount - 1 have then each been
        // taken once.
        EXPECT_EQ(index, c.expectedCount);
    }
}

TEST(NdimData, GetSliceWithAnEmptyListIsOneElement) {
    StridedBlock block;
    NdimData slice = block.view.getSlice(vectorData<int>::borrow(0, nullptr, 1), 37);
    // 37 = 1 + 4*(4 + 5*1): coordinates (1, 4, 1).
    expectFields(slice, block.view.data + 2 * 1 + 11 * 4 + 60 * 1, 3, {1, 1, 1, 1}, {2, 11, 60, 360});
    EXPECT_EQ(slice.numel, 1);
}

struct CountCase {
    std::vector<int> sizes;
    std::vector<int> dims;
    int expected;
};

TEST(NdimData, GetNumSlicesDividesOncePerListEntry) {
    // Each list entry divides the element count by that dimension's extent. For 2, 2 this is 120 /
    // 6 = 20 and then 20 / 6 = 3, the remainder dropped at each division.
    const CountCase cases[] = {
        {{4, 5, 6}, {}, 120},
        {{4, 5, 6}, {1}, 24},
        {{4, 5, 6}, {1, 1}, 4},        // named twice: divided by 5 twice
        {{4, 5, 6}, {2, 2}, 3},        // 120 / 6 / 6, integer division
        {{4, 5, 6}, {0, 1, 2}, 1},
        {{4, 5, 6}, {3}, 120},         // a trailing dimension of extent 1
        {{8, 0}, {1}, 0},              // empty array: no division by zero
        {{0, 8}, {0, 1}, 0},
    };
    double values[1];
    for (const CountCase& c : cases) {
        NdimData view(static_cast<int>(c.sizes.size()), c.sizes.data(), values, nullptr);
        const vectorData<int> dims =
            vectorData<int>::borrow(static_cast<int>(c.dims.size()), const_cast<int*>(c.dims.data()), 1);
        EXPECT_EQ(view.getNumSlices(dims), c.expected) << "case with " << c.dims.size() << " listed, expected "
                                                       << c.expected;
    }
}

TEST(NdimData, PrintInfoOfDenseTwoByThree) {
    double values[6] = {0, 1, 2, 3, 4, 5};
    const int sizes[2] = {2, 3};
    NdimData view(2, sizes, values, nullptr);
    ConsoleCapture console;
    view.printInfo("m");
    EXPECT_EQ(console.take(), "id: m\nSizes: 2, 3, 1, 1.\nSteps: 1, 2, 6, 6.\nowner: 0, numel: 6, pointer: " +
                                  lowAddressBits(values) + ".\n\n");
}

TEST(NdimData, PrintInfoOfAnOwnerAndOfTheEmptyView) {
    const int sizes[3] = {2, 1, 3};
    NdimData owner(3, sizes, nullptr, nullptr);
    NdimData empty;
    ConsoleCapture console;
    owner.printInfo("buffer");
    empty.printInfo("");
    // The extent of one in the middle repeats the step: 1, then 1 * 2 = 2, then 2 * 1 = 2, and 2 *
    // 3 = 6 for the trailing dimension.
    const int ownerSizes[4] = {2, 1, 3, 1}, ownerSteps[4] = {1, 2, 2, 6};
    EXPECT_EQ(console.take(), expectedInfo("buffer", ownerSizes, ownerSteps, 1, 6, owner.data) +
                                  "id: \nSizes: 0, 0, 0, 0.\nSteps: 0, 0, 0, 0.\nowner: 0, numel: 0, pointer: 0.\n\n");
}

struct SubdataCase {
    int dim;
    int offset;
    int length;
    bool fits;
};

TEST(NdimData, GetSubdataInsideOrReportingAndYieldingTheWholeView) {
    // A part fits when offset + length does not exceed the extent. Offset 5 with length 0 in an
    // extent of 5 is still accepted and gives an empty part; offset 1 with length 4 in an extent
    // of 4 reaches 5 and is refused.
    const SubdataCase cases[] = {
        {0, 0, 4, true}, {0, 1, 3, true}, {1, 2, 3, true}, {2, 5, 1, true}, {2, 0, 6, true}, {1, 5, 0, true},
        {0, 1, 4, false}, {1, 3, 3, false}, {2, 6, 1, false}, {2, 0, 7, false},
    };
    StridedBlock block;
    const NdimData& v = block.view;
    const int extents[3] = {4, 5, 6};
    for (const SubdataCase& c : cases) {
        SCOPED_TRACE("dim " + std::to_string(c.dim) + ", offset " + std::to_string(c.offset) + ", length " +
                     std::to_string(c.length));
        ConsoleCapture console;
        NdimData part = v.getSubdata(c.dim, c.offset, c.length);
        if (c.fits) {
            EXPECT_EQ(console.take(), "");
            std::vector<int> sizes = {4, 5, 6, 1};
            sizes[c.dim] = c.length;
            expectFields(part, v.data + c.offset * v.steps[c.dim], 3, sizes, {2, 11, 60, 360});
        } else {
            // A refused call prints the view's info under the id "inside", then the extent of the
            // dimension rather than its number, then the error. It still returns a view of the
            // whole block, so a caller that ignores the console goes on with more data than it
            // asked for.
            EXPECT_EQ(console.take(), expectedInfo("inside", v.sizes, v.steps, 0, 120, v.data) + "dim: " +
                                          std::to_string(extents[c.dim]) +
                                          ", offset + length: " + std::to_string(c.offset + c.length) + "\n" +
                                          kSubdataError);
            expectFields(part, v.data, 3, {4, 5, 6, 1}, {2, 11, 60, 360});
        }
    }
}

struct AssignmentCase {
    bool sourceOwns;
    bool targetOwns;
    std::string messages;
};

TEST(NdimData, AssignmentLeavesTheTargetBorrowingWithItsWarnings) {
    const AssignmentCase cases[] = {
        {false, false, ""},
        {true, false, kOwnerWarning},
        {false, true, kFreeingWarning},
        {true, true, std::string(kFreeingWarning) + kOwnerWarning},
    };
    double sourceValues[12];
    double targetValues[4] = {1, 2, 3, 4};
    const int sourceSizes[3] = {2, 3, 2}, sourceSteps[3] = {6, 1, 3};
    const int targetSizes[2] = {2, 2};
    for (const AssignmentCase& c : cases) {
        SCOPED_TRACE(std::string("source owns ") + (c.sourceOwns ? "yes" : "no") + ", target owns " +
                     (c.targetOwns ? "yes" : "no"));
        NdimData source(3, sourceSizes, c.sourceOwns ? nullptr : sourceValues, sourceSteps);
        NdimData target(2, targetSizes, c.targetOwns ? nullptr : targetValues, nullptr);
        // Opened after both arrays exist, so the captured text comes from the assignment alone.
        // When both sides own their buffers, the freeing of the target's is reported before the
        // copying of an owner.
        ConsoleCapture console;
        NdimData& result = (target = source);
        EXPECT_EQ(console.take(), c.messages);
        EXPECT_EQ(&result, &target);
        // expectFields wants owner 0, so the target borrows even from an owning source. The source
        // goes on owning the buffer and must outlive the target's use of it.
        expectFields(target, source.data, 3, {2, 3, 2, 1}, {6, 1, 3, 6});
        EXPECT_EQ(source.owner, c.sourceOwns ? 1 : 0);
        // Index 11 is the last element: 1 * 6 + 2 * 1 + 1 * 3 with the source's steps 6, 1, 3.
        source.data[11] = 0.25;  // the source's buffer is still alive and shared
        EXPECT_EQ(target.data[11], 0.25);
    }
    EXPECT_EQ(targetValues[3], 4.0);
}

TEST(NdimData, AssignmentIntoTheEmptyViewAndFromIt) {
    double values[6];
    const int sizes[2] = {2, 3};
    NdimData view(2, sizes, values, nullptr);
    NdimData holder;
    ConsoleCapture console;
    holder = view;
    expectFields(holder, values, 2, {2, 3, 1, 1}, {1, 2, 6, 6});
    // Assigning an empty view resets the fields, extents and steps included, and prints nothing
    // because neither side owns a buffer.
    holder = NdimData();
    expectFields(holder, nullptr, 0, {0, 0, 0, 0}, {0, 0, 0, 0});
    EXPECT_EQ(console.take(), "");
}

TEST(NdimData, AssigningAnOwnerToItselfKeepsItsBuffer) {
    const int sizes[1] = {3};
    NdimData owner(1, sizes, nullptr, nullptr);
    for (int k = 0; k < 3; ++k) owner.data[k] = k + 0.5;
    double* const buffer = owner.data;
    NdimData& same = owner;
    ConsoleCapture console;
    // Both sides are one object here. Handled like the owning targets above, the assignment would
    // free the buffer and then point at the freed memory, so it has to leave the owner as it is.
    owner = same;
    EXPECT_EQ(console.take(), "");
    EXPECT_EQ(owner.owner, 1);
    EXPECT_EQ(owner.data, buffer);
    EXPECT_EQ(owner.data[2], 2.5);
}

}  // namespace

namespace {

TEST(NdimDataLimits, ViewsWithoutElementsNeverDivideByTheirZeroExtent) {
    // 70000 x 70000 x 0: an empty array whose unlisted extents multiply
    // beyond the int range; every vector and slice starts at data.
    const int sizes[3] = {70000, 70000, 0};
    double element = 0.0;
    // The first two extents multiply to 4900000000, above the 2147483647 a 32-bit int holds. With
    // no element to reach, an index such as 5 or 3 must not move the start away from data.
    const NdimData view(3, sizes, &element, nullptr);
    const vectorData<double> alongFirst = view.getVector(0, 5);
    EXPECT_EQ(alongFirst.data, &element);
    EXPECT_EQ(alongFirst.size, 70000);
    const vectorData<double> alongEmpty = view.getVector(2, 0);
    EXPECT_EQ(alongEmpty.size, 0);
    const int listedData[1] = {2};
    const vectorData<int> listed = vectorData<int>::borrow(1, const_cast<int*>(listedData), 1);
    // Dividing the element count by the extent of dimension 2 would be 0 / 0, so the count has to
    // come out as 0 without that division.
    EXPECT_EQ(view.getNumSlices(listed), 0);
    const NdimData slice = view.getSlice(listed, 3);
    EXPECT_EQ(slice.data, &element);
}

TEST(NdimDataLimits, ADimensionNoViewHasCountsNoSlice) {
    const int sizes[2] = {4, 6};
    double element = 0.0;
    const NdimData view(2, sizes, &element, nullptr);
    // A view carries dimensions 0 to 3, the trailing ones with extent 1, so these three values
    // fall outside the range. The list also names dimension 1, which is valid; one bad entry is
    // enough to make the count 0.
    for (int d : {-1, 4, 2147483647}) {
        const int listedData[2] = {1, d};
        const vectorData<int> listed = vectorData<int>::borrow(2, const_cast<int*>(listedData), 1);
        EXPECT_EQ(view.getNumSlices(listed), 0) << d;
    }
}

}  // namespace
