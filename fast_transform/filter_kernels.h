// Inner loops of the filter pairs, free of any remainder per tap, written so
// that the compiler vectorises them. Every output keeps its own sum, started
// at 0.0 and added to tap by tap for k = 0, 1, ... (synthesis: the low term,
// then the high term, at every k), so results equal those of the plain loops
// bit for bit.
//
// Two shapes of work:
// - along: one vector at a time, read where no tap wraps (in place, or from
//   a copy of the wrapped stretch), so that tap k of output i is entry
//   i + reads[k] of contiguous memory; blocks of neighbouring outputs are
//   formed together.
// - across: a group of vectors lying side by side (their entries at one
//   position are neighbours in memory, step 1), formed lane by lane; the
//   wrap is one comparison per tap and position, shared by the group.
#ifndef VANTEL_FAST_TRANSFORM_FILTER_KERNELS_H
#define VANTEL_FAST_TRANSFORM_FILTER_KERNELS_H

#include <cstddef>

#include "../core/loop_support.h"

// Tap offsets (k*dilation) mod n for k < taps; returns the largest. Needs
// n >= 1. Analysis tap k of output i reads entry i + offsets[k], synthesis
// tap k entry i - offsets[k], both modulo n.
int tapOffsets(int n, int dilation, int taps, int* offsets);

// out[j] = v[((from + j) mod n)*step] for j < count, with from + count at
// most 2n: a stretch of the vector read periodically.
void wrappedCopy(const double* v, std::ptrdiff_t step, int n, int from, int count, double* out);

// Filter taps and their count, shared by every kernel call of a pass.
// Sums are formed in whatever operand order suits the vector units, which
// gives the same bits for every value except a NaN meeting a NaN of other
// bits (one in the data and one formed by an invalid operation, say): with
// `ordered` (for data that may hold NaN) every sum and product takes the
// ordered forms of core/ordered_nan.h instead, so that each NaN output is
// the first NaN its sum meets in tap order, as in the plain loops, at a cost
// of several times the time.
struct FilterPair {
    const double* low;
    const double* high;
    int taps;
    bool ordered = false;
};

// One vector from contiguous memory in which output i sums, over k, entry
// i + reads[k] times the taps; lo[i*loStep] and hi[i*hiStep] for i < n.
void analysisAlong(const double* extension, int n, const int* reads, const FilterPair& filters, double* lo,
                   std::ptrdiff_t loStep, double* hi, std::ptrdiff_t hiStep);

// One vector from its two inputs, read as above: out[i*outStep], i < n.
void synthesisAlong(const double* loExtension, const double* hiExtension, int n, const int* reads,
                    const FilterPair& filters, double* out, std::ptrdiff_t outStep);

// A group of `lanes` vectors of n entries: entry i of lane b of the input is
// in[b + i*inAlong]; of the outputs lo[b*loAcross + i*loAlong] and likewise.
// Positions are taken one after another, each for all lanes, so that memory
// is swept row by row. offsets as from tapOffsets.
void analysisAcross(const double* in, std::ptrdiff_t inAlong, double* lo, std::ptrdiff_t loAcross,
                    std::ptrdiff_t loAlong, double* hi, std::ptrdiff_t hiAcross, std::ptrdiff_t hiAlong, int n,
                    int lanes, const int* offsets, const FilterPair& filters);

// Synthesis of a group: both inputs have their lanes at step 1.
void synthesisAcross(const double* lo, std::ptrdiff_t loAlong, const double* hi, std::ptrdiff_t hiAlong,
                     double* out, std::ptrdiff_t outAcross, std::ptrdiff_t outAlong, int n, int lanes,
                     const int* offsets, const FilterPair& filters);

// Positions first .. end - 1 of vectors of n entries, 0 <= first <= end <= n:
// a part of a group's outputs, so that a group can be shared among threads.
// The output pointers point at position `origin` (0 unless given), so that
// the outputs of a range can go into memory that holds that range alone.
struct PositionRange {
    int first;
    int end;
    int n;
    int origin = 0;
    static PositionRange whole(int n) { return PositionRange{0, n, n}; }
};

// The group kernels for the outputs at the positions of range alone, every
// lane; the inputs are read wherever those outputs need (modulo range.n),
// and each output is the same, bit for bit, as in the call on the whole.
// Pointers and steps as above, from position 0.
void analysisAcross(const double* in, std::ptrdiff_t inAlong, double* lo, std::ptrdiff_t loAcross,
                    std::ptrdiff_t loAlong, double* hi, std::ptrdiff_t hiAcross, std::ptrdiff_t hiAlong,
                    const PositionRange& range, int lanes, const int* offsets, const FilterPair& filters);

void synthesisAcross(const double* lo, std::ptrdiff_t loAlong, const double* hi, std::ptrdiff_t hiAlong,
                     double* out, std::ptrdiff_t outAcross, std::ptrdiff_t outAlong, const PositionRange& range,
                     int lanes, const int* offsets, const FilterPair& filters);

// The kernels are compiled for the build's own target and, where the
// compiler and processor allow, for wider instruction sets; the widest the
// processor runs is taken. All give the same bits. selectKernelVariant
// makes the given variant the one taken from then on and returns true, or
// returns false (and changes nothing) when it is not compiled in or the
// processor lacks it; meant for tests, which prove every variant against
// the plain loops. Not to be called while kernels run.
enum KernelVariant { KERNELS_BASELINE = 0, KERNELS_AVX2 = 1, KERNEL_VARIANT_COUNT = 2 };
bool selectKernelVariant(int variant);

#endif
