#include "page_advice.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__linux__)
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

void adviseHugePages(void* buffer, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (buffer == nullptr || bytes < HUGE_PAGE_ADVICE_MINIMUM) return;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return;
    const std::uintptr_t page = static_cast<std::uintptr_t>(pageSize);
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(buffer);
    // madvise takes whole pages only: the first page boundary at or after
    // the start, the last one at or before the end.
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + bytes) / page * page;
    if (end > first) (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)buffer;
    (void)bytes;
#endif
}

namespace {

// Not under AddressSanitizer, whose checks of malloc's memory the mapping
// would bypass.
#if defined(__SANITIZE_ADDRESS__)
#define VANTEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTEL_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__linux__) && defined(MADV_HUGEPAGE) && !defined(VANTEL_ADDRESS_SANITIZER)
#define VANTEL_PLACES_PAGES 1
#else
#define VANTEL_PLACES_PAGES 0
#endif

#if VANTEL_PLACES_PAGES
// The huge-page size of transparent huge pages, read once; 0 where the
// kernel has none or never gives them.
std::size_t readHugePageBytes() {
    char mode[128] = {};
    std::FILE* enabled = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (enabled == nullptr) return 0;
    const bool read = std::fgets(mode, sizeof mode, enabled) != nullptr;
    std::fclose(enabled);
    if (!read || std::strstr(mode, "[never]") != nullptr) return 0;
    std::FILE* size = std::fopen("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size", "r");
    if (size == nullptr) return 0;
    unsigned long long bytes = 0;
    if (std::fscanf(size, "%llu", &bytes) != 1) bytes = 0;
    std::fclose(size);
    // A power of two of at least a page, or nothing.
    if (bytes < 4096 || (bytes & (bytes - 1)) != 0 || bytes > (SIZE_MAX >> 2)) return 0;
    return static_cast<std::size_t>(bytes);
}

std::size_t hugePageBytes() {
    static const std::size_t bytes = readHugePageBytes();
    return bytes;
}

// The placed buffers alive, with their lengths. They are mappings of their
// own, not malloc's: freed, their pages go back at once, where malloc would
// keep the huge pages of a freed buffer inside its heap (and touch one to
// note a free gap before an aligned buffer). A fixed table, so that nothing
// here needs memory or has to be destroyed at exit; once it is full, large
// buffers are malloc's again.
struct Placed {
    void* buffer;
    std::size_t length;
};
std::mutex placedLock;
Placed placed[HUGE_PAGE_PLACED_MAXIMUM];
int placedCount = 0;

void lockPlaced() { placedLock.lock(); }
void unlockPlaced() { placedLock.unlock(); }

// A child made by fork while another thread held the lock gets it free.
void registerForkHandlers() {
    static const int registered = pthread_atfork(lockPlaced, unlockPlaced, unlockPlaced);
    (void)registered;
}

// `length` bytes at a multiple of `huge`, marked; null where the mapping or
// a place in the table cannot be had.
void* mapPlaced(std::size_t length, std::size_t huge) {
    registerForkHandlers();
    {
        const std::lock_guard<std::mutex> lock(placedLock);
        if (placedCount == HUGE_PAGE_PLACED_MAXIMUM) return nullptr;
        // Held for this buffer before it is mapped.
        placed[placedCount++] = Placed{nullptr, 0};
    }
    // Enough to hold an aligned run of `length`; the parts before and after
    // it are given back.
    const std::size_t mapped = length + huge;
    void* mapping = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    void* buffer = nullptr;
    if (mapping != MAP_FAILED) {
        const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(mapping);
        const std::uintptr_t start = (base + huge - 1) / huge * huge;
        if (start > base) (void)munmap(mapping, start - base);
        const std::uintptr_t end = start + length;
        if (base + mapped > end) (void)munmap(reinterpret_cast<void*>(end), base + mapped - end);
        buffer = reinterpret_cast<void*>(start);
        (void)madvise(buffer, length / huge * huge, MADV_HUGEPAGE);
    }
    const std::lock_guard<std::mutex> lock(placedLock);
    for (int k = 0; k < placedCount; ++k) {
        if (placed[k].buffer != nullptr) continue;
        if (buffer != nullptr) {
            placed[k] = Placed{buffer, length};
        } else {
            placed[k] = placed[--placedCount];
        }
        break;
    }
    return buffer;
}
#endif

}  // namespace

bool buildPlacesPages() { return VANTEL_PLACES_PAGES != 0; }

void* allocatePages(std::size_t bytes) {
#if VANTEL_PLACES_PAGES
    const bool placeable = bytes >= HUGE_PAGE_PLACEMENT_MINIMUM && bytes < HUGE_PAGE_ADVICE_MINIMUM;
    const std::size_t huge = placeable ? hugePageBytes() : 0;
    if (huge != 0) {
        // Rounded to whole huge pages (mmap's length is whole pages anyway).
        const std::size_t rounded = (bytes + huge - 1) / huge * huge;
        const long page = sysconf(_SC_PAGESIZE);
        const std::size_t small = page > 0 ? static_cast<std::size_t>(page) : 4096;
        const std::size_t length = rounded - bytes <= bytes / 3 ? rounded : (bytes + small - 1) / small * small;
        // Smaller than one huge page: nothing to place it for.
        void* buffer = length >= huge ? mapPlaced(length, huge) : nullptr;
        if (buffer != nullptr) return buffer;
    }
#endif
    void* buffer = std::malloc(bytes);
    adviseHugePages(buffer, bytes);
    return buffer;
}

void releasePages(void* buffer) {
#if VANTEL_PLACES_PAGES
    const std::size_t huge = hugePageBytes();
    // Placed buffers start on a huge page; most others do not.
    if (buffer != nullptr && huge != 0 && reinterpret_cast<std::uintptr_t>(buffer) % huge == 0) {
        std::size_t length = 0;
        {
            const std::lock_guard<std::mutex> lock(placedLock);
            for (int k = 0; k < placedCount; ++k) {
                if (placed[k].buffer != buffer) continue;
                length = placed[k].length;
                placed[k] = placed[--placedCount];
                break;
            }
        }
        if (length != 0) {
            (void)munmap(buffer, length);
            return;
        }
    }
#endif
    std::free(buffer);
}
