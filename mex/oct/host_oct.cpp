// The host interface over Octave's C++ API, for the oct-file modules. A
// handle holds the octave_value itself (reference counted, never copied);
// elements are read in place and only the output is ever written. Built only
// into the oct-file modules, never into the library.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <list>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <octave/quit.h>
#include <octave/version.h>

#include "core/console.h"
#include "core/interruption.h"
#include "core/page_advice.h"
#include "host_oct.h"

struct HostArray {
    octave_value value;
    // The elements as doubles, taken once on demand: for a full double
    // matrix this shares the value's storage; for anything else (a range, a
    // diagonal matrix, integers) it is a converted array kept for the call.
    mutable NDArray real;
    mutable bool realTaken = false;
    // The output's storage, written by the entry while real is its only owner.
    double* writable = nullptr;
    // Field values looked up in a structure, kept alive for the call, and
    // the structure's map, taken once: a call looks up every option field.
    mutable std::list<HostArray> fields;
    mutable std::unique_ptr<octave_map> fieldMap;
    // A structure the entry creates: its fields, in the order made.
    bool createdStruct = false;
    std::vector<std::string> fieldNames;
    octave_scalar_map map;
};

namespace {

void octaveSink(const char* text) {
    octave_stdout << text;
    octave_stdout.flush();
}

// Ctrl-C sets Octave's interrupt state; Octave acts on it at its next
// check, which an interrupted call makes itself once it has released all.
bool octaveInterruptPending() { return octave_interrupt_state > 0; }

// Ends the call as Octave ends an interrupted built-in: no value, back to
// the prompt (or out of the script), the session usable.
[[noreturn]] void endInterruptedCall() {
    octave_quit();
    throw octave::interrupt_exception();
}

bool narrow(unsigned long long value, int* out) {
    if (value > static_cast<unsigned long long>(INT_MAX)) return false;
    *out = static_cast<int>(value);
    return true;
}

bool isRealFull(const HostArray* array) {
    const octave_value& v = array->value;
    return (v.isnumeric() || v.islogical()) && !v.iscomplex() && !v.issparse();
}

// Only ever called for real, full numeric or logical values.
const NDArray& realOf(const HostArray* array) {
    if (!array->realTaken) {
        array->real = array->value.array_value();
        array->realTaken = true;
    }
    return array->real;
}

#if OCTAVE_MAJOR_VERSION >= 7
template <typename A>
struct AllocatorOf;
template <typename T, typename Alloc>
struct AllocatorOf<Array<T, Alloc>> {
    typedef Alloc type;
};
#endif

// A new array of the given extents, every element 0 (zeroed) or not set.
// Octave's constructors set each element as they allocate, which touches
// every page of a large array (one fault per 4 KB) before it could be marked
// for huge pages; from Octave 7 on, an array adopts storage from its own
// allocator, so a large one is allocated here, marked, then set to 0 or
// left for the computation to write (its pages then first touched by the
// threads that write them, while the call still looks at Ctrl-C).
NDArray newArray(const dim_vector& dims, bool zeroed) {
#if OCTAVE_MAJOR_VERSION >= 7
    const octave_idx_type count = dims.safe_numel();
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(double);
    if (count > 0 && bytes >= HUGE_PAGE_ADVICE_MINIMUM) {
        typedef AllocatorOf<Array<double>>::type Allocator;
        Allocator allocator;
        double* values = std::allocator_traits<Allocator>::allocate(allocator, static_cast<std::size_t>(count));
        adviseHugePages(values, bytes);
        if (zeroed) std::fill_n(values, count, 0.0);
        const Array<double> storage(values, dims, allocator);
        return NDArray(storage);
    }
#endif
    return zeroed ? NDArray(dims, 0.0) : NDArray(dims);
}

HostArray* createArray(int numDims, const int* sizes, bool zeroed) {
    const int count = numDims < 4 ? numDims : 4;
    dim_vector dims;
    dims.resize(count < 2 ? 2 : count, 1);
    for (int k = 0; k < count; ++k) dims(k) = sizes[k];
    // The array first: when its allocation fails, nothing is left behind,
    // and the entry reports it in its own words.
    NDArray real;
    HostArray* output = nullptr;
    try {
        real = newArray(dims, zeroed);
        output = new HostArray;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    output->real = real;
    real = NDArray();  // the handle's the only reference: fortran_vec copies nothing
    output->realTaken = true;
    output->writable = output->real.fortran_vec();
    return output;
}

}  // namespace

void hostInstallConsoleSink() { setConsoleSink(octaveSink); }

bool hostIsDouble(const HostArray* array) { return array->value.is_double_type(); }
bool hostIsNumeric(const HostArray* array) { return array->value.isnumeric(); }
bool hostIsLogical(const HostArray* array) { return array->value.islogical(); }
bool hostIsComplex(const HostArray* array) { return array->value.iscomplex(); }
bool hostIsSparse(const HostArray* array) { return array->value.issparse(); }
bool hostIsStruct(const HostArray* array) { return array->value.isstruct(); }

int hostNumberOfDimensions(const HostArray* array) {
    int count = INT_MAX;
    narrow(static_cast<unsigned long long>(array->value.dims().ndims()), &count);
    return count;
}

bool hostDimension(const HostArray* array, int dim, int* extent) {
    return narrow(static_cast<unsigned long long>(array->value.dims()(dim)), extent);
}

bool hostElementCount(const HostArray* array, int* count) {
    return narrow(static_cast<unsigned long long>(array->value.dims().numel()), count);
}

bool hostLength(const HostArray* array, int* length) {
    const dim_vector dims = array->value.dims();
    const unsigned long long rows = static_cast<unsigned long long>(dims(0));
    // Saturates: an empty array may list extents whose product overflows.
    unsigned long long columns = 1;
    for (int k = 1; k < dims.ndims(); ++k) {
        const unsigned long long extent = static_cast<unsigned long long>(dims(k));
        columns = extent != 0 && columns > ULLONG_MAX / extent ? ULLONG_MAX : columns * extent;
    }
    return narrow(rows > columns ? rows : columns, length);
}

double* hostRealData(const HostArray* array) {
    if (array->writable != nullptr) return array->writable;
    if (!isRealFull(array)) return nullptr;
    // The entries only read inputs; the const data never unshares the value.
    return const_cast<double*>(realOf(array).data());
}

bool hostRealElement(const HostArray* array, int index, double* value) {
    if (!isRealFull(array)) return false;
    const NDArray& real = realOf(array);
    if (index < 0 || index >= real.numel()) return false;
    *value = real.data()[index];
    return true;
}

bool hostFindField(const HostArray* structure, const char* name, const HostArray** value) {
    if (!structure->fieldMap) structure->fieldMap.reset(new octave_map(structure->value.map_value()));
    const octave_map& map = *structure->fieldMap;
    if (!map.isfield(name)) return false;
    *value = nullptr;
    const Cell contents = map.contents(name);
    if (contents.numel() == 0) return true;
    structure->fields.emplace_back();
    structure->fields.back().value = contents(0);
    *value = &structure->fields.back();
    return true;
}

HostArray* hostCreateDoubleArray(int numDims, const int* sizes) { return createArray(numDims, sizes, true); }

HostArray* hostCreateUnsetDoubleArray(int numDims, const int* sizes) { return createArray(numDims, sizes, false); }

HostArray* hostCreateStruct(int numFields, const char* const* names) {
    HostArray* structure = new HostArray;
    structure->createdStruct = true;
    for (int k = 0; k < numFields; ++k) {
        structure->fieldNames.emplace_back(names[k]);
        structure->map.assign(names[k], Matrix());
    }
    return structure;
}

void hostSetField(HostArray* structure, int field, HostArray* value) {
    structure->map.assign(structure->fieldNames[static_cast<size_t>(field)], value->value);
    delete value;
}

HostArray* hostCreateDoubleScalar(double value) {
    HostArray* scalar = new HostArray;
    scalar->value = octave_value(value);
    return scalar;
}

HostArray* hostCreateCharRow(const char* text) {
    HostArray* row = new HostArray;
    row->value = octave_value(std::string(text));
    return row;
}

HostArray* hostCreateDoubleRow(int count, const double* values) {
    RowVector elements(count);
    for (int k = 0; k < count; ++k) elements(k) = values[k];
    HostArray* row = new HostArray;
    row->value = octave_value(elements);
    return row;
}

octave_value_list hostCallEntry(HostEntry entry, const octave_value_list& args, int nargout) {
    hostInstallConsoleSink();
    const int nrhs = args.length();
    std::vector<HostArray> inputs(static_cast<size_t>(nrhs));
    std::vector<const HostArray*> handles(static_cast<size_t>(nrhs));
    for (int k = 0; k < nrhs; ++k) {
        inputs[k].value = args(k);
        handles[k] = &inputs[k];
    }
    HostArray* outputs[2] = {nullptr, nullptr};
    bool interrupted = false;
    {
        InterruptScope scope(octaveInterruptPending);
        entry(nargout, outputs, nrhs, handles.data());
        interrupted = interruptionSeen();
    }
    if (interrupted) {
        delete outputs[0];
        delete outputs[1];
        endInterruptedCall();
    }
    octave_value_list result;
    if (outputs[0] != nullptr) {
        // The value shares the storage the entry wrote; nothing is copied.
        result(0) = octave_value(outputs[0]->real);
        delete outputs[0];
    }
    if (outputs[1] != nullptr) {
        result(1) = octave_value(outputs[1]->map);
        delete outputs[1];
    }
    return result;
}
