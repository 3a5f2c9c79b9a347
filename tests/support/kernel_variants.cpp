/*
 * Runs a check under each selectable kernel variant; the selection outlives the call, so it is
 * reset at the end.
 */
#include "kernel_variants.h"

#include <gtest/gtest.h>

#include <string>

#include "fast_transform/filter_kernels.h"

namespace {

void selectWidest() {
    for (int v = KERNEL_VARIANT_COUNT - 1; v >= 0; --v) {
        if (selectKernelVariant(v)) return;
    }
}

}  // namespace

void forEachKernelVariant(const std::function<void()>& body) {
    // Indexed by variant number, so a new variant needs its name here.
    const char* names[KERNEL_VARIANT_COUNT] = {"baseline", "avx2"};
    for (int v = 0; v < KERNEL_VARIANT_COUNT; ++v) {
        if (!selectKernelVariant(v)) continue;
        SCOPED_TRACE(std::string("kernels ") + names[v]);
        body();
    }
    selectWidest();
}
