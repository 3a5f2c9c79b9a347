// What an option field is, once: its name, how it is read, its default,
// which modules read it, the notice printed under verbose when it is absent,
// and its line in the usage text. The reading of the option structure, the
// notices and the usage texts of the three entries all come from this table.
#ifndef VANTEL_MEX_OPTION_TABLE_H
#define VANTEL_MEX_OPTION_TABLE_H

#include "options.h"

// The modules, as bits of a row's readBy.
namespace entryModule {
constexpr unsigned transform = 1;
constexpr unsigned thresholding = 2;
constexpr unsigned inversion = 4;
constexpr unsigned all = transform | thresholding | inversion;
}  // namespace entryModule

enum class OptionKind {
    integer,        // the first element truncated toward zero
    flag,           // an integer of which only "non-zero" counts
    count,          // an integer that must not be negative
    filter,         // a vector of doubles, borrowed
    dimensionList,  // 1-based dimension numbers, kept 0-based
};

struct OptionRow {
    const char* name;
    OptionKind kind;
    // The default of an integer, flag or count; a filter or a dimension list
    // is made by readOptions when the field is absent.
    int defaultValue;
    int EntryOptions::*value;  // where an integer, flag or count goes; null for the others
    unsigned readBy;           // entryModule bits
    // Printed under verbose when the field is absent, with the default for
    // %i; null: no notice (verbose itself, and threads, whose count changes
    // no result).
    const char* notice;
    // The field's line of the usage text, with the default for %i, and its
    // place there (1 first); null and 0: the usage text does not list it.
    const char* usage;
    int usagePlace;
};

// The default filter: four Daubechies-4 coefficients to twelve decimals.
extern const double defaultQmf[4];

// The rows in reading order: the fields are looked up in this order and
// their notices printed in it.
extern const OptionRow optionTable[];
extern const int optionCount;

// The row of a field, or null.
const OptionRow* optionRow(const char* name);

// The usage text after an entry's argument lines: the line that introduces
// the option structure (the input at optionInput, 1-based), then the line of
// every field the module lists, in usage order.
void printOptionUsage(unsigned module, int optionInput);

#endif
