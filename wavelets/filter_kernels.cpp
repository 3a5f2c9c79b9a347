#include "filter_kernels.h"

// Blocks have a width fixed at compile time, so that the compiler keeps the
// sums of a block in vector registers; the sums of different outputs are
// independent, which is all the vectorisation uses.

namespace {

typedef std::ptrdiff_t Offset;

// Offsets advance by (dilation mod n) and wrap by comparison, so k*dilation
// is never formed (it may exceed the int range).
int tapOffsets(int n, int dilation, int taps, bool complement, int* offsets) {
    const int advance = dilation % n;
    int largest = 0;
    int o = 0;
    for (int k = 0; k < taps; ++k) {
        const int value = (complement && o != 0) ? n - o : o;
        offsets[k] = value;
        if (value > largest) largest = value;
        o = (o >= n - advance) ? o - (n - advance) : o + advance;
    }
    return largest;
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

const int ALONG_WIDTH = 8;

template <bool UNIT>
void analysisAlongAll(const double* extension, int n, const int* offsets, const FilterPair& f, double* lo,
                      Offset loStep, double* hi, Offset hiStep) {
    int i = 0;
    for (; i + ALONG_WIDTH <= n; i += ALONG_WIDTH) {
        analysisBlockAlong<ALONG_WIDTH, UNIT>(extension + i, offsets, f, lo + i * loStep, loStep, hi + i * hiStep,
                                              hiStep);
    }
    for (; i < n; ++i) analysisBlockAlong<1, UNIT>(extension + i, offsets, f, lo + i * loStep, loStep,
                                                   hi + i * hiStep, hiStep);
}

template <bool UNIT>
void synthesisAlongAll(const double* loExtension, const double* hiExtension, int n, const int* offsets,
                       const FilterPair& f, double* out, Offset outStep) {
    int i = 0;
    for (; i + ALONG_WIDTH <= n; i += ALONG_WIDTH) {
        synthesisBlockAlong<ALONG_WIDTH, UNIT>(loExtension + i, hiExtension + i, offsets, f, out + i * outStep,
                                               outStep);
    }
    for (; i < n; ++i) {
        synthesisBlockAlong<1, UNIT>(loExtension + i, hiExtension + i, offsets, f, out + i * outStep, outStep);
    }
}

// W lanes of one position i: tap k reads the row at position
// i + offsets[k], wrapped once (offsets are below n).
template <int W, bool UNIT>
void analysisLanes(const double* __restrict in, Offset inAlong, double* __restrict lo, Offset loAcross,
                   Offset loAlong, double* __restrict hi, Offset hiAcross, Offset hiAlong, int n,
                   const int* __restrict offsets, const FilterPair& f) {
    for (int i = 0; i < n; ++i) {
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
        double* l = lo + i * loAlong;
        double* h = hi + i * hiAlong;
        for (int w = 0; w < W; ++w) {
            l[UNIT ? w : w * loAcross] = sumLow[w];
            h[UNIT ? w : w * hiAcross] = sumHigh[w];
        }
    }
}

template <int W, bool UNIT>
void synthesisLanes(const double* __restrict lo, Offset loAlong, const double* __restrict hi, Offset hiAlong,
                    double* __restrict out, Offset outAcross, Offset outAlong, int n, const int* __restrict offsets,
                    const FilterPair& f) {
    for (int i = 0; i < n; ++i) {
        double sum[W];
        for (int w = 0; w < W; ++w) sum[w] = 0.0;
        for (int k = 0; k < f.taps; ++k) {
            int p = i + offsets[k];
            if (p >= n) p -= n;
            const double* a = lo + p * loAlong;
            const double* b = hi + p * hiAlong;
            const double cl = f.low[k];
            const double ch = f.high[k];
            for (int w = 0; w < W; ++w) {
                sum[w] += a[w] * cl;
                sum[w] += b[w] * ch;
            }
        }
        double* o = out + i * outAlong;
        for (int w = 0; w < W; ++w) o[UNIT ? w : w * outAcross] = sum[w];
    }
}

template <bool UNIT>
void analysisAcrossAll(const double* in, Offset inAlong, double* lo, Offset loAcross, Offset loAlong, double* hi,
                       Offset hiAcross, Offset hiAlong, int n, int lanes, const int* offsets, const FilterPair& f) {
    int b = 0;
    for (; b + 8 <= lanes; b += 8) {
        analysisLanes<8, UNIT>(in + b, inAlong, lo + b * loAcross, loAcross, loAlong, hi + b * hiAcross, hiAcross,
                               hiAlong, n, offsets, f);
    }
    if (b + 4 <= lanes) {
        analysisLanes<4, UNIT>(in + b, inAlong, lo + b * loAcross, loAcross, loAlong, hi + b * hiAcross, hiAcross,
                               hiAlong, n, offsets, f);
        b += 4;
    }
    if (b + 2 <= lanes) {
        analysisLanes<2, UNIT>(in + b, inAlong, lo + b * loAcross, loAcross, loAlong, hi + b * hiAcross, hiAcross,
                               hiAlong, n, offsets, f);
        b += 2;
    }
    if (b < lanes) {
        analysisLanes<1, UNIT>(in + b, inAlong, lo + b * loAcross, loAcross, loAlong, hi + b * hiAcross, hiAcross,
                               hiAlong, n, offsets, f);
    }
}

template <bool UNIT>
void synthesisAcrossAll(const double* lo, Offset loAlong, const double* hi, Offset hiAlong, double* out,
                        Offset outAcross, Offset outAlong, int n, int lanes, const int* offsets, const FilterPair& f) {
    int b = 0;
    for (; b + 8 <= lanes; b += 8) {
        synthesisLanes<8, UNIT>(lo + b, loAlong, hi + b, hiAlong, out + b * outAcross, outAcross, outAlong, n,
                                offsets, f);
    }
    if (b + 4 <= lanes) {
        synthesisLanes<4, UNIT>(lo + b, loAlong, hi + b, hiAlong, out + b * outAcross, outAcross, outAlong, n,
                                offsets, f);
        b += 4;
    }
    if (b + 2 <= lanes) {
        synthesisLanes<2, UNIT>(lo + b, loAlong, hi + b, hiAlong, out + b * outAcross, outAcross, outAlong, n,
                                offsets, f);
        b += 2;
    }
    if (b < lanes) {
        synthesisLanes<1, UNIT>(lo + b, loAlong, hi + b, hiAlong, out + b * outAcross, outAcross, outAlong, n,
                                offsets, f);
    }
}

}  // namespace

int analysisOffsets(int n, int dilation, int taps, int* offsets) {
    return tapOffsets(n, dilation, taps, false, offsets);
}

int synthesisOffsets(int n, int dilation, int taps, int* offsets) {
    return tapOffsets(n, dilation, taps, true, offsets);
}

void periodicExtension(const double* v, Offset step, int n, int maxOffset, double* extension) {
    if (step == 1) {
        for (int j = 0; j < n; ++j) extension[j] = v[j];
    } else {
        for (int j = 0; j < n; ++j) extension[j] = v[j * step];
    }
    for (int j = 0; j < maxOffset; ++j) extension[n + j] = extension[j];
}

void analysisAlong(const double* extension, int n, const int* offsets, const FilterPair& filters, double* lo,
                   Offset loStep, double* hi, Offset hiStep) {
    if (loStep == 1 && hiStep == 1) {
        analysisAlongAll<true>(extension, n, offsets, filters, lo, 1, hi, 1);
    } else {
        analysisAlongAll<false>(extension, n, offsets, filters, lo, loStep, hi, hiStep);
    }
}

void synthesisAlong(const double* loExtension, const double* hiExtension, int n, const int* offsets,
                    const FilterPair& filters, double* out, Offset outStep) {
    if (outStep == 1) {
        synthesisAlongAll<true>(loExtension, hiExtension, n, offsets, filters, out, 1);
    } else {
        synthesisAlongAll<false>(loExtension, hiExtension, n, offsets, filters, out, outStep);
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
