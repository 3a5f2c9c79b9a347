// The option structure of the three modules, read by the rows of the option
// table (option_table.h), with the default filter and dimension list.
#ifndef VANTEL_MEX_OPTIONS_H
#define VANTEL_MEX_OPTIONS_H

#include "core/vector_data.h"
#include "host.h"

// What the option step yields for one call; releases its vectors when it
// goes out of scope.
class EntryOptions {
public:
    int verbose;
    int L;
    int isometric;
    int maximumIteration;
    int nonNegative;
    int threads;              // 0: the default count (VANTEL_NUM_THREADS, or the cores)
    vectorData<double>* qmf;  // borrowed from the structure, or the owned default
    vectorData<int>* dims;    // owned, 0-based
    bool valid;               // false after the L error or a refused value
    bool outOfMemory;         // the list or the default filter could not be allocated

    EntryOptions();
    ~EntryOptions();
    EntryOptions(const EntryOptions&) = delete;
    EntryOptions& operator=(const EntryOptions&) = delete;
};

// Reads the fields that module (an entryModule bit) reads from structure
// (null when the caller gave no option argument), printing notices under
// verbose and an error for every value it refuses; numDims (of the entry's
// first view) sizes the default dimension list. The filter and the list
// always exist afterwards.
void readOptions(const HostArray* structure, int numDims, unsigned module, EntryOptions& options);

#endif
