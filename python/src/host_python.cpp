// The host interface over the Python package's arrays (host_python.h).
// Sizes are narrowed to int only after a range check, as in the other hosts.
#include "host_python.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "core/interruption.h"
#include "core/page_advice.h"

namespace {

// Answers the host calls of an entry from plain HostArray records, so that reading inputs, making
// outputs and printing need no Python call. hostRunEntry brackets the entry: it directs console
// text into the caller's string, installs the interruption query, and afterwards restores the
// console and drops the outputs of an interrupted call. The target string is held in this one
// process-wide pointer, so two calls must not overlap. A structure or text handle measures 1 by 1
// and yields no elements.
std::string* callText = nullptr;

// The text of a call is kept for the package to raise or warn with; the
// console of a Python process is not the place for it.
void keepText(const char* text) {
    // Text printed outside hostRunEntry finds a null pointer here and is dropped.
    if (callText != nullptr) callText->append(text);
}

bool narrow(unsigned long long value, int* out) {
    // A refused value leaves *out untouched; hostNumberOfDimensions relies on this for its INT_MAX
    // fallback.
    if (value > static_cast<unsigned long long>(INT_MAX)) return false;
    *out = static_cast<int>(value);
    return true;
}

bool isDoubles(const HostArray* array) { return array != nullptr && array->kind == HostArray::doubles; }

}  // namespace

HostArray::~HostArray() {
    if (ownsData) std::free(data);
}

long long HostArray::elementCount() const {
    if (kind != doubles) return 1;
    unsigned long long count = 1;
    for (long long extent : extents) {
        const unsigned long long e = static_cast<unsigned long long>(extent);
        // The product saturates instead of wrapping: with extents 2^40 and 2^40, count exceeds
        // ULLONG_MAX / 2^40 at the second step and becomes ULLONG_MAX. A later extent of 0 still
        // brings it to 0.
        count = e != 0 && count > ULLONG_MAX / e ? ULLONG_MAX : count * e;
    }
    return count > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(count);
}

// Clearing ownsData keeps the destructor from freeing the block; whoever takes it must release it
// with std::free.
double* HostArray::releaseData() {
    double* released = data;
    data = nullptr;
    ownsData = false;
    return released;
}

std::unique_ptr<HostArray> hostBorrowDoubles(const std::vector<long long>& extents, double* data) {
    std::unique_ptr<HostArray> array(new HostArray);
    // Extents {5} become {5, 1} and {3, 4, 1, 1} become {3, 4}, while {3, 1, 2} stays because its
    // 1 is not trailing. The data pointer is not owned, so the caller's memory must outlive the
    // handle.
    array->extents = extents;
    while (array->extents.size() < 2) array->extents.push_back(1);
    while (array->extents.size() > 2 && array->extents.back() == 1) array->extents.pop_back();
    array->data = data;
    return array;
}

bool hostRunEntry(HostEntry entry, int nlhs, HostArray** outputs, int nrhs, const HostArray* const* inputs,
                  bool (*interruptQuery)(), std::string* text) {
    // The target is set before the sink is installed and cleared after the sink is restored, so no
    // text of the entry is lost.
    callText = text;
    const ConsoleSink previous = setConsoleSink(keepText);
    bool interrupted = false;
    {
        InterruptScope scope(interruptQuery);
        entry(nlhs, outputs, nrhs, inputs);
        interrupted = interruptionSeen();
    }
    setConsoleSink(previous);
    callText = nullptr;
    if (!interrupted) return true;
    // Both slots are visited even when nlhs is 1, so outputs must have two elements, with null in
    // the unused one. Resetting them to null prevents a second delete by the caller.
    for (int k = 0; k < 2; ++k) {
        delete outputs[k];
        outputs[k] = nullptr;
    }
    return false;
}

void hostInstallConsoleSink() { setConsoleSink(keepText); }

bool hostIsDouble(const HostArray* array) { return isDoubles(array); }
bool hostIsNumeric(const HostArray* array) { return isDoubles(array); }
bool hostIsLogical(const HostArray*) { return false; }
bool hostIsComplex(const HostArray*) { return false; }
bool hostIsSparse(const HostArray*) { return false; }
bool hostIsStruct(const HostArray* array) { return array != nullptr && array->kind == HostArray::structure; }

int hostNumberOfDimensions(const HostArray* array) {
    if (!isDoubles(array)) return 2;
    int count = INT_MAX;
    narrow(static_cast<unsigned long long>(array->extents.size()), &count);
    return count;
}

bool hostDimension(const HostArray* array, int dim, int* extent) {
    if (!isDoubles(array)) return narrow(1, extent);
    // dim is zero-based and must be below the number of dimensions, since the index is not
    // checked.
    return narrow(static_cast<unsigned long long>(array->extents[static_cast<size_t>(dim)]), extent);
}

