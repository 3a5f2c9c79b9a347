// Large buffers of allocateElements are marked for transparent huge pages:
// on Linux, the mapping that holds one carries the kernel's "hg" flag, and
// no value changes, whatever the alignment of the range advised. From
// HUGE_PAGE_PLACEMENT_MINIMUM up to that size they start on a huge-page
// boundary.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/allocation.h"
#include "core/page_advice.h"

#if defined(__linux__)
namespace {

// The VmFlags line of the mapping of /proc/self/smaps that holds address;
// empty when there is none.
std::string mappingFlags(const void* address) {
    const unsigned long long wanted = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long long first = 0;
        unsigned long long end = 0;
        char dash = 0;
        std::istringstream header(line);
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            (header >> std::hex >> first >> dash >> end) && dash == '-') {
            inside = wanted >= first && wanted < end;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0) return line + " ";
    }
    return "";
}

// The kernel's huge-page size, 0 when it never gives huge pages.
std::size_t hugePageBytes() {
    std::ifstream enabled("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string mode;
    std::getline(enabled, mode);
    if (!enabled || mode.find("[never]") != std::string::npos) return 0;
    std::ifstream size("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size");
    std::size_t bytes = 0;
    if (!(size >> bytes)) return 0;
    return bytes;
}

}  // namespace
#endif

TEST(PageAdvice, LargeBuffersAreMarkedAndKeepTheirValues) {
#if !defined(__linux__)
    GTEST_SKIP() << "huge pages are asked for on Linux only";
#else
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled").good()) {
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    }
    // Not a whole number of pages.
    const long long count = static_cast<long long>(HUGE_PAGE_ADVICE_MINIMUM / sizeof(double)) + 12345;
    double* large = static_cast<double*>(allocateElements(count, sizeof(double)));
    ASSERT_NE(large, nullptr);
    for (long long i = 0; i < count; ++i) large[i] = 0.5 * static_cast<double>(i) - 7.0;
    EXPECT_NE(mappingFlags(large + count / 2).find(" hg "), std::string::npos) << mappingFlags(large + count / 2);

    // Again from an address on no page boundary, and on null: nothing moves.
    adviseHugePages(reinterpret_cast<char*>(large) + 3, static_cast<std::size_t>(count) * sizeof(double) - 3);
    adviseHugePages(nullptr, HUGE_PAGE_ADVICE_MINIMUM);
    long long changed = 0;
    for (long long i = 0; i < count; ++i) changed += large[i] != 0.5 * static_cast<double>(i) - 7.0;
    EXPECT_EQ(changed, 0);
    releaseElements(large);
#endif
}

TEST(PageAdvice, BuffersFromThePlacementMinimumStartOnAHugePage) {
#if !defined(__linux__)
    GTEST_SKIP() << "huge pages are asked for on Linux only";
#else
    const std::size_t huge = hugePageBytes();
    if (huge == 0) GTEST_SKIP() << "this kernel gives no transparent huge pages";
    if (!buildPlacesPages()) GTEST_SKIP() << "this build leaves every buffer to malloc";
    // The smallest placed, one rounded up, one not rounded (that would add
    // more than a third) of no whole number of pages, and the largest.
    const std::vector<std::size_t> sizes = {HUGE_PAGE_PLACEMENT_MINIMUM, huge - 8, huge + huge / 4 + 8,
                                            HUGE_PAGE_ADVICE_MINIMUM - sizeof(double)};
    for (const std::size_t bytes : sizes) {
        const long long count = static_cast<long long>(bytes / sizeof(double));
        double* buffer = static_cast<double*>(allocateElements(count, sizeof(double)));
        ASSERT_NE(buffer, nullptr) << bytes;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer) % huge, 0u) << bytes;
        for (long long i = 0; i < count; ++i) buffer[i] = 0.25 * static_cast<double>(i) + 3.0;
        EXPECT_NE(mappingFlags(buffer).find(" hg "), std::string::npos) << bytes << ": " << mappingFlags(buffer);
        long long changed = 0;
        for (long long i = 0; i < count; ++i) changed += buffer[i] != 0.25 * static_cast<double>(i) + 3.0;
        EXPECT_EQ(changed, 0) << bytes;
        releaseElements(buffer);
    }
    // Optional memory is placed alike.
    OptionalDoubles optional(HUGE_PAGE_PLACEMENT_MINIMUM / sizeof(double));
    ASSERT_NE(optional.data(), nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(optional.data()) % huge, 0u);
    optional.release();

    // Beyond the placed buffers that can be alive at once, malloc's; each
    // goes back the way it came (untouched, so that no huge page is held),
    // and then the next is placed again.
    const long long count = static_cast<long long>(HUGE_PAGE_PLACEMENT_MINIMUM / sizeof(double));
    std::vector<double*> alive;
    for (int k = 0; k <= HUGE_PAGE_PLACED_MAXIMUM; ++k) {
        alive.push_back(static_cast<double*>(allocateElements(count, sizeof(double))));
        ASSERT_NE(alive.back(), nullptr) << k;
    }
    int placed = 0;
    for (double* buffer : alive) placed += reinterpret_cast<std::uintptr_t>(buffer) % huge == 0;
    EXPECT_EQ(placed, HUGE_PAGE_PLACED_MAXIMUM);
    double* last = alive.back();
    last[0] = 1.0;
    last[count - 1] = 2.0;
    EXPECT_EQ(last[0] + last[count - 1], 3.0);
    // Released in another order than made: every other one, then the rest.
    for (std::size_t k = 1; k < alive.size(); k += 2) releaseElements(alive[k]);
    for (std::size_t k = 0; k < alive.size(); k += 2) releaseElements(alive[k]);
    double* again = static_cast<double*>(allocateElements(count, sizeof(double)));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(again) % huge, 0u);
    releaseElements(again);
#endif
}
