#include "filter_kernels.h"

// Blocks have a width fixed at compile time, so that the compiler keeps the
// sums of a block in vector registers; the sums of different outputs are
// independent, which is all the vectorisation uses.

// Rows of a group lie a whole vector apart, often on another page each,
// where hardware prefetchers do not follow: the synthesis across kernel asks
// for the rows of a coming position ahead of time. A hint only; no effect on
// values.
#if defined(__GNUC__) || defined(__clang__)
#define VANTEL_PREFETCH_READ(address) __builtin_prefetch(address, 0)
#define VANTEL_PREFETCH_WRITE(address) __builtin_prefetch(address, 1)
#else
#define VANTEL_PREFETCH_READ(address) ((void)0)
#define VANTEL_PREFETCH_WRITE(address) ((void)0)
#endif

namespace {

typedef std::ptrdiff_t Offset;

// Positions ahead whose rows are asked for, in vectors long enough for
// their rows to leave the caches between scales (measured: synthesis gains,
// analysis does not, nor do short vectors).
const int PREFETCH_DISTANCE = 4;
const int PREFETCH_MINIMUM = 256;
// Doubles per cache line (64 bytes on the processors this is tuned on).
const int LINE = 8;

// The lanes of an input row, and of up to two output rows.
inline void prefetchRows(const double* row, int lanes, double* out1, Offset across1, double* out2,
                         Offset across2) {
    for (int b = 0; b < lanes; b += LINE) VANTEL_PREFETCH_READ(row + b);
    if (out1 != nullptr) {
        for (int b = 0; b < lanes; b += LINE) VANTEL_PREFETCH_WRITE(out1 + b * across1);
    }
    if (out2 != nullptr) {
        for (int b = 0; b < lanes; b += LINE) VANTEL_PREFETCH_WRITE(out2 + b * across2);
    }
}

template <int W, bool UNIT>
inline void analysisBlockAlong(const double* __restrict extension, const int* __restrict offsets,
                               const FilterPair& f, double* __restrict lo, Offset loStep, double* __restrict hi,
                               Offset hiStep) {
    double sumLow[W];
    double sumHigh[W];
    for (int w = 0; w < W; ++w) {
        sumLow[w] = 0.0;
        sumHigh[w] = 0.0;
    }
    for (int k = 0; k < f.taps; ++k) {
        const double* e = extension + offsets[k];
        const double cl = f.low[k];
        const double ch = f.high[k];
        for (int w = 0; w < W; ++w) {
            sumLow[w] += e[w] * cl;
            sumHigh[w] += e[w] * ch;
        }
    }
    for (int w = 0; w < W; ++w) {
        lo[UNIT ? w : w * loStep] = sumLow[w];
        hi[UNIT ? w : w * hiStep] = sumHigh[w];
    }
}

template <int W, bool UNIT>
inline void synthesisBlockAlong(const double* __restrict loExtension, const double* __restrict hiExtension,
                                const int* __restrict offsets, const FilterPair& f, double* __restrict out,
                                Offset outStep) {
    double sum[W];
    for (int w = 0; w < W; ++w) sum[w] = 0.0;
    for (int k = 0; k < f.taps; ++k) {
        const double* a = loExtension + offsets[k];
        const double* b = hiExtension + offsets[k];
        const double cl = f.low[k];
        const double ch = f.high[k];
        for (int w = 0; w < W; ++w) {
            sum[w] += a[w] * cl;
            sum[w] += b[w] * ch;
        }
    }
    for (int w = 0; w < W; ++w) out[UNIT ? w : w * outStep] = sum[w];
}

// Synthesis adds two terms per tap to one sum, so it takes twice as many
// outputs at once to keep as many independent additions in flight.
const int ANALYSIS_WIDTH = 8;
const int SYNTHESIS_WIDTH = 16;

template <bool UNIT>
void analysisAlongAll(const double* extension, int n, const int* offsets, const FilterPair& f, double* lo,
                      Offset loStep, double* hi, Offset hiStep) {
    int i = 0;
    for (; i + ANALYSIS_WIDTH <= n; i += ANALYSIS_WIDTH) {
        analysisBlockAlong<ANALYSIS_WIDTH, UNIT>(extension + i, offsets, f, lo + i * loStep, loStep, hi + i * hiStep,
                                              hiStep);
    }
    for (; i < n; ++i) analysisBlockAlong<1, UNIT>(extension + i, offsets, f, lo + i * loStep, loStep,
                                                   hi + i * hiStep, hiStep);
}

template <bool UNIT>
void synthesisAlongAll(const double* loExtension, const double* hiExtension, int n, const int* offsets,
                       const FilterPair& f, double* out, Offset outStep) {
    int i = 0;
    for (; i + SYNTHESIS_WIDTH <= n; i += SYNTHESIS_WIDTH) {
        synthesisBlockAlong<SYNTHESIS_WIDTH, UNIT>(loExtension + i, hiExtension + i, offsets, f, out + i * outStep,
                                               outStep);
    }
    for (; i < n; ++i) {
        synthesisBlockAlong<1, UNIT>(loExtension + i, hiExtension + i, offsets, f, out + i * outStep, outStep);
    }
}

// W lanes of position i: tap k reads the row at position i + offsets[k]
// (analysis) or i - offsets[k] (synthesis), wrapped once since offsets are
// below n.
template <int W, bool UNIT>
inline void analysisLanes(const double* __restrict in, Offset inAlong, int i, int n, const int* __restrict offsets,
                          const FilterPair& f, double* __restrict lo, Offset loAcross, double* __restrict hi,
                          Offset hiAcross) {
    double sumLow[W];
    double sumHigh[W];
    for (int w = 0; w < W; ++w) {
        sumLow[w] = 0.0;
        sumHigh[w] = 0.0;
    }
    for (int k = 0; k < f.taps; ++k) {
        int p = i + offsets[k];
        if (p >= n) p -= n;
        const double* row = in + p * inAlong;
        const double cl = f.low[k];
        const double ch = f.high[k];
        for (int w = 0; w < W; ++w) {
            sumLow[w] += row[w] * cl;
            sumHigh[w] += row[w] * ch;
        }
    }
    for (int w = 0; w < W; ++w) {
        lo[UNIT ? w : w * loAcross] = sumLow[w];
        hi[UNIT ? w : w * hiAcross] = sumHigh[w];
    }
}

template <int W, bool UNIT>
inline void synthesisLanes(const double* __restrict lo, Offset loAlong, const double* __restrict hi, Offset hiAlong,
                           int i, int n, const int* __restrict offsets, const FilterPair& f, double* __restrict out,
                           Offset outAcross) {
    double sum[W];
    for (int w = 0; w < W; ++w) sum[w] = 0.0;
    for (int k = 0; k < f.taps; ++k) {
        int p = i - offsets[k];
        if (p < 0) p += n;
        const double* a = lo + p * loAlong;
        const double* b = hi + p * hiAlong;
        const double cl = f.low[k];
        const double ch = f.high[k];
        for (int w = 0; w < W; ++w) {
            sum[w] += a[w] * cl;
            sum[w] += b[w] * ch;
        }
    }
    for (int w = 0; w < W; ++w) out[UNIT ? w : w * outAcross] = sum[w];
}

// Position by position, all lanes of a position in groups of 8, 4, 2, 1.
template <bool UNIT>
void analysisAcrossAll(const double* in, Offset inAlong, double* lo, Offset loAcross, Offset loAlong, double* hi,
                       Offset hiAcross, Offset hiAlong, int n, int lanes, const int* offsets, const FilterPair& f) {
    for (int i = 0; i < n; ++i) {
        double* l = lo + i * loAlong;
        double* h = hi + i * hiAlong;
        int b = 0;
        for (; b + 8 <= lanes; b += 8) {
            analysisLanes<8, UNIT>(in + b, inAlong, i, n, offsets, f, l + b * loAcross, loAcross, h + b * hiAcross,
                                   hiAcross);
        }
        if (b + 4 <= lanes) {
            analysisLanes<4, UNIT>(in + b, inAlong, i, n, offsets, f, l + b * loAcross, loAcross, h + b * hiAcross,
                                   hiAcross);
            b += 4;
        }
        if (b + 2 <= lanes) {
            analysisLanes<2, UNIT>(in + b, inAlong, i, n, offsets, f, l + b * loAcross, loAcross, h + b * hiAcross,
                                   hiAcross);
            b += 2;
        }
        if (b < lanes) {
            analysisLanes<1, UNIT>(in + b, inAlong, i, n, offsets, f, l + b * loAcross, loAcross, h + b * hiAcross,
                                   hiAcross);
        }
    }
}

template <bool UNIT>
void synthesisAcrossAll(const double* lo, Offset loAlong, const double* hi, Offset hiAlong, double* out,
                        Offset outAcross, Offset outAlong, int n, int lanes, const int* offsets, const FilterPair& f) {
    const bool prefetch = n >= PREFETCH_MINIMUM;
    for (int i = 0; i < n; ++i) {
        double* o = out + i * outAlong;
        // Synthesis taps reach back; the row entering is the position itself.
        if (prefetch && i + PREFETCH_DISTANCE < n) {
            const int p = i + PREFETCH_DISTANCE;
            prefetchRows(lo + p * loAlong, lanes, o + PREFETCH_DISTANCE * outAlong, UNIT ? 1 : outAcross, nullptr, 0);
            prefetchRows(hi + p * hiAlong, lanes, nullptr, 0, nullptr, 0);
        }
        int b = 0;
        for (; b + 16 <= lanes; b += 16) {
            synthesisLanes<16, UNIT>(lo + b, loAlong, hi + b, hiAlong, i, n, offsets, f, o + b * outAcross, outAcross);
        }
        if (b + 8 <= lanes) {
            synthesisLanes<8, UNIT>(lo + b, loAlong, hi + b, hiAlong, i, n, offsets, f, o + b * outAcross, outAcross);
            b += 8;
        }
        if (b + 4 <= lanes) {
            synthesisLanes<4, UNIT>(lo + b, loAlong, hi + b, hiAlong, i, n, offsets, f, o + b * outAcross, outAcross);
            b += 4;
        }
        if (b + 2 <= lanes) {
            synthesisLanes<2, UNIT>(lo + b, loAlong, hi + b, hiAlong, i, n, offsets, f, o + b * outAcross, outAcross);
            b += 2;
        }
        if (b < lanes) {
            synthesisLanes<1, UNIT>(lo + b, loAlong, hi + b, hiAlong, i, n, offsets, f, o + b * outAcross, outAcross);
        }
    }
}

}  // namespace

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
    if (loStep == 1 && hiStep == 1) {
        analysisAlongAll<true>(extension, n, reads, filters, lo, 1, hi, 1);
    } else {
        analysisAlongAll<false>(extension, n, reads, filters, lo, loStep, hi, hiStep);
    }
}

