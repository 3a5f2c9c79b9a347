// An in-process host for the module entries: arrays of several classes,
// complex and sparse arrays, structures and cells, any number of dimensions,
// and arrays too large to hold (their extents only). Implements mex/host.h,
// so the entries run exactly as under MATLAB or Octave, and records every
// read outside an array and every call outside the host's contract.
#ifndef VANTEL_TESTS_TEST_HOST_H
#define VANTEL_TESTS_TEST_HOST_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mex/host.h"

enum class TestClass {
    Double,
    Single,
    Int8,
    Uint8,
    Int16,
    Uint16,
    Int32,
    Uint32,
    Int64,
    Uint64,
    Logical,
    Char,
    Cell,
    Struct,
    FunctionHandle
};

struct HostArray {
    TestClass type = TestClass::Double;
    bool complex = false;
    bool sparse = false;
    std::vector<long long> dims;
    std::vector<double> real;  // element values of numeric, logical and char arrays
    std::vector<double> imag;
    std::vector<std::string> fieldNames;            // structures: the fields of element 0
    std::vector<const HostArray*> fieldValues;      // may hold null (a field without value)
    bool createdByEntry = false;
};

// Owns every array made while it is alive, also those the entries create.
// One instance at a time.
class TestHost {
public:
    TestHost();
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // A double array; values default to 0, 1, 2, ... in column-major order.
    HostArray* doubles(const std::vector<long long>& dims, const std::vector<double>& values = {});
    HostArray* scalar(double value);
    HostArray* row(const std::vector<double>& values);
    // Any class, values converted as the class would store them; values of
    // another count than the extents give are a misuse.
    HostArray* ofClass(TestClass type, const std::vector<long long>& dims, const std::vector<double>& values = {});
    HostArray* complexDoubles(const std::vector<long long>& dims);
    HostArray* sparseDoubles(const std::vector<long long>& dims);
    // Extents only: no element is stored, every read of one is recorded.
    HostArray* huge(const std::vector<long long>& dims);
    // A structure array (1x1 by default) whose element 0 holds the fields set.
    HostArray* structure(const std::vector<long long>& dims = {1, 1});
    void setField(HostArray* structure, const std::string& name, const HostArray* value);
    // A 1x1 structure with the given fields, in this order.
    HostArray* options(const std::vector<std::pair<std::string, const HostArray*>>& fields);

    HostArray* adopt(std::unique_ptr<HostArray> array);

    // The next array an entry creates cannot be had: the host hands back
    // null, as the oct-file host does when Octave has not the memory.
    void failNextOutput() { failNextOutput_ = true; }
    bool takeOutputFailure() {
        const bool failing = failNextOutput_;
        failNextOutput_ = false;
        return failing;
    }

    int outputsCreated() const { return outputsCreated_; }
    // Reads outside an array and calls outside the host's contract.
    int misuses() const { return misuses_; }

    static TestHost& current();

    // Used by the host functions.
    void noteOutputCreated() { ++outputsCreated_; }
    void noteMisuse() { ++misuses_; }

private:
    std::vector<std::unique_ptr<HostArray>> arrays_;
    int outputsCreated_ = 0;
    int misuses_ = 0;
    bool failNextOutput_ = false;
};

// The number of elements, the product of the extents.
long long elementCount(const HostArray& array);

// The product of a list of extents (small test shapes).
long long countOf(const std::vector<long long>& dims);

// What the test host puts in the elements of an array made unset (a
// signalling NaN of its own payload).
double unsetElement();

// count values of a short sawtooth, scale * ((i * 37) % 11) - 0.4: data
// for sound calls of the entries.
std::vector<double> sawtooth(size_t count, double scale);

// Whether every real element is 0 (an output that nothing wrote).
bool allZero(const HostArray* array);

// What one call of an entry left: the console text and the output slot.
struct EntryResult {
    std::string console;
    HostArray* output = nullptr;
    HostArray* info = nullptr;  // the second output, when two were requested
};

typedef void (*EntryFunction)(int, HostArray**, int, const HostArray* const*);

// Calls the entry with the inputs and `outputs` requested outputs (one, or
// two for the result and info), capturing the console.
EntryResult callEntry(EntryFunction entry, const std::vector<const HostArray*>& inputs, int outputs = 1);

// The value of a field of a structure's element 0; null when it has none.
const HostArray* fieldOf(const HostArray* structure, const std::string& name);

// The text of a char array, one byte per element.
std::string textOf(const HostArray* chars);

#endif
