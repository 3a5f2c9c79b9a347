/*
 * Gates each conversion: array kind and emptiness first, then the first element, then the int
 * range.
 */
#include "host_values.h"

bool truncateToInt(double value, int* out) {
    // NaN fails both comparisons; 2147483647.9 passes and truncates to 2147483647.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return false;
    *out = static_cast<int>(value);
    return true;
}

bool isRealNumbers(const HostArray* value) {
    if (value == nullptr) return false;
    if (!hostIsNumeric(value) && !hostIsLogical(value)) return false;
    if (hostIsComplex(value) || hostIsSparse(value)) return false;
    int count = 0;
    // A count too large for int still means non-empty.
    return !hostElementCount(value, &count) || count > 0;
}

bool readFirstAsInt(const HostArray* value, int* out) {
    double first = 0.0;
    return isRealNumbers(value) && hostRealElement(value, 0, &first) && truncateToInt(first, out);
}
