// Large buffers of allocateElements are marked for transparent huge pages:
// on Linux, the mapping that holds one carries the kernel's "hg" flag, and
// no value changes, whatever the alignment of the range advised.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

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
