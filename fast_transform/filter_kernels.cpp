#include "filter_kernels.h"

// Rows of a group lie a whole vector apart, often on another page each,
// where hardware prefetchers do not follow: the synthesis across kernel asks
// for the rows of a coming position ahead of time.
#include "../core/prefetch.h"
// The kernels for FilterPair::ordered.
#include "../core/ordered_nan.h"

// A wider instruction set is compiled in beside the build's own target, per
// function, where the compiler can do so and tell at run time whether the
// processor has it: GCC and clang on x86 Linux and other ELF systems.
// Elsewhere only the build's own target is compiled: MinGW does not align
// the stack for spilled 32-byte registers, MSVC would need /arch:AVX2 for a
// whole file, and macOS builds (MATLAB's mex with Apple's clang) cannot be
// tried here. The variant is AVX2 without fused multiply-adds, so no
// compiler can contract a product and a sum; AVX-512 was measured slower.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__)) && \
    !defined(_WIN32) && !defined(__APPLE__)
#define VANTEL_KERNEL_AVX2 1
#endif

namespace {

struct KernelSet {
    void (*analysisAlong)(const double*, int, const int*, const FilterPair&, double*, std::ptrdiff_t, double*,
                          std::ptrdiff_t);
    void (*synthesisAlong)(const double*, const double*, int, const int*, const FilterPair&, double*,
                           std::ptrdiff_t);
    void (*analysisAcross)(const double*, std::ptrdiff_t, double*, std::ptrdiff_t, std::ptrdiff_t, double*,
                           std::ptrdiff_t, std::ptrdiff_t, const PositionRange&, int, const int*, const FilterPair&);
    void (*synthesisAcross)(const double*, std::ptrdiff_t, const double*, std::ptrdiff_t, double*, std::ptrdiff_t,
                            std::ptrdiff_t, const PositionRange&, int, const int*, const FilterPair&);
};

const int ALONG_ANALYSIS = 8;
// Synthesis adds two terms per tap to one sum, so it takes twice as many
// outputs at once to keep as many independent additions in flight. The
// same widths serve AVX2: wider blocks were measured slower there (the
// passes are bound by memory more than by arithmetic).
const int ALONG_SYNTHESIS = 16;
const int ACROSS_ANALYSIS = 8;
const int ACROSS_SYNTHESIS = 16;

namespace baseline {
const bool ORDERED_NAN = false;
#define VANTEL_KERNEL_TARGET
#include "filter_kernel_bodies.h"
#undef VANTEL_KERNEL_TARGET
}  // namespace baseline

// Data that may hold NaN of several bits is rare and needs no speed of its
// own: the build's own target.
namespace ordered {
const bool ORDERED_NAN = true;
#define VANTEL_KERNEL_TARGET
#include "filter_kernel_bodies.h"
#undef VANTEL_KERNEL_TARGET
}  // namespace ordered

#if defined(VANTEL_KERNEL_AVX2)
namespace avx2 {
const bool ORDERED_NAN = false;
#define VANTEL_KERNEL_TARGET __attribute__((target("avx2")))
#include "filter_kernel_bodies.h"
#undef VANTEL_KERNEL_TARGET
}  // namespace avx2
#endif

// The kernels of a variant, or null when it is not compiled in or the
// processor (with its operating system) lacks it.
const KernelSet* variantKernels(int variant) {
    switch (variant) {
        case KERNELS_BASELINE:
            return &baseline::kernels;
#if defined(VANTEL_KERNEL_AVX2)
        case KERNELS_AVX2:
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2") ? &avx2::kernels : nullptr;
#endif
        default:
            return nullptr;
    }
}

// The widest variant the processor runs, chosen at the first call.
const KernelSet*& activeKernels() {
    static const KernelSet* active =
        variantKernels(KERNELS_AVX2) != nullptr ? variantKernels(KERNELS_AVX2) : variantKernels(KERNELS_BASELINE);
    return active;
}

// The kernels a call takes.
const KernelSet* kernelsFor(const FilterPair& filters) {
    return filters.ordered ? &ordered::kernels : activeKernels();
}

}  // namespace

