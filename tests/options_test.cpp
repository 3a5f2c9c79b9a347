/*
 * Checks how readOptions turns a host structure into an EntryOptions: the values it stores, the
 * text it prints and whether the call stays valid. A test builds its arrays with TestHost, calls
 * readOptions directly or through readOne, and compares the captured console text exactly, so the
 * wording and order of messages are under test as much as the values. The cases go from defaults,
 * through accepted values and notices, to refused fields and refused option arguments. Even an
 * invalid result must come back with a filter and a dimension list.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "mex/option_table.h"
#include "mex/options.h"
#include "support/console_capture.h"
#include "support/test_host.h"

namespace {

const unsigned allFields = entryModule::inversion;  // every field
const unsigned transformFields = entryModule::transform;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The expected texts are spelled out with their numbers instead of being rendered from the option
// table, so a changed default or wording there fails here. The doubled single quotes are really
// printed: C++ does not collapse them.
const char* const noticeL = "Number of scales set to default value (3)\n";
const char* const noticeIsometric = "Isometric mode ''isometric'' set to default value (0).\n";
const char* const noticeIterations = "Maximum number of iterations ''MaximumIteration'' set to default value (24).\n";
const char* const noticeNonNegative = "Non-negative mode ''nonNegative'' set to default value (0).\n";
const char* const noticeQmf = "Filter ''qmf'' set to default value (Daubechies-4).\n";
const char* const noticeDimensions = "Wavelet dimensions ''dimensions'' set to default value (all but 1).\n";
// These two report a number that was read but is negative. A value that cannot be read as a number
// at all gets a different message, built in the test of refused values.
const char* const errorL = "ERROR: The number of levels, L, must be a non-negative integer.\n";
const char* const errorThreads = "ERROR: option 'threads' must be a non-negative integer (0: the default count).\n";

// Copies into a std::vector so that a whole list fits in one expectation and is printed when it
// fails; a list of size zero gives an empty vector.
std::vector<int> listOf(const vectorData<int>& v) {
    std::vector<int> out;
    for (int i = 0; i < v.size; ++i) out.push_back(v[i]);
    return out;
}

// Reads the options from a structure with one field.
std::string readOne(TestHost& host, const char* name, const HostArray* value, EntryOptions& options,
                    unsigned fields = allFields, int numDims = 2) {
    HostArray* s = host.structure();
    host.setField(s, name, value);
    // Capture starts only once the structure is built, so the returned text holds what readOptions
    // printed and nothing from the setup.
    ConsoleCapture console;
    readOptions(s, numDims, fields, options);
    return console.take();
}

TEST(Options, WithoutAnOptionArgumentEverythingTakesItsDefaultSilently) {
    TestHost host;
    EntryOptions options;
    ConsoleCapture console;
    // A null argument means that no options were given. That is valid and silent, unlike an empty
    // array in the same place, which is refused further down.
    readOptions(nullptr, 2, allFields, options);
    EXPECT_EQ(console.take(), "");
    EXPECT_TRUE(options.valid);
    EXPECT_EQ(options.verbose, 0);
    EXPECT_EQ(options.L, 3);
    EXPECT_EQ(options.isometric, 0);
    EXPECT_EQ(options.maximumIteration, 24);
    EXPECT_EQ(options.nonNegative, 0);
    ASSERT_NE(options.qmf, nullptr);
    ASSERT_EQ(options.qmf->size, 4);
    // The default filter belongs to the options object; a filter taken from the caller is marked
    // as not owned.
    EXPECT_TRUE(options.qmf->owner);
    EXPECT_EQ(options.qmf->step, 1);
    const double expected[4] = {.482962913145, .836516303738, .224143868042, -.129409522551};
    // The comparison is exact, without a tolerance, so the taps must be the very same doubles as
    // these literals.
    for (int k = 0; k < 4; ++k) EXPECT_EQ((*options.qmf)[k], expected[k]);
    EXPECT_EQ(listOf(*options.dims), std::vector<int>({1}));
    EXPECT_TRUE(options.dims->owner);
}

TEST(Options, DefaultDimensionListIsEveryDimensionButTheFirst) {
    // Indexed by numDims, with zero-based entries: 4 dimensions give 1, 2, 3. Both 0 and 1
    // dimensions leave nothing after the first, so the list is empty but must still exist.
    const std::vector<std::vector<int>> expected = {{}, {}, {1}, {1, 2}, {1, 2, 3}};
    for (int numDims = 0; numDims <= 4; ++numDims) {
        EntryOptions options;
        readOptions(nullptr, numDims, allFields, options);
        EXPECT_EQ(listOf(*options.dims), expected[static_cast<size_t>(numDims)]) << numDims;
    }
}

// Truncation comes before the sign check: -0.5 becomes 0 and is accepted for L and threads, while
// -1 is an error. The two then differ in what they keep, as L holds the refused -1 but threads
// stays at 0. The other fields accept negative numbers. An array with several elements supplies
// its first one, so 5, 1, 2 reads as 5.
TEST(Options, ScalarFieldsAreTruncatedTowardZero) {
    TestHost host;
    struct Case {
        const char* field;
        HostArray* value;
        int expected;
        bool valid;
        std::string console;
    };
    const Case cases[] = {
        {"L", host.scalar(2.7), 2, true, ""},
        {"L", host.scalar(-0.5), 0, true, ""},
        {"L", host.scalar(-1), -1, false, errorL},
        {"L", host.row({5, 1, 2}), 5, true, ""},
        {"L", host.ofClass(TestClass::Int32, {1, 1}, {4}), 4, true, ""},
        {"L", host.ofClass(TestClass::Single, {1, 1}, {2.5}), 2, true, ""},
        {"isometric", host.scalar(0.5), 0, true, ""},
        {"isometric", host.scalar(-1), -1, true, ""},
        {"isometric", host.ofClass(TestClass::Logical, {1, 1}, {1}), 1, true, ""},
        {"MaximumIteration", host.scalar(100.9), 100, true, ""},
        {"MaximumIteration", host.scalar(-3), -3, true, ""},
        {"nonNegative", host.ofClass(TestClass::Uint8, {1, 1}, {1}), 1, true, ""},
        {"verbose", host.scalar(0.9), 0, true, ""},
        {"threads", host.scalar(3.9), 3, true, ""},
        {"threads", host.scalar(-0.5), 0, true, ""},
        {"threads", host.scalar(0), 0, true, ""},
        {"threads", host.scalar(-2), 0, false, errorThreads},
    };
    for (const Case& c : cases) {
        // A fresh object for each case keeps the values and the valid flag of one case out of the
        // next.
        EntryOptions options;
        const std::string printed = readOne(host, c.field, c.value, options);
        const std::string name = c.field;
        // MaximumIteration is the fallback of this chain, so a case for a further field needs its
        // own branch or it would be compared with the wrong member.
        const int read = name == "L"           ? options.L
                         : name == "isometric" ? options.isometric
                         : name == "verbose"   ? options.verbose
                         : name == "nonNegative" ? options.nonNegative
                         : name == "threads"     ? options.threads
                                                 : options.maximumIteration;
        EXPECT_EQ(read, c.expected) << c.field;
        EXPECT_EQ(options.valid, c.valid) << c.field;
        EXPECT_EQ(printed, c.console) << c.field;
    }
}

// Each entry is truncated and then lowered by one: 2.9 becomes 2, then index 1. Zero and negative
// numbers pass as well, 0 giving -1, so whoever uses the list cannot rely on its indices being in
// range. The 2-by-3 matrix yields three entries, not six.
TEST(Options, DimensionsBecomeZeroBasedIndicesWithoutRangeCheck) {
    TestHost host;
    struct Case {
        HostArray* value;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {host.row({2, 3}), {1, 2}},
        {host.scalar(2.9), {1}},
        {host.doubles({2, 3}, {1, 2, 3, 4, 5, 6}), {0, 1, 2}},
        {host.doubles({3, 1}, {4, 1, 7}), {3, 0, 6}},
        {host.row({0, -5}), {-1, -6}},
        {host.ofClass(TestClass::Int32, {1, 2}, {1, 2}), {0, 1}},
    };
    for (const Case& c : cases) {
        EntryOptions options;
        EXPECT_EQ(readOne(host, "dimensions", c.value, options), "");
        EXPECT_TRUE(options.valid);
        EXPECT_EQ(listOf(*options.dims), c.expected);
        EXPECT_TRUE(options.dims->owner);
    }
}

// The options point straight into the caller's array, so that array must outlive them and they
// must not free it. Row and column vectors look the same afterwards, with 8 elements at step 1.
TEST(Options, QmfIsBorrowedFromTheCallersData) {
    TestHost host;
    for (const std::vector<long long>& dims : {std::vector<long long>{1, 8}, std::vector<long long>{8, 1}}) {
        HostArray* qmf = host.doubles(dims);
        EntryOptions options;
        EXPECT_EQ(readOne(host, "qmf", qmf, options), "");
        ASSERT_NE(options.qmf, nullptr);
        EXPECT_EQ(options.qmf->size, 8);
        EXPECT_EQ(options.qmf->step, 1);
        EXPECT_EQ(options.qmf->data, qmf->real.data());
        EXPECT_FALSE(options.qmf->owner);
    }
}

// A notice appears only for a field that the entry reads and the structure leaves out. The shorter
// lists therefore lack nonNegative, and the transform also lacks MaximumIteration. No notice is
// expected for threads, even where every field is read.
TEST(Options, VerboseAloneNoticesEveryOtherFieldInReadingOrder) {
    TestHost host;
    struct Case {
        unsigned fields;
        std::string console;
    };
    const Case cases[] = {
        {transformFields, std::string(noticeL) + noticeIsometric + noticeQmf + noticeDimensions},
        {entryModule::thresholding,
         std::string(noticeL) + noticeIsometric + noticeIterations + noticeQmf + noticeDimensions},
        {allFields,
         std::string(noticeL) + noticeIsometric + noticeIterations + noticeNonNegative + noticeQmf + noticeDimensions},
    };
    for (const Case& c : cases) {
        EntryOptions options;
        EXPECT_EQ(readOne(host, "verbose", host.scalar(1), options, c.fields), c.console);
        EXPECT_TRUE(options.valid);
    }
}

// L is set before verbose here, yet its error must come last. L gets no notice because it was
// given, even though its value is refused.
TEST(Options, TheLErrorComesAfterEveryNotice) {
    TestHost host;
    HostArray* s = host.structure();
    host.setField(s, "L", host.scalar(-2));
    host.setField(s, "verbose", host.scalar(1));
    EntryOptions options;
    ConsoleCapture console;
    readOptions(s, 2, transformFields, options);
    EXPECT_EQ(console.take(), std::string(noticeIsometric) + noticeQmf + noticeDimensions + errorL);
    EXPECT_FALSE(options.valid);
    // The error does not cut the reading short: both pointers are set although the call is
    // invalid.
    EXPECT_NE(options.qmf, nullptr);
    EXPECT_NE(options.dims, nullptr);
}

// Neither a known field of another entry nor an unknown one is reported, and the unknown one may
// even hold a cell. The known ones keep their defaults of 24 and 0 instead of the given 7 and 1.
TEST(Options, FieldsTheEntryDoesNotReadAreIgnored) {
    TestHost host;
    HostArray* s = host.structure();
    host.setField(s, "MaximumIteration", host.scalar(7));
    host.setField(s, "nonNegative", host.scalar(1));
    host.setField(s, "unknown", host.ofClass(TestClass::Cell, {1, 1}));
    EntryOptions options;
    ConsoleCapture console;
    readOptions(s, 2, transformFields, options);
    EXPECT_EQ(console.take(), "");
    EXPECT_EQ(options.maximumIteration, 24);
    EXPECT_EQ(options.nonNegative, 0);
    EXPECT_TRUE(options.valid);
}

// The range cases sit on the edges of a 32-bit int: 2147483648 is one above the largest value. For
// dimensions, -2147483648 is refused although it fits, since lowering it by one would overflow.
// Character arrays are refused by class, whatever code they hold, and a null field value is
// refused like a wrong type.
TEST(Options, RefusedValuesKeepTheDefaultAndInvalidateTheCall) {
    TestHost host;
    const std::string number = "' must be a real number (finite, within the 32-bit integer range).\n";
    const std::string qmf = "ERROR: option 'qmf' must be a non-empty, real, non-sparse double vector.\n";
    const std::string dims =
        "ERROR: option 'dimensions' must be a non-empty vector of real, finite dimension numbers.\n";
    struct Case {
        const char* field;
        const HostArray* value;
        std::string console;
    };
    const Case cases[] = {
        {"L", host.doubles({0, 0}), "ERROR: option 'L" + number},
        {"L", host.scalar(kNaN), "ERROR: option 'L" + number},
        {"L", host.scalar(kInf), "ERROR: option 'L" + number},
        {"L", host.scalar(2147483648.0), "ERROR: option 'L" + number},
        {"L", host.ofClass(TestClass::Char, {1, 1}, {51}), "ERROR: option 'L" + number},
        {"L", host.complexDoubles({1, 1}), "ERROR: option 'L" + number},
        {"L", host.sparseDoubles({1, 1}), "ERROR: option 'L" + number},
        {"L", nullptr, "ERROR: option 'L" + number},
        {"isometric", host.ofClass(TestClass::Cell, {1, 1}), "ERROR: option 'isometric" + number},
        {"MaximumIteration", host.scalar(-1e10), "ERROR: option 'MaximumIteration" + number},
        {"nonNegative", host.structure(), "ERROR: option 'nonNegative" + number},
        {"verbose", host.scalar(kNaN), "ERROR: option 'verbose" + number},
        {"threads", host.doubles({0, 0}), "ERROR: option 'threads" + number},
        {"threads", host.scalar(kNaN), "ERROR: option 'threads" + number},
        {"threads", host.scalar(-kInf), "ERROR: option 'threads" + number},
        {"threads", host.scalar(4294967296.0), "ERROR: option 'threads" + number},
        {"threads", host.complexDoubles({1, 1}), "ERROR: option 'threads" + number},
        {"threads", host.ofClass(TestClass::Char, {1, 1}, {52}), "ERROR: option 'threads" + number},
        {"threads", host.scalar(-1), errorThreads},
        {"qmf", host.doubles({1, 0}), qmf},
        {"qmf", host.ofClass(TestClass::Single, {1, 4}), qmf},
        {"qmf", host.complexDoubles({1, 4}), qmf},
        {"qmf", host.sparseDoubles({4, 1}), qmf},
        {"qmf", nullptr, qmf},
        {"dimensions", host.doubles({0, 1}), dims},
        {"dimensions", host.row({1, kNaN}), dims},
        {"dimensions", host.row({-2147483648.0}), dims},
        {"dimensions", host.row({3e9}), dims},
        {"dimensions", host.ofClass(TestClass::Char, {1, 1}, {50}), dims},
    };
    for (const Case& c : cases) {
        EntryOptions options;
        EXPECT_EQ(readOne(host, c.field, c.value, options), c.console) << c.field;
        EXPECT_FALSE(options.valid) << c.field;
        EXPECT_EQ(options.L, 3) << c.field;
        EXPECT_EQ(options.isometric, 0) << c.field;
        EXPECT_EQ(options.maximumIteration, 24) << c.field;
        EXPECT_EQ(options.nonNegative, 0) << c.field;
        EXPECT_EQ(options.threads, 0) << c.field;
        // Ownership tells the two filters apart: a borrowed one would have this flag false.
        EXPECT_TRUE(options.qmf->owner) << "the default filter replaces a refused one";
        EXPECT_EQ(listOf(*options.dims), std::vector<int>({1})) << c.field;
    }
    // Refusing must not cost a host call that counts as misuse, even for null, sparse, complex or
    // empty values.
    EXPECT_EQ(host.misuses(), 0);
}

// Structures of size 0-by-0 and 1-by-0 have the right class but no element to read, so they fail
// like a number or a cell. With three dimensions the default list is 1, 2, which shows that the
// defaults are still filled in for the actual numDims.
TEST(Options, AnOptionArgumentWithoutAStructureElementIsRefused) {
    TestHost host;
    const HostArray* cases[] = {host.doubles({0, 0}), host.scalar(1), host.structure({0, 0}), host.structure({1, 0}),
                                host.ofClass(TestClass::Cell, {1, 1})};
    for (const HostArray* value : cases) {
        EntryOptions options;
        ConsoleCapture console;
        readOptions(value, 3, allFields, options);
        EXPECT_EQ(console.take(), "ERROR: the options argument must be a structure with at least one element.\n");
        EXPECT_FALSE(options.valid);
        EXPECT_EQ(options.L, 3);
        EXPECT_EQ(listOf(*options.dims), std::vector<int>({1, 2}));
    }
    EXPECT_EQ(host.misuses(), 0);
}

// More than one element is no error. The value 2 differs from the default 3, so the check on L
// proves that the field was read.
TEST(Options, AStructureArrayIsReadFromItsFirstElement) {
    TestHost host;
    HostArray* pair = host.structure({1, 2});
    host.setField(pair, "L", host.scalar(2));
    EntryOptions options;
    ConsoleCapture console;
    readOptions(pair, 3, allFields, options);
    EXPECT_EQ(console.take(), "");
    EXPECT_TRUE(options.valid);
    EXPECT_EQ(options.L, 2);
    EXPECT_EQ(host.misuses(), 0);
}

}  // namespace
