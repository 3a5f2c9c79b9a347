// The library's own large buffers (the solvers' work arrays, the transform
// object's buffers) are marked for transparent huge pages where Linux
// offers them (its "madvise" mode, the default of many distributions): the
// first touch of a fresh buffer then takes one page fault per 2 MB instead
// of one per 4 KB, which on some machines costs as much as the pass that
// fills it. numpy marks its large arrays the same way. A hint only:
// contents, addresses and results do not change, and a refusal is ignored.
// Elsewhere it does nothing.
#ifndef VANTEL_CORE_PAGE_ADVICE_H
#define VANTEL_CORE_PAGE_ADVICE_H

#include <cstddef>

// Buffers below this many bytes are left alone.
const std::size_t HUGE_PAGE_ADVICE_MINIMUM = std::size_t(4) << 20;

// Marks the whole pages inside [buffer, buffer + bytes); buffer may be null.
void adviseHugePages(void* buffer, std::size_t bytes);

#endif