bool selectKernelVariant(int variant) {
    const KernelSet* chosen = variantKernels(variant);
    if (chosen == nullptr) return false;
    activeKernels() = chosen;
    return true;
}

// Offsets advance by (dilation mod n) and wrap by comparison, so k*dilation
// is never formed (it may exceed the int range).
int tapOffsets(int n, int dilation, int taps, int* offsets) {
    const int advance = dilation % n;
    int largest = 0;
    int o = 0;
    for (int k = 0; k < taps; ++k) {
        offsets[k] = o;
        if (o > largest) largest = o;
        o = (o >= n - advance) ? o - (n - advance) : o + advance;
    }
    return largest;
}

void wrappedCopy(const double* v, Offset step, int n, int from, int count, double* out) {
    // Up to the end of the vector, then from its start.
    const int first = from < n ? (count < n - from ? count : n - from) : 0;
    const double* start = v + (from < n ? from : from - n) * step;
    if (step == 1) {
        for (int j = 0; j < first; ++j) out[j] = start[j];
    } else {
        for (int j = 0; j < first; ++j) out[j] = start[j * step];
    }
    const double* wrapped = v + (from < n ? 0 : from - n + first) * step;
    double* rest = out + first;
    const int remaining = count - first;
    if (step == 1) {
        for (int j = 0; j < remaining; ++j) rest[j] = wrapped[j];
    } else {
        for (int j = 0; j < remaining; ++j) rest[j] = wrapped[j * step];
    }
}

void analysisAlong(const double* extension, int n, const int* reads, const FilterPair& filters, double* lo,
                   Offset loStep, double* hi, Offset hiStep) {
    kernelsFor(filters)->analysisAlong(extension, n, reads, filters, lo, loStep, hi, hiStep);
}

void synthesisAlong(const double* loExtension, const double* hiExtension, int n, const int* reads,
                    const FilterPair& filters, double* out, Offset outStep) {
    kernelsFor(filters)->synthesisAlong(loExtension, hiExtension, n, reads, filters, out, outStep);
}

void analysisAcross(const double* in, Offset inAlong, double* lo, Offset loAcross, Offset loAlong, double* hi,
                    Offset hiAcross, Offset hiAlong, const PositionRange& range, int lanes, const int* offsets,
                    const FilterPair& filters) {
    kernelsFor(filters)->analysisAcross(in, inAlong, lo, loAcross, loAlong, hi, hiAcross, hiAlong, range, lanes,
                                    offsets, filters);
}

void analysisAcross(const double* in, Offset inAlong, double* lo, Offset loAcross, Offset loAlong, double* hi,
                    Offset hiAcross, Offset hiAlong, int n, int lanes, const int* offsets, const FilterPair& filters) {
    analysisAcross(in, inAlong, lo, loAcross, loAlong, hi, hiAcross, hiAlong, PositionRange::whole(n), lanes,
                   offsets, filters);
}

void synthesisAcross(const double* lo, Offset loAlong, const double* hi, Offset hiAlong, double* out,
                     Offset outAcross, Offset outAlong, const PositionRange& range, int lanes, const int* offsets,
                     const FilterPair& filters) {
    kernelsFor(filters)->synthesisAcross(lo, loAlong, hi, hiAlong, out, outAcross, outAlong, range, lanes, offsets,
                                     filters);
}

void synthesisAcross(const double* lo, Offset loAlong, const double* hi, Offset hiAlong, double* out,
                     Offset outAcross, Offset outAlong, int n, int lanes, const int* offsets,
                     const FilterPair& filters) {
    synthesisAcross(lo, loAlong, hi, hiAlong, out, outAcross, outAlong, PositionRange::whole(n), lanes, offsets,
                    filters);
}
