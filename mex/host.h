// The host interface of the modules: an opaque array handle and the few
// queries and calls the entries need. host_mex.cpp implements it over the
// MATLAB/Octave MEX API, oct/host_oct.cpp over Octave's C++ API (the oct-file
// modules); the C++ tests implement it over their own arrays.
// Sizes and counts come back as 32-bit ints only when they fit.
#ifndef VANTEL_MEX_HOST_H
#define VANTEL_MEX_HOST_H

struct HostArray;

// A module entry: the output slots, the input count and the input handles.
typedef void (*HostEntry)(int nlhs, HostArray** plhs, int nrhs, const HostArray* const* prhs);

// Routes consolePrintf to the host console.
void hostInstallConsoleSink();

// Class queries.
bool hostIsDouble(const HostArray* array);
bool hostIsNumeric(const HostArray* array);  // integer, single or double
bool hostIsLogical(const HostArray* array);
bool hostIsComplex(const HostArray* array);
bool hostIsSparse(const HostArray* array);
bool hostIsStruct(const HostArray* array);

// Number of dimensions, at least 2; a count beyond the int range comes back
// as the largest int.
int hostNumberOfDimensions(const HostArray* array);

// Extent along dimension dim (0-based, below the number of dimensions);
// false when it does not fit in an int.
bool hostDimension(const HostArray* array, int dim, int* extent);

// Number of elements; false when it does not fit in an int.
bool hostElementCount(const HostArray* array, int* count);

// The larger of the row count and the column count (all dimensions after
// the first taken together); false when it does not fit in an int.
bool hostLength(const HostArray* array, int* length);

// First element of the real part, read as doubles, column-major. May be null
// for an empty array.
double* hostRealData(const HostArray* array);

// Element index (below the element count) of a full, real numeric or logical
// array, converted to double; false for any other kind of array.
bool hostRealElement(const HostArray* array, int index, double* value);

// Looks a field up by name in element 0 of a structure. False when the
// structure has no such field; otherwise *value is the field's value, which
// may be null when the host holds none.
bool hostFindField(const HostArray* structure, const char* name, const HostArray** value);

// A new real double array of the given extents, every element 0, owned by
// the host once stored in an output slot. Extents are non-negative and their
// product fits in an int. Null when the host has not the memory and lets the
// module see it (the oct-file host); the MEX hosts raise their own error and
// end the call instead.
HostArray* hostCreateDoubleArray(int numDims, const int* sizes);

// The same array with its elements not set, for an output that the call
// writes whole: a large one is then not touched page by page, on the
// calling thread, before the computation could be interrupted.
HostArray* hostCreateUnsetDoubleArray(int numDims, const int* sizes);

// The pieces of a structure output. hostCreateStruct makes a 1x1 structure
// with numFields fields of these names, in this order, each holding an
// empty double array until hostSetField hands it a value made by one of the
// three functions below; the value then belongs to the structure.
HostArray* hostCreateStruct(int numFields, const char* const* names);
void hostSetField(HostArray* structure, int field, HostArray* value);
HostArray* hostCreateDoubleScalar(double value);
// A 1 x n char row of the n bytes of text; a 0x0 char array ('') for "".
HostArray* hostCreateCharRow(const char* text);
// A 1 x count double row of the values (1x0 for count 0).
HostArray* hostCreateDoubleRow(int count, const double* values);

#endif
