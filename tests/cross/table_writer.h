// Writes results as text that two builds can compare with diff: every double
// as the hex of its 64 bits, so that equal lines mean bit-identical values.
#ifndef VANTEL_TESTS_CROSS_TABLE_WRITER_H
#define VANTEL_TESTS_CROSS_TABLE_WRITER_H

#include <cstdio>
#include <string>

#include "core/ndim_data.h"

class TableWriter {
public:
    explicit TableWriter(std::FILE* out);

    // Starts a case; later lines carry its name.
    void beginCase(const std::string& name);
    void status(int value);
    // Every element of the view, column-major over its extents.
    void values(const NdimData& view);
    // A console message of the library, line breaks escaped.
    void message(const char* text);

private:
    std::FILE* out;
    std::string caseName;
};

// The 16 hex digits of the bits of a double.
void doubleToHex(double value, char digits[17]);

#endif
