// The host interface over the Python package's own arrays: what the pybind11
// module builds from numpy arrays and keyword options before a call, and what
// it turns back into numpy arrays and a dict after. Nothing here touches
// Python: the entry runs with the interpreter lock released.
#ifndef VANTEL_PYTHON_HOST_PYTHON_H
#define VANTEL_PYTHON_HOST_PYTHON_H

#include <memory>
#include <string>
#include <vector>

#include "mex/host.h"

struct HostArray {
    enum Kind { doubles, structure, text };
    Kind kind = doubles;
    // doubles: extents as Octave lists them (at least two, no trailing 1
    // beyond the second), the column-major elements, borrowed from a numpy
    // array or owned (an output, zeroed at allocation).
    std::vector<long long> extents;
    double* data = nullptr;
    bool ownsData = false;
    // structure: field names and values, in order (a null value: a field
    // that holds nothing).
    std::vector<std::string> names;
    std::vector<std::unique_ptr<HostArray>> fields;
    // text: a char row.
    std::string chars;

    HostArray() = default;
    ~HostArray();
    HostArray(const HostArray&) = delete;
    HostArray& operator=(const HostArray&) = delete;

    long long elementCount() const;
    // Hands the owned elements over (to a numpy array): the handle keeps none.
    double* releaseData();
};

// A borrowed double array of the given extents (trailing 1s beyond the
// second are dropped, as Octave does).
std::unique_ptr<HostArray> hostBorrowDoubles(const std::vector<long long>& extents, double* data);

// Runs one entry call: the console text kept in *text (never printed), the
// interruption query installed for the length of the call. Returns false when
// the call was interrupted (the outputs are then deleted).
bool hostRunEntry(HostEntry entry, int nlhs, HostArray** outputs, int nrhs, const HostArray* const* inputs,
                  bool (*interruptQuery)(), std::string* text);

#endif
