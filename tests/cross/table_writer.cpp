/*
 * Writes one line of text per status, value or message, each starting with the name set by the
 * last beginCase. The stream belongs to the caller, who must keep it open while the writer is used
 * and close it afterwards.
 */
#include "table_writer.h"

#include <cstdint>
#include <cstring>

void doubleToHex(double value, char digits[17]) {
    std::uint64_t bits;
    // Copying the bits keeps 0.0 and -0.0 apart, as well as different NaNs.
    std::memcpy(&bits, &value, sizeof bits);
    static const char hex[] = "0123456789abcdef";
    // Fills from the right, lowest four bits first: 1.0 becomes 3ff0000000000000.
    for (int k = 15; k >= 0; --k) {
        digits[k] = hex[bits & 0xf];
        bits >>= 4;
    }
    digits[16] = '\0';
}

TableWriter::TableWriter(std::FILE* out) : out(out), caseName() {}

void TableWriter::beginCase(const std::string& name) { caseName = name; }

void TableWriter::status(int value) { std::fprintf(out, "%s status %d\n", caseName.c_str(), value); }

void TableWriter::values(const NdimData& view) {
    char digits[17];
    // Counts elements in the order visited, so line numbers do not depend on the steps of the
    // view.
    int index = 0;
    for (int i3 = 0; i3 < view.sizes[3]; ++i3)
        for (int i2 = 0; i2 < view.sizes[2]; ++i2)
            for (int i1 = 0; i1 < view.sizes[1]; ++i1)
                for (int i0 = 0; i0 < view.sizes[0]; ++i0) {
                    double v = view.data[i0 * view.steps[0] + i1 * view.steps[1] + i2 * view.steps[2] +
                                         i3 * view.steps[3]];
                    doubleToHex(v, digits);
                    std::fprintf(out, "%s %d %s\n", caseName.c_str(), index++, digits);
                }
}

void TableWriter::message(const char* text) {
    std::fprintf(out, "%s message ", caseName.c_str());
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n')
            std::fputs("\\n", out);
        else
            std::fputc(*c, out);
    }
    std::fputc('\n', out);
}
