/*
 * Holds the option rows as constant data, with two linear scans over them. The EntryOptions
 * constructor stores defaults through the rows' member pointers, and readOptions walks the rows in
 * order, so verbose must stay first for its value to govern the later notices. The usage text
 * follows usagePlace instead, whatever the row order.
 */
#include "option_table.h"

#include <cstring>

#include "core/console.h"

const double defaultQmf[4] = {.482962913145, .836516303738, .224143868042, -.129409522551};

// Notice and usage strings are formats given one int, the default; those of qmf and dimensions
// hold no %i and leave it unused. A null member pointer is only valid for filter and
// dimensionList, since readInteger dereferences it.
const OptionRow optionTable[] = {
    {"verbose", OptionKind::flag, 0, &EntryOptions::verbose, entryModule::all, nullptr, nullptr, 0},
    {"L", OptionKind::integer, 3, &EntryOptions::L, entryModule::all, "Number of scales set to default value (%i)\n",
     "   - L: number of scales (default: %i)\n", 3},
    {"isometric", OptionKind::flag, 0, &EntryOptions::isometric, entryModule::all,
     "Isometric mode ''isometric'' set to default value (%i).\n",
     "   - isometric: using isometric transform or noise normalized transform (default = %i)\n", 6},
    {"MaximumIteration", OptionKind::integer, 24, &EntryOptions::maximumIteration,
     entryModule::thresholding | entryModule::inversion,
     "Maximum number of iterations ''MaximumIteration'' set to default value (%i).\n",
     "   - MaximumIteration: number of iterations (default: %i)\n", 4},
    {"nonNegative", OptionKind::flag, 0, &EntryOptions::nonNegative, entryModule::inversion,
     "Non-negative mode ''nonNegative'' set to default value (%i).\n",
     "   - nonNegative: find non-negative sources only (default: %i)\n", 5},
    {"qmf", OptionKind::filter, 0, nullptr, entryModule::all, "Filter ''qmf'' set to default value (Daubechies-4).\n",
     "   - qmf: filter (default: Daubechies-4)\n", 1},
    {"dimensions", OptionKind::dimensionList, 0, nullptr, entryModule::all,
     "Wavelet dimensions ''dimensions'' set to default value (all but 1).\n",
     "   - dimensions: vector containing the wavelet dimension(s) (default: all but dimension 1)\n", 2},
    // 0: the default count (VANTEL_NUM_THREADS, or the cores).
    {"threads", OptionKind::count, 0, &EntryOptions::threads, entryModule::all, nullptr, nullptr, 0},
};

const int optionCount = static_cast<int>(sizeof(optionTable) / sizeof(optionTable[0]));

const OptionRow* optionRow(const char* name) {
    // The match is case-sensitive: "l" does not find L.
    for (int i = 0; i < optionCount; ++i)
        if (std::strcmp(optionTable[i].name, name) == 0) return &optionTable[i];
    return nullptr;
}

void printOptionUsage(unsigned module, int optionInput) {
    const char* const suffix = optionInput == 1 ? "st" : optionInput == 2 ? "nd" : optionInput == 3 ? "rd" : "th";
    consolePrintf("The optional %i%s input parameter structure can include fields:\n", optionInput, suffix);
    // One pass per place gives usage order without sorting: place 1 finds qmf, 2 dimensions, 3 L.
    // Places must lie within 1 to optionCount to be printed, so rows with 0 never match.
    for (int place = 1; place <= optionCount; ++place) {
        for (int i = 0; i < optionCount; ++i) {
            const OptionRow& row = optionTable[i];
            if (row.usagePlace == place && (row.readBy & module) != 0) consolePrintf(row.usage, row.defaultValue);
        }
    }
}
