#include "options.h"

#include "core/console.h"
#include "host_values.h"

const double defaultQmf[4] = {.482962913145, .836516303738, .224143868042, -.129409522551};

EntryOptions::EntryOptions()
    : verbose(0), L(3), isometric(0), maximumIteration(24), nonNegative(0), threads(0), qmf(nullptr), dims(nullptr),
      valid(true), outOfMemory(false) {}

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

void readQmf(const HostArray* structure, EntryOptions& options) {
    const HostArray* field = nullptr;
    if (!hostFindField(structure, "qmf", &field)) {
        if (options.verbose != 0) consolePrintf("Filter ''qmf'' set to default value (Daubechies-4).\n");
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

void readDimensions(const HostArray* structure, EntryOptions& options) {
    const HostArray* field = nullptr;
    if (!hostFindField(structure, "dimensions", &field)) {
        if (options.verbose != 0)
            consolePrintf("Wavelet dimensions ''dimensions'' set to default value (all but 1).\n");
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

void readFields(const HostArray* structure, const OptionFields& fields, EntryOptions& options) {
    readIntField(structure, "verbose", &options.verbose, options);
    const bool verbose = options.verbose != 0;
    if (!readIntField(structure, "L", &options.L, options) && verbose)
        consolePrintf("Number of scales set to default value (%i)\n", 3);
    if (!readIntField(structure, "isometric", &options.isometric, options) && verbose)
        consolePrintf("Isometric mode ''isometric'' set to default value (%i).\n", 0);
    if (fields.maximumIteration && !readIntField(structure, "MaximumIteration", &options.maximumIteration, options) &&
        verbose)
        consolePrintf("Maximum number of iterations ''MaximumIteration'' set to default value (%i).\n", 24);
    if (fields.nonNegative && !readIntField(structure, "nonNegative", &options.nonNegative, options) && verbose)
        consolePrintf("Non-negative mode ''nonNegative'' set to default value (%i).\n", 0);
    readQmf(structure, options);
    readDimensions(structure, options);
    // No notice when absent: the count changes no result.
    if (readIntField(structure, "threads", &options.threads, options) && options.threads < 0) {
        consolePrintf("ERROR: option 'threads' must be a non-negative integer (0: the default count).\n");
        options.threads = 0;
        options.valid = false;
    }
}

// Only the first element of a structure is read, so any structure that has
// one will do.
bool isReadableStructure(const HostArray* structure) {
    int count = 0;
    return hostIsStruct(structure) && hostElementCount(structure, &count) && count >= 1;
}

}  // namespace

void readOptions(const HostArray* structure, int numDims, const OptionFields& fields, EntryOptions& options) {
    if (structure != nullptr) {
        if (isReadableStructure(structure)) {
            readFields(structure, fields, options);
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
        options.qmf = new vectorData<double>(4, nullptr, 1);
        if (options.qmf->allocationFailed()) {
            delete options.qmf;
            options.qmf = nullptr;
            options.outOfMemory = true;
        } else {
            for (int k = 0; k < 4; ++k) (*options.qmf)[k] = defaultQmf[k];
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
