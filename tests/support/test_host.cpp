/*
 * Keeps arrays of every class as plain records whose elements are doubles, and answers the host
 * calls of the entries from those records. A test creates a TestHost first, since the host
 * functions reach it through one shared pointer, then makes its inputs and runs an entry with
 * callEntry, which gathers the outputs and the console text. Arrays that the entry creates are
 * owned by the same TestHost, so inputs and results stay valid until it is destroyed. Calls that
 * break the contract do not stop the test: they raise the misuse count, which the test can read
 * afterwards.
 */
#include "test_host.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "console_capture.h"

namespace {

// The host functions take no host argument, so they find the live TestHost here. It is null while
// none exists, and current() dereferences it without a check.
TestHost* currentHost = nullptr;

// On failure *out keeps its old value, so a caller can preset a fallback, as
// hostNumberOfDimensions does with INT_MAX.
bool narrow(long long value, int* out) {
    if (value < 0 || value > INT_MAX) return false;
    *out = static_cast<int>(value);
    return true;
}

// Rounds half away from zero without the C library's round, which the
// Windows x86-64 runtime under Wine gets wrong.
double roundHalfAway(double value) {
    // The negated comparison also sends NaN and the infinities back unchanged, which keeps the
    // cast below within the range of long long.
    if (!(std::fabs(value) < 4503599627370496.0)) return value;  // 2^52: integral already
    // The cast truncates towards zero, so the fraction has the sign of the value: -2.5 gives -2
    // and -0.5, and then -3.
    double whole = static_cast<double>(static_cast<long long>(value));
    const double fraction = value - whole;  // exact below 2^52
    if (fraction >= 0.5) whole += 1.0;
    if (fraction <= -0.5) whole -= 1.0;
    return whole;
}

// MATLAB's conversion into an integer class: rounded, saturated at the
// class's bounds, NaN stored as 0.
double toInteger(double value, double low, double high) {
    // NaN has to be caught first: both comparisons below would be false for it and let it through.
    if (std::isnan(value)) return 0.0;
    const double rounded = roundHalfAway(value);
    return rounded < low ? low : rounded > high ? high : rounded;
}

// Gives the value an element of the class would hold, still as a double. For Int8, 300 becomes
// 127; for Uint8, 2.5 becomes 3 and -1.5 becomes 0. Double and Char values pass unchanged.
double storedAs(TestClass type, double value) {
    switch (type) {
        case TestClass::Single: return static_cast<double>(static_cast<float>(value));
        case TestClass::Int8: return toInteger(value, -128.0, 127.0);
        case TestClass::Uint8: return toInteger(value, 0.0, 255.0);
        case TestClass::Int16: return toInteger(value, -32768.0, 32767.0);
        case TestClass::Uint16: return toInteger(value, 0.0, 65535.0);
        case TestClass::Int32: return toInteger(value, -2147483648.0, 2147483647.0);
        case TestClass::Uint32: return toInteger(value, 0.0, 4294967295.0);
        case TestClass::Int64: return toInteger(value, -9223372036854775808.0, 9223372036854775807.0);
        case TestClass::Uint64: return toInteger(value, 0.0, 18446744073709551615.0);
        case TestClass::Logical: return value != 0.0 ? 1.0 : 0.0;
        default: return value;
    }
}

bool isNumericClass(TestClass type) {
    switch (type) {
        case TestClass::Logical:
        case TestClass::Char:
        case TestClass::Cell:
        case TestClass::Struct:
        case TestClass::FunctionHandle: return false;
        default: return true;
    }
}

bool holdsElements(TestClass type) {
    return type != TestClass::Cell && type != TestClass::Struct && type != TestClass::FunctionHandle;
}

}  // namespace

long long elementCount(const HostArray& array) {
    const long long cap = 1LL << 40;  // enough to tell "too large"
    // A zero extent is settled before multiplying. In the loop below it would make count 0, and
    // the next extent would then divide by zero.
    for (long long extent : array.dims) {
        if (extent == 0) return 0;
    }
    long long count = 1;
    // Dividing before multiplying avoids overflow: for 2^20 by 2^21, cap / count is 2^20, the
    // second extent is larger, and the count sticks at cap. The cap is above INT_MAX, so
    // hostElementCount refuses such an array.
    for (long long extent : array.dims) count = extent > cap / count ? cap : count * extent;
    return count;
}

