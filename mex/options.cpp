#include "options.h"

#include "core/console.h"
#include "host_values.h"
#include "option_table.h"

EntryOptions::EntryOptions()
    : verbose(), L(), isometric(), maximumIteration(), nonNegative(), threads(), qmf(nullptr), dims(nullptr),
      valid(true), outOfMemory(false) {
    for (int i = 0; i < optionCount; ++i)
        if (optionTable[i].value != nullptr) this->*optionTable[i].value = optionTable[i].defaultValue;
}

EntryOptions::~EntryOptions() {
    delete dims;
    delete qmf;
}

namespace {

// Reads an integer field; a present field that holds no usable number is
// refused and leaves the default.
bool readIntField(const HostArray* structure, const char* name, int* value, EntryOptions& options) {
    const HostArray* field = nullptr;
    if (!hostFindField(structure, name, &field)) return false;
    if (!readFirstAsInt(field, value)) {
        consolePrintf("ERROR: option '%s' must be a real number (finite, within the 32-bit integer range).\n",
                      name);
        options.valid = false;
    }
    return true;
}

// Under verbose, an absent field's notice, with its default.
void notice(const OptionRow& row, const EntryOptions& options) {
    if (options.verbose != 0 && row.notice != nullptr) consolePrintf(row.notice, row.defaultValue);
}

void readQmf(const HostArray* structure, const OptionRow& row, EntryOptions& options) {
    const HostArray* field = nullptr;
    if (!hostFindField(structure, row.name, &field)) {
        notice(row, options);
        return;
    }
    int count = 0;
    int length = 0;
    if (field == nullptr || !hostIsDouble(field) || hostIsComplex(field) || hostIsSparse(field) ||
        !hostElementCount(field, &count) || count == 0 || !hostLength(field, &length)) {
        consolePrintf("ERROR: option 'qmf' must be a non-empty, real, non-sparse double vector.\n");
        options.valid = false;
        return;
    }
    options.qmf = new vectorData<double>(length, hostRealData(field), 1);
}

void readDimensions(const HostArray* structure, const OptionRow& row, EntryOptions& options) {
    const HostArray* field = nullptr;
    if (!hostFindField(structure, row.name, &field)) {
        notice(row, options);
        return;
    }
    int length = 0;
    bool usable = isRealNumbers(field) && hostLength(field, &length);
    vectorData<int>* list = usable ? new vectorData<int>(length, nullptr, 1) : nullptr;
    if (list != nullptr && list->allocationFailed()) {
        delete list;  // reported by the allocation; the empty list below stands in
        options.outOfMemory = true;
        options.valid = false;
        return;
    }
    for (int i = 0; usable && i < length; ++i) {
        double element = 0.0;
        int number = 0;
        usable = hostRealElement(field, i, &element) && truncateToInt(element, &number) && number != -2147483647 - 1;
        if (usable) (*list)[i] = number - 1;
    }
    if (!usable) {
        delete list;
        consolePrintf("ERROR: option 'dimensions' must be a non-empty vector of real, finite dimension numbers.\n");
        options.valid = false;
        return;
    }
    options.dims = list;
}

void readInteger(const HostArray* structure, const OptionRow& row, EntryOptions& options) {
    int& value = options.*row.value;
    if (!readIntField(structure, row.name, &value, options)) {
        notice(row, options);
        return;
    }
    if (row.kind == OptionKind::count && value < 0) {
        consolePrintf("ERROR: option '%s' must be a non-negative integer (0: the default count).\n", row.name);
        value = row.defaultValue;
        options.valid = false;
    }
}

// The fields the module reads, in the table's order; verbose comes first,
// so that it decides every notice after it.
void readFields(const HostArray* structure, unsigned module, EntryOptions& options) {
    for (int i = 0; i < optionCount; ++i) {
        const OptionRow& row = optionTable[i];
        if ((row.readBy & module) == 0) continue;
        switch (row.kind) {
            case OptionKind::filter:
                readQmf(structure, row, options);
                break;
            case OptionKind::dimensionList:
                readDimensions(structure, row, options);
                break;
            case OptionKind::integer:
            case OptionKind::flag:
            case OptionKind::count:
                readInteger(structure, row, options);
                break;
        }
    }
}

// Only the first element of a structure is read, so any structure that has
// one will do.
bool isReadableStructure(const HostArray* structure) {
    int count = 0;
    return hostIsStruct(structure) && hostElementCount(structure, &count) && count >= 1;
}

}  // namespace

void readOptions(const HostArray* structure, int numDims, unsigned module, EntryOptions& options) {
    if (structure != nullptr) {
        if (isReadableStructure(structure)) {
            readFields(structure, module, options);
        } else {
            consolePrintf("ERROR: the options argument must be a structure with at least one element.\n");
            options.valid = false;
        }
    }
    if (options.dims == nullptr && !options.outOfMemory) {
        const int length = numDims > 1 ? numDims - 1 : 0;
        options.dims = new vectorData<int>(length, nullptr, 1);
        if (options.dims->allocationFailed()) {
            delete options.dims;
            options.dims = nullptr;
            options.outOfMemory = true;
        } else {
            for (int i = 0; i < length; ++i) (*options.dims)[i] = i + 1;
        }
    }
    // Memory that ran out for the list leaves the filter to its stand-in.
    if (options.qmf == nullptr && !options.outOfMemory) {
        const int length = static_cast<int>(sizeof(defaultQmf) / sizeof(defaultQmf[0]));
        options.qmf = new vectorData<double>(length, nullptr, 1);
        if (options.qmf->allocationFailed()) {
            delete options.qmf;
            options.qmf = nullptr;
            options.outOfMemory = true;
        } else {
            for (int k = 0; k < length; ++k) (*options.qmf)[k] = defaultQmf[k];
        }
    }
    // Out of memory (reported by the allocation): empty stand-ins, so that
    // the list and the filter always exist; nothing is computed.
    // Both are empty then, so that the transform object copies nothing.
    if (options.outOfMemory) {
        options.valid = false;
        delete options.dims;
        delete options.qmf;
        options.dims = new vectorData<int>(0, nullptr, 1);
        options.qmf = new vectorData<double>(0, nullptr, 1);
    }
    if (options.L < 0) {
        consolePrintf("ERROR: The number of levels, L, must be a non-negative integer.\n");
        options.valid = false;
    }
}
