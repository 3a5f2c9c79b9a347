// Running a check once under every instruction-set variant of the filter
// kernels that this build and processor offer, so that each variant, not
// only the one taken at run time, is compared with the plain loops.
#ifndef VANTEL_TESTS_SUPPORT_KERNEL_VARIANTS_H
#define VANTEL_TESTS_SUPPORT_KERNEL_VARIANTS_H

#include <functional>

// Calls body once per variant, the variant named in failure messages; the
// widest variant is taken again afterwards.
void forEachKernelVariant(const std::function<void()>& body);

#endif