TestHost::TestHost() { currentHost = this; }

TestHost::~TestHost() { currentHost = nullptr; }

TestHost& TestHost::current() { return *currentHost; }

// The returned pointer survives later additions: when the vector grows it moves the unique_ptrs,
// not the arrays they own.
HostArray* TestHost::adopt(std::unique_ptr<HostArray> array) {
    arrays_.push_back(std::move(array));
    return arrays_.back().get();
}

HostArray* TestHost::ofClass(TestClass type, const std::vector<long long>& dims, const std::vector<double>& values) {
    std::unique_ptr<HostArray> array(new HostArray);
    array->type = type;
    array->dims = dims;
    const long long count = elementCount(*array);
    if (holdsElements(type)) {
        array->real.resize(static_cast<size_t>(count));
        // A wrong count is recorded but the array is still built: three values for a 2x2 array
        // leave the fourth element 0, and surplus values are ignored. An empty list is no misuse,
        // as it asks for the default 0, 1, 2, ..., which is converted to the class too, so a
        // Logical array gets 0, 1, 1, ...
        if (!values.empty() && values.size() != static_cast<size_t>(count)) noteMisuse();
        for (long long i = 0; i < count; ++i) {
            const size_t at = static_cast<size_t>(i);
            const double value = values.empty() ? static_cast<double>(i) : at < values.size() ? values[at] : 0.0;
            array->real[static_cast<size_t>(i)] = storedAs(type, value);
        }
    }
    return adopt(std::move(array));
}

HostArray* TestHost::doubles(const std::vector<long long>& dims, const std::vector<double>& values) {
    return ofClass(TestClass::Double, dims, values);
}

HostArray* TestHost::scalar(double value) { return doubles({1, 1}, {value}); }

HostArray* TestHost::row(const std::vector<double>& values) {
    return doubles({1, static_cast<long long>(values.size())}, values);
}

HostArray* TestHost::complexDoubles(const std::vector<long long>& dims) {
    HostArray* array = doubles(dims);
    array->complex = true;
    array->imag.assign(array->real.size(), 1.0);
    return array;
}

// Only the flag marks the array as sparse; its elements stay in full column-major storage.
HostArray* TestHost::sparseDoubles(const std::vector<long long>& dims) {
    HostArray* array = doubles(dims);
    array->sparse = true;
    return array;
}

// With real left empty, hostRealData returns null and hostRealElement finds every index out of
// range, while the extents still answer size queries.
HostArray* TestHost::huge(const std::vector<long long>& dims) {
    std::unique_ptr<HostArray> array(new HostArray);
    array->dims = dims;
    return adopt(std::move(array));
}

HostArray* TestHost::structure(const std::vector<long long>& dims) { return ofClass(TestClass::Struct, dims); }

// A name already present keeps its position and gets the new value, so with a repeated name in
// options() the last one wins. Only the pointer is stored; the structure does not own the value.
void TestHost::setField(HostArray* structure, const std::string& name, const HostArray* value) {
    for (size_t i = 0; i < structure->fieldNames.size(); ++i) {
        if (structure->fieldNames[i] == name) {
            structure->fieldValues[i] = value;
            return;
        }
    }
    structure->fieldNames.push_back(name);
    structure->fieldValues.push_back(value);
}

HostArray* TestHost::options(const std::vector<std::pair<std::string, const HostArray*>>& fields) {
    HostArray* s = structure();
    for (const auto& field : fields) setField(s, field.first, field.second);
    return s;
}

EntryResult callEntry(EntryFunction entry, const std::vector<const HostArray*>& inputs, int outputs) {
    // The slots start as null, so an output the entry never sets is null in the result. There is
    // room for two, which is the upper limit for outputs.
    HostArray* slots[2] = {nullptr, nullptr};
    EntryResult result;
    {
        ConsoleCapture console;
        entry(outputs, slots, static_cast<int>(inputs.size()), inputs.data());
        result.console = console.take();
    }
    result.output = slots[0];
    result.info = slots[1];
    return result;
}