void synthesisAlong(const double* loExtension, const double* hiExtension, int n, const int* reads,
                    const FilterPair& filters, double* out, Offset outStep) {
    if (outStep == 1) {
        synthesisAlongAll<true>(loExtension, hiExtension, n, reads, filters, out, 1);
    } else {
        synthesisAlongAll<false>(loExtension, hiExtension, n, reads, filters, out, outStep);
    }
}

void analysisAcross(const double* in, Offset inAlong, double* lo, Offset loAcross, Offset loAlong, double* hi,
                    Offset hiAcross, Offset hiAlong, int n, int lanes, const int* offsets, const FilterPair& filters) {
    if (loAcross == 1 && hiAcross == 1) {
        analysisAcrossAll<true>(in, inAlong, lo, 1, loAlong, hi, 1, hiAlong, n, lanes, offsets, filters);
    } else {
        analysisAcrossAll<false>(in, inAlong, lo, loAcross, loAlong, hi, hiAcross, hiAlong, n, lanes, offsets,
                                 filters);
    }
}

void synthesisAcross(const double* lo, Offset loAlong, const double* hi, Offset hiAlong, double* out,
                     Offset outAcross, Offset outAlong, int n, int lanes, const int* offsets,
                     const FilterPair& filters) {
    if (outAcross == 1) {
        synthesisAcrossAll<true>(lo, loAlong, hi, hiAlong, out, 1, outAlong, n, lanes, offsets, filters);
    } else {
        synthesisAcrossAll<false>(lo, loAlong, hi, hiAlong, out, outAcross, outAlong, n, lanes, offsets, filters);
    }
}
