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

// Buffers the library allocates itself from this many bytes up to
// HUGE_PAGE_ADVICE_MINIMUM start on a huge-page boundary (malloc's
// placement leaves at most one whole huge page inside such a buffer, often
// none), and are rounded up to whole huge pages where that adds at most a
// third of their bytes: a solver's wavelet-domain arrays of one 128 x 128
// slice of three scales (1.5 MB each, made at every call) then take one
// fault each, not 384, where the faults were a large share of a call, the
// more so with several threads faulting at once. The rounding is memory
// that nothing touches but that the huge page holds. Case: bench/ladder.sh,
// thresholding 128x128.
const std::size_t HUGE_PAGE_PLACEMENT_MINIMUM = std::size_t(3) << 19;

// Placed buffers alive at once; beyond them, large buffers are malloc's.
const int HUGE_PAGE_PLACED_MAXIMUM = 256;

// Memory for `bytes` (null when there is none), freed by releasePages:
// placed and marked as above where the kernel offers transparent huge
// pages (a mapping of its own), otherwise std::malloc's, marked from
// HUGE_PAGE_ADVICE_MINIMUM on (most of a larger buffer's huge pages lie
// inside it wherever it starts).
void* allocatePages(std::size_t bytes);
void releasePages(void* buffer);

// False where no buffer is ever placed: off Linux, and under
// AddressSanitizer, whose checks of malloc's memory a mapping would bypass.
bool buildPlacesPages();

#endif