const HostArray* fieldOf(const HostArray* structure, const std::string& name) {
    for (size_t i = 0; i < structure->fieldNames.size(); ++i) {
        if (structure->fieldNames[i] == name) return structure->fieldValues[i];
    }
    return nullptr;
}

std::string textOf(const HostArray* chars) {
    std::string text;
    for (double c : chars->real) text += static_cast<char>(static_cast<unsigned char>(c));
    return text;
}

// The host interface over the test arrays.

void hostInstallConsoleSink() {}

bool hostIsDouble(const HostArray* array) { return array->type == TestClass::Double; }
bool hostIsNumeric(const HostArray* array) { return isNumericClass(array->type); }
bool hostIsLogical(const HostArray* array) { return array->type == TestClass::Logical; }
bool hostIsComplex(const HostArray* array) { return array->complex; }
bool hostIsSparse(const HostArray* array) { return array->sparse; }
bool hostIsStruct(const HostArray* array) { return array->type == TestClass::Struct; }

int hostNumberOfDimensions(const HostArray* array) {
    int count = INT_MAX;
    narrow(static_cast<long long>(array->dims.size()), &count);
    return count;
}

// An extent above INT_MAX, such as 2^31, also returns false but is not a misuse: the caller asked
// a proper question whose answer does not fit.
bool hostDimension(const HostArray* array, int dim, int* extent) {
    if (dim < 0 || static_cast<size_t>(dim) >= array->dims.size()) {
        TestHost::current().noteMisuse();
        return false;
    }
    return narrow(array->dims[static_cast<size_t>(dim)], extent);
}

bool hostElementCount(const HostArray* array, int* count) { return narrow(elementCount(*array), count); }

// Compares the first extent with the product of all the others, so 3x4x5 gives 20 and 0x5 gives 5.
bool hostLength(const HostArray* array, int* length) {
    const long long rows = array->dims.empty() ? 0 : array->dims[0];
    long long columns = 1;
    for (size_t k = 1; k < array->dims.size(); ++k) columns *= array->dims[k];
    return narrow(rows > columns ? rows : columns, length);
}

// Null for anything without stored elements: a zero extent, a structure or cell, or an array from
// huge(). The class is not checked, and the pointer is writable even though the array is const.
double* hostRealData(const HostArray* array) {
    if (array->real.empty()) return nullptr;
    return const_cast<double*>(array->real.data());
}

bool hostRealElement(const HostArray* array, int index, double* value) {
    // An unsuitable class, or a complex or sparse array, is refused without a misuse; only a bad
    // index counts as one. Char arrays are refused, logical ones accepted.
    if (!isNumericClass(array->type) && array->type != TestClass::Logical) return false;
    if (array->complex || array->sparse) return false;
    if (index < 0 || static_cast<size_t>(index) >= array->real.size()) {
        TestHost::current().noteMisuse();
        return false;
    }
    *value = array->real[static_cast<size_t>(index)];
    return true;
}

// True means only that the field exists: *value may still be null for a field without a value. A
// missing field returns false and is no misuse.
bool hostFindField(const HostArray* structure, const char* name, const HostArray** value) {
    if (structure->type != TestClass::Struct) {
        TestHost::current().noteMisuse();
        return false;
    }
    for (size_t i = 0; i < structure->fieldNames.size(); ++i) {
        if (structure->fieldNames[i] == name) {
            *value = structure->fieldValues[i];
            return true;
        }
    }
    return false;
}

