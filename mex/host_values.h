// Numbers read from host values (option fields, the direction) without ever
// reading what a value does not hold or converting what an int cannot hold.
#ifndef VANTEL_MEX_HOST_VALUES_H
#define VANTEL_MEX_HOST_VALUES_H

#include "host.h"

// Truncates toward zero; false for NaN, infinities and values whose
// truncation lies outside the int range.
bool truncateToInt(double value, int* out);

// True when the value exists, holds at least one element and is a full,
// real numeric or logical array.
bool isRealNumbers(const HostArray* value);

// The first element of a value, truncated toward zero; false when the value
// is not isRealNumbers or its first element does not truncate into an int.
bool readFirstAsInt(const HostArray* value, int* out);

#endif