bool hostElementCount(const HostArray* array, int* count) {
    return narrow(static_cast<unsigned long long>(array->elementCount()), count);
}

bool hostLength(const HostArray* array, int* length) {
    if (!isDoubles(array)) return narrow(1, length);
    const unsigned long long rows = static_cast<unsigned long long>(array->extents[0]);
    unsigned long long columns = 1;
    // Every dimension after the first counts as columns: a 2x3x4 array has 2 rows and 12 columns,
    // so its length is 12.
    for (size_t k = 1; k < array->extents.size(); ++k) {
        const unsigned long long extent = static_cast<unsigned long long>(array->extents[k]);
        columns = extent != 0 && columns > ULLONG_MAX / extent ? ULLONG_MAX : columns * extent;
    }
    return narrow(rows > columns ? rows : columns, length);
}

double* hostRealData(const HostArray* array) { return isDoubles(array) ? array->data : nullptr; }

bool hostRealElement(const HostArray* array, int index, double* value) {
    if (!isDoubles(array) || array->data == nullptr || index < 0 || index >= array->elementCount()) return false;
    *value = array->data[index];
    return true;
}

bool hostFindField(const HostArray* structure, const char* name, const HostArray** value) {
    if (!hostIsStruct(structure)) return false;
    for (size_t k = 0; k < structure->names.size(); ++k) {
        // The first match wins. True with a null *value means the field exists but holds nothing.
        if (structure->names[k] == name) {
            *value = structure->fields[k].get();
            return true;
        }
    }
    return false;
}

namespace {

// As the oct-file host makes its outputs: a large one is marked for huge
// pages before anything touches it, then set to 0 in one sweep or, for an
// output the call writes whole, left for the computation's threads to touch
// first (while the call still looks at Ctrl-C).
HostArray* createArray(int numDims, const int* sizes, bool zeroed) {
    const int count = numDims < 4 ? numDims : 4;
    std::vector<long long> extents;
    size_t elements = 1;
    for (int k = 0; k < count; ++k) {
        extents.push_back(sizes[k]);
        elements *= static_cast<size_t>(sizes[k]);
    }
    // An empty array still gets room for one double, so a null from malloc can only mean that
    // memory ran out.
    const size_t bytes = (elements > 0 ? elements : 1) * sizeof(double);
    double* data = static_cast<double*>(std::malloc(bytes));
    if (data == nullptr) return nullptr;
    if (bytes >= HUGE_PAGE_ADVICE_MINIMUM) adviseHugePages(data, bytes);
    if (zeroed) std::memset(data, 0, bytes);
    HostArray* output = hostBorrowDoubles(extents, data).release();
    // The borrowing helper normalises the extents but leaves the handle without ownership; this
    // flag makes the destructor free the block.
    output->ownsData = true;
    return output;
}

}  // namespace

HostArray* hostCreateDoubleArray(int numDims, const int* sizes) { return createArray(numDims, sizes, true); }

// The elements are indeterminate until written, so the computation must fill all of them before
// they are read.
HostArray* hostCreateUnsetDoubleArray(int numDims, const int* sizes) { return createArray(numDims, sizes, false); }

HostArray* hostCreateStruct(int numFields, const char* const* names) {
    HostArray* structure = new HostArray;
    structure->kind = HostArray::structure;
    for (int k = 0; k < numFields; ++k) {
        structure->names.emplace_back(names[k]);
        // Each field starts as null, keeping names and fields the same length until hostSetField
        // fills them.
        structure->fields.emplace_back(nullptr);
    }
    return structure;
}

void hostSetField(HostArray* structure, int field, HostArray* value) {
    // The structure takes ownership of value and deletes what the field held before; field is the
    // name's position in the list given to hostCreateStruct.
    structure->fields[static_cast<size_t>(field)].reset(value);
}

HostArray* hostCreateDoubleScalar(double value) { return hostCreateDoubleRow(1, &value); }

HostArray* hostCreateCharRow(const char* text) {
    HostArray* row = new HostArray;
    row->kind = HostArray::text;
    row->chars = text;
    return row;
}

HostArray* hostCreateDoubleRow(int count, const double* values) {
    const int sizes[2] = {1, count};
    HostArray* row = hostCreateDoubleArray(2, sizes);
    // Null reaches the caller when memory runs out, also through hostCreateDoubleScalar. A count
    // of 0 gives a 1x0 row and values is not read.
    if (row == nullptr) return nullptr;
    for (int k = 0; k < count; ++k) row->data[k] = values[k];
    return row;
}