HostArray* hostCreateDoubleArray(int numDims, const int* sizes) {
    std::vector<long long> dims(sizes, sizes + (numDims > 0 ? numDims : 0));
    bool sound = numDims >= 2;
    for (long long extent : dims) sound = sound && extent >= 0;
    if (!sound) TestHost::current().noteMisuse();
    // Taking the failure clears it, so just one creation fails. It comes after the check of the
    // extents, so that a bad request is recorded even when the creation fails.
    if (TestHost::current().takeOutputFailure()) return nullptr;
    HostArray* array = TestHost::current().doubles(dims);
    // doubles() fills in 0, 1, 2, ... by default, which must not pass for computed results.
    std::fill(array->real.begin(), array->real.end(), 0.0);
    array->createdByEntry = true;
    // Scalars, rows, char rows and structures made by the functions below are not counted.
    TestHost::current().noteOutputCreated();
    return array;
}

// Unset elements hold a NaN of a payload no computation makes, so that an
// element an entry leaves unwritten shows in its result.
HostArray* hostCreateUnsetDoubleArray(int numDims, const int* sizes) {
    HostArray* array = hostCreateDoubleArray(numDims, sizes);
    if (array != nullptr) std::fill(array->real.begin(), array->real.end(), unsetElement());
    return array;
}

double unsetElement() {
    const std::uint64_t bits = 0x7ff4bad0bad0bad0ull;
    double value;
    // Copies the bits, because a numeric conversion would give an ordinary large number instead of
    // a NaN.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

long long countOf(const std::vector<long long>& dims) {
    long long count = 1;
    for (long long d : dims) count *= d;
    return count;
}

std::vector<double> sawtooth(size_t count, double scale) {
    std::vector<double> values(count);
    // The factor runs through 0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7 and then repeats; with scale 1 the
    // values start -0.4, 3.6, 7.6, 0.6.
    for (size_t i = 0; i < count; ++i) values[i] = scale * static_cast<double>((i * 37) % 11) - 0.4;
    return values;
}

// -0.0 counts as zero and NaN does not, so an unset element makes this false. An array without
// stored elements gives true.
bool allZero(const HostArray* array) {
    for (double v : array->real) {
        if (v != 0.0) return false;
    }
    return true;
}

HostArray* hostCreateStruct(int numFields, const char* const* names) {
    HostArray* structure = TestHost::current().structure();
    // Null marks a field as not yet set, which hostSetField requires. With distinct names, field k
    // is names[k].
    for (int k = 0; k < numFields; ++k) TestHost::current().setField(structure, names[k], nullptr);
    structure->createdByEntry = true;
    return structure;
}

void hostSetField(HostArray* structure, int field, HostArray* value) {
    // Each field can be given a value once: a second call for the same index finds it non-null and
    // is recorded as a misuse, leaving the first value in place.
    const bool known = structure->type == TestClass::Struct && field >= 0 &&
                       static_cast<size_t>(field) < structure->fieldValues.size() &&
                       structure->fieldValues[static_cast<size_t>(field)] == nullptr;
    if (!known) {
        TestHost::current().noteMisuse();
        return;
    }
    structure->fieldValues[static_cast<size_t>(field)] = value;
}

HostArray* hostCreateDoubleScalar(double value) {
    HostArray* scalar = TestHost::current().scalar(value);
    scalar->createdByEntry = true;
    return scalar;
}

HostArray* hostCreateCharRow(const char* text) {
    const std::string bytes(text);
    std::vector<double> codes;
    // Going through unsigned char keeps bytes above 127 positive, so byte 0xE9 is stored as 233
    // where char is signed too. textOf turns the codes back into bytes.
    for (char c : bytes) codes.push_back(static_cast<double>(static_cast<unsigned char>(c)));
    const std::vector<long long> dims = bytes.empty() ? std::vector<long long>{0, 0}
                                                      : std::vector<long long>{1, static_cast<long long>(bytes.size())};
    HostArray* row = TestHost::current().ofClass(TestClass::Char, dims, codes);
    row->createdByEntry = true;
    return row;
}

HostArray* hostCreateDoubleRow(int count, const double* values) {
    // A negative count is recorded and then treated as 0, giving a 1x0 row without reading values.
    if (count < 0) TestHost::current().noteMisuse();
    const std::vector<double> elements(values, values + (count > 0 ? count : 0));
    HostArray* row = TestHost::current().doubles({1, count > 0 ? count : 0}, elements);
    row->createdByEntry = true;
    return row;
}
