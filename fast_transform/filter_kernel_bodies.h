// The bodies of the filter kernels, included by filter_kernels.cpp once per
// instruction set, each time inside a namespace of its own, with the block
// widths (ALONG_ANALYSIS, ALONG_SYNTHESIS, ACROSS_ANALYSIS,
// ACROSS_SYNTHESIS: powers of two) declared before, and
// VANTEL_KERNEL_TARGET set to the attribute that compiles a function for
// that instruction set (empty for the build's own target) and ORDERED_NAN
// (a bool) to whether sums and products take the ordered forms of
// core/ordered_nan.h, the kernels for data that may hold NaN of several
// bits (FilterPair::ordered). Not a header of
// its own: no include guard, no includes (Offset comes from
// core/loop_support.h, through filter_kernels.cpp).
//
// Blocks have a width fixed at compile time, so that the compiler keeps the
// sums of a block in vector registers; the sums of different outputs are
// independent, which is all the vectorisation uses, so any width gives the
// same bits.

// Positions ahead whose rows are asked for, in vectors long enough for
// their rows to leave the caches between scales (measured: synthesis gains;
// analysis gains where its input rows lie apart, not where they are dense;
// short vectors do not; asking for output rows too was slower).
const int PREFETCH_DISTANCE = 4;
const int ANALYSIS_PREFETCH_DISTANCE = 8;
const int PREFETCH_MINIMUM = 256;
// Rows this many doubles apart or more lie on pages of their own (4 KB),
// where hardware prefetchers stop: synthesis asks for them ahead however
// short its vectors (measured: a 1-D transform along the third dimension
// of 128 x 128 x 64 took half the time).
const Offset PAGE_APART = 512;
// Doubles per cache line (64 bytes on the processors this is tuned on).
const int LINE = 8;
// Synthesis filters up to this many taps have the rows of a position looked
// up once for all its lanes, longer ones per group of lanes (measured:
// synthesis gains; analysis, whose groups read one row per tap, does not).
const int ROWS_AT_ONCE = 32;

// The lanes of an input row and, when out is given, of an output row.
VANTEL_KERNEL_TARGET inline void prefetchRows(const double* row, int lanes, double* out = nullptr,
                                              Offset across = 0) {
    for (int b = 0; b < lanes; b += LINE) VANTEL_PREFETCH_READ(row + b);
    if (out != nullptr) {
        for (int b = 0; b < lanes; b += LINE) VANTEL_PREFETCH_WRITE(out + b * across);
    }
}

// Whether the synthesis across kernels ask for rows ahead.
VANTEL_KERNEL_TARGET inline bool synthesisPrefetches(int n, Offset loAlong, Offset hiAlong) {
    return n >= PREFETCH_MINIMUM || loAlong >= PAGE_APART || hiAlong >= PAGE_APART;
}

// Where tap k of a block reads, as an offset from the block's first input
// element: lowRow(k) in the (low) input, highRow(k) in the high input of a
// synthesis. One kind per shape of work; the blocks below are the same for
// all, so every output sums the same terms in the same order.

// One vector in contiguous memory (or its wrapped copy): entry i + reads[k].
struct AlongRows {
    const int* reads;
    VANTEL_KERNEL_TARGET Offset lowRow(int k) const { return reads[k]; }
    VANTEL_KERNEL_TARGET Offset highRow(int k) const { return reads[k]; }
};

// Position i of a group of n positions, analysis: the row at i + offsets[k],
// wrapped once since offsets are below n.
struct AnalysisRows {
    const int* offsets;
    int i;
    int n;
    Offset along;
    VANTEL_KERNEL_TARGET Offset lowRow(int k) const {
        int p = i + offsets[k];
        if (p >= n) p -= n;
        return p * along;
    }
};

// Position i of a group, synthesis: the row at i - offsets[k], wrapped.
struct SynthesisRows {
    const int* offsets;
    int i;
    int n;
    Offset lowAlong;
    Offset highAlong;
    VANTEL_KERNEL_TARGET int position(int k) const {
        const int p = i - offsets[k];
        return p < 0 ? p + n : p;
    }
    VANTEL_KERNEL_TARGET Offset lowRow(int k) const { return position(k) * lowAlong; }
    VANTEL_KERNEL_TARGET Offset highRow(int k) const { return position(k) * highAlong; }
    // All taps' rows at once, for FoundRows.
    VANTEL_KERNEL_TARGET void find(int taps, Offset* low, Offset* high) const {
        for (int k = 0; k < taps; ++k) {
            low[k] = lowRow(k);
            high[k] = highRow(k);
        }
    }
};

// Rows found beforehand, once for all the lanes of a position.
struct FoundRows {
    const Offset* low;
    const Offset* high;
    VANTEL_KERNEL_TARGET Offset lowRow(int k) const { return low[k]; }
    VANTEL_KERNEL_TARGET Offset highRow(int k) const { return high[k]; }
};

// W outputs of the analysis pair: neighbours along a vector (along) or
// lanes of one position (across); lo[w*loStep], hi[w*hiStep].
template <int W, bool UNIT, typename Rows>
VANTEL_KERNEL_TARGET inline void analysisBlock(const double* __restrict in, const Rows& rows, const FilterPair& f,
                                               double* __restrict lo, Offset loStep, double* __restrict hi,
                                               Offset hiStep) {
    double sumLow[W];
    double sumHigh[W];
    for (int w = 0; w < W; ++w) {
        sumLow[w] = 0.0;
        sumHigh[w] = 0.0;
    }
    for (int k = 0; k < f.taps; ++k) {
        const double* e = in + rows.lowRow(k);
        const double cl = f.low[k];
        const double ch = f.high[k];
        for (int w = 0; w < W; ++w) {
            if constexpr (ORDERED_NAN) {
                sumLow[w] = orderedSum(sumLow[w], orderedProduct(e[w], cl));
                sumHigh[w] = orderedSum(sumHigh[w], orderedProduct(e[w], ch));
            } else {
                sumLow[w] += e[w] * cl;
                sumHigh[w] += e[w] * ch;
            }
        }
    }
    for (int w = 0; w < W; ++w) {
        lo[UNIT ? w : w * loStep] = sumLow[w];
        hi[UNIT ? w : w * hiStep] = sumHigh[w];
    }
}

// W outputs of the synthesis pair, out[w*outStep]: the low term, then the
// high term, at every tap.
template <int W, bool UNIT, typename Rows>
VANTEL_KERNEL_TARGET inline void synthesisBlock(const double* __restrict lo, const double* __restrict hi,
                                                const Rows& rows, const FilterPair& f, double* __restrict out,
                                                Offset outStep) {
    double sum[W];
    for (int w = 0; w < W; ++w) sum[w] = 0.0;
    for (int k = 0; k < f.taps; ++k) {
        const double* a = lo + rows.lowRow(k);
        const double* b = hi + rows.highRow(k);
        const double cl = f.low[k];
        const double ch = f.high[k];
        for (int w = 0; w < W; ++w) {
            if constexpr (ORDERED_NAN) {
                sum[w] = orderedSum(sum[w], orderedProduct(a[w], cl));
                sum[w] = orderedSum(sum[w], orderedProduct(b[w], ch));
            } else {
                sum[w] += a[w] * cl;
                sum[w] += b[w] * ch;
            }
        }
    }
    for (int w = 0; w < W; ++w) out[UNIT ? w : w * outStep] = sum[w];
}

// Outputs from i on, fewer than 2W: a block of W if they reach it, then the
// rest in halving blocks.
template <int W, bool UNIT>
VANTEL_KERNEL_TARGET inline void analysisAlongTail(const double* extension, int i, int n, const int* offsets,
                                                   const FilterPair& f, double* lo, Offset loStep, double* hi,
                                                   Offset hiStep) {
    if (i + W <= n) {
        analysisBlock<W, UNIT>(extension + i, AlongRows{offsets}, f, lo + i * loStep, loStep, hi + i * hiStep,
                               hiStep);
        i += W;
    }
    if constexpr (W > 1) analysisAlongTail<W / 2, UNIT>(extension, i, n, offsets, f, lo, loStep, hi, hiStep);
}

template <int W, bool UNIT>
VANTEL_KERNEL_TARGET inline void synthesisAlongTail(const double* loExtension, const double* hiExtension, int i,
                                                    int n, const int* offsets, const FilterPair& f, double* out,
                                                    Offset outStep) {
    if (i + W <= n) {
        synthesisBlock<W, UNIT>(loExtension + i, hiExtension + i, AlongRows{offsets}, f, out + i * outStep, outStep);
        i += W;
    }
    if constexpr (W > 1) synthesisAlongTail<W / 2, UNIT>(loExtension, hiExtension, i, n, offsets, f, out, outStep);
}

template <bool UNIT>
VANTEL_KERNEL_TARGET void analysisAlongAll(const double* extension, int n, const int* offsets, const FilterPair& f,
                                           double* lo, Offset loStep, double* hi, Offset hiStep) {
    int i = 0;
    for (; i + ALONG_ANALYSIS <= n; i += ALONG_ANALYSIS) {
        analysisBlock<ALONG_ANALYSIS, UNIT>(extension + i, AlongRows{offsets}, f, lo + i * loStep, loStep,
                                            hi + i * hiStep, hiStep);
    }
    analysisAlongTail<ALONG_ANALYSIS / 2, UNIT>(extension, i, n, offsets, f, lo, loStep, hi, hiStep);
}

template <bool UNIT>
VANTEL_KERNEL_TARGET void synthesisAlongAll(const double* loExtension, const double* hiExtension, int n,
                                            const int* offsets, const FilterPair& f, double* out, Offset outStep) {
    int i = 0;
    for (; i + ALONG_SYNTHESIS <= n; i += ALONG_SYNTHESIS) {
        synthesisBlock<ALONG_SYNTHESIS, UNIT>(loExtension + i, hiExtension + i, AlongRows{offsets}, f,
                                              out + i * outStep, outStep);
    }
    synthesisAlongTail<ALONG_SYNTHESIS / 2, UNIT>(loExtension, hiExtension, i, n, offsets, f, out, outStep);
}

// The lanes from b on, fewer than 2W: a group of W if they reach it, then
// the rest in halving groups.
template <int W, bool UNIT>
VANTEL_KERNEL_TARGET inline void analysisLaneTail(const double* in, Offset inAlong, int i, int n, int b, int lanes,
                                                  const int* offsets, const FilterPair& f, double* lo,
                                                  Offset loAcross, double* hi, Offset hiAcross) {
    if (b + W <= lanes) {
        analysisBlock<W, UNIT>(in + b, AnalysisRows{offsets, i, n, inAlong}, f, lo + b * loAcross, loAcross,
                               hi + b * hiAcross, hiAcross);
        b += W;
    }
    if constexpr (W > 1) analysisLaneTail<W / 2, UNIT>(in, inAlong, i, n, b, lanes, offsets, f, lo, loAcross, hi,
                                                       hiAcross);
}

template <int W, bool UNIT>
VANTEL_KERNEL_TARGET inline void synthesisLaneTail(const double* lo, Offset loAlong, const double* hi,
                                                   Offset hiAlong, int i, int n, int b, int lanes,
                                                   const int* offsets, const FilterPair& f, double* out,
                                                   Offset outAcross) {
    if (b + W <= lanes) {
        synthesisBlock<W, UNIT>(lo + b, hi + b, SynthesisRows{offsets, i, n, loAlong, hiAlong}, f, out + b * outAcross,
                                outAcross);
        b += W;
    }
    if constexpr (W > 1) synthesisLaneTail<W / 2, UNIT>(lo, loAlong, hi, hiAlong, i, n, b, lanes, offsets, f, out,
                                                        outAcross);
}

// Positions first .. end - 1 of a group of n, one by one, all lanes of a
// position in groups of the widest width, then halving.
template <bool UNIT>
VANTEL_KERNEL_TARGET void analysisAcrossAll(const double* in, Offset inAlong, double* lo, Offset loAcross,
                                            Offset loAlong, double* hi, Offset hiAcross, Offset hiAlong, int first,
                                            int end, int n, int origin, int lanes, const int* offsets,
                                            const FilterPair& f) {
    // Rows of the input that do not follow one another in memory (a group
    // cut from a wider array) are asked for ahead; the row entering at
    // position i is that of the farthest tap.
    const bool prefetch = n >= PREFETCH_MINIMUM && inAlong > lanes;
    int reach = 0;
    for (int k = 0; k < f.taps; ++k) reach = offsets[k] > reach ? offsets[k] : reach;
    for (int i = first; i < end; ++i) {
        double* l = lo + (i - origin) * loAlong;
        double* h = hi + (i - origin) * hiAlong;
        if (prefetch) {
            int p = i + reach + ANALYSIS_PREFETCH_DISTANCE;
            while (p >= n) p -= n;
            prefetchRows(in + p * inAlong, lanes);
        }
        int b = 0;
        for (; b + ACROSS_ANALYSIS <= lanes; b += ACROSS_ANALYSIS) {
            analysisBlock<ACROSS_ANALYSIS, UNIT>(in + b, AnalysisRows{offsets, i, n, inAlong}, f, l + b * loAcross,
                                                 loAcross, h + b * hiAcross, hiAcross);
        }
        analysisLaneTail<ACROSS_ANALYSIS / 2, UNIT>(in, inAlong, i, n, b, lanes, offsets, f, l, loAcross, h,
                                                    hiAcross);
    }
}

// Positions first .. end - 1 of a group of n.
template <bool UNIT>
VANTEL_KERNEL_TARGET void synthesisAcrossAll(const double* lo, Offset loAlong, const double* hi, Offset hiAlong,
                                             double* out, Offset outAcross, Offset outAlong, int first, int end,
                                             int n, int origin, int lanes, const int* offsets, const FilterPair& f) {
    const bool prefetch = synthesisPrefetches(n, loAlong, hiAlong);
    const bool rowsFirst = f.taps <= ROWS_AT_ONCE;
    Offset loRows[ROWS_AT_ONCE];
    Offset hiRows[ROWS_AT_ONCE];
    for (int i = first; i < end; ++i) {
        double* o = out + (i - origin) * outAlong;
        // Synthesis taps reach back; the row entering is the position itself.
        if (prefetch && i + PREFETCH_DISTANCE < end) {
            const int p = i + PREFETCH_DISTANCE;
            prefetchRows(lo + p * loAlong, lanes, o + PREFETCH_DISTANCE * outAlong, UNIT ? 1 : outAcross);
            prefetchRows(hi + p * hiAlong, lanes);
        }
        int b = 0;
        if (rowsFirst) {
            // The rows of a position are found once for all its lanes.
            SynthesisRows{offsets, i, n, loAlong, hiAlong}.find(f.taps, loRows, hiRows);
            for (; b + ACROSS_SYNTHESIS <= lanes; b += ACROSS_SYNTHESIS) {
                synthesisBlock<ACROSS_SYNTHESIS, UNIT>(lo + b, hi + b, FoundRows{loRows, hiRows}, f,
                                                       o + b * outAcross, outAcross);
            }
        }
        for (; b + ACROSS_SYNTHESIS <= lanes; b += ACROSS_SYNTHESIS) {
            synthesisBlock<ACROSS_SYNTHESIS, UNIT>(lo + b, hi + b, SynthesisRows{offsets, i, n, loAlong, hiAlong}, f,
                                                   o + b * outAcross, outAcross);
        }
        synthesisLaneTail<ACROSS_SYNTHESIS / 2, UNIT>(lo, loAlong, hi, hiAlong, i, n, b, lanes, offsets, f, o,
                                                      outAcross);
    }
}

// Synthesis into an output whose positions are neighbours in memory while
// its lanes lie apart (a slice written across the layout of its inputs):
// the sums of TILE positions of a group of lanes are formed into a small
// tile, then each lane's TILE positions are stored together, one cache line
// instead of one line per output. Lanes left over in a tile take the lane
// tail, positions left over the general kernel. Tiles start at `first`:
// whatever kernel forms an output, its sum is the same.
const int TILE = 8;

VANTEL_KERNEL_TARGET void synthesisAcrossTiled(const double* lo, Offset loAlong, const double* hi, Offset hiAlong,
                                               double* out, Offset outAcross, int first, int end, int n, int origin,
                                               int lanes, const int* offsets, const FilterPair& f) {
    Offset loRows[TILE][ROWS_AT_ONCE];
    Offset hiRows[TILE][ROWS_AT_ONCE];
    const int W = ACROSS_SYNTHESIS;
    const bool prefetch = synthesisPrefetches(n, loAlong, hiAlong);
    int i0 = first;
    for (; i0 + TILE <= end; i0 += TILE) {
        for (int t = 0; t < TILE; ++t) {
            SynthesisRows{offsets, i0 + t, n, loAlong, hiAlong}.find(f.taps, loRows[t], hiRows[t]);
        }
        if (prefetch && i0 + TILE + PREFETCH_DISTANCE < end) {
            const int p = i0 + TILE + PREFETCH_DISTANCE;
            prefetchRows(lo + p * loAlong, lanes);
            prefetchRows(hi + p * hiAlong, lanes);
        }
        int b = 0;
        for (; b + W <= lanes; b += W) {
            double tile[TILE][W];
            for (int t = 0; t < TILE; ++t) {
                synthesisBlock<W, true>(lo + b, hi + b, FoundRows{loRows[t], hiRows[t]}, f, tile[t], 1);
            }
            for (int w = 0; w < W; ++w) {
                double* o = out + (b + w) * outAcross + (i0 - origin);
                for (int t = 0; t < TILE; ++t) o[t] = tile[t][w];
            }
        }
        for (int t = 0; t < TILE; ++t) {
            synthesisLaneTail<W / 2, false>(lo, loAlong, hi, hiAlong, i0 + t, n, b, lanes, offsets, f,
                                            out + (i0 + t - origin), outAcross);
        }
    }
    synthesisAcrossAll<false>(lo, loAlong, hi, hiAlong, out, outAcross, 1, i0, end, n, origin, lanes, offsets, f);
}

// The four kernels of filter_kernels.h, for this instruction set.
VANTEL_KERNEL_TARGET void analysisAlongKernel(const double* extension, int n, const int* reads,
                                              const FilterPair& filters, double* lo, Offset loStep, double* hi,
                                              Offset hiStep) {
    if (loStep == 1 && hiStep == 1) {
        analysisAlongAll<true>(extension, n, reads, filters, lo, 1, hi, 1);
    } else {
        analysisAlongAll<false>(extension, n, reads, filters, lo, loStep, hi, hiStep);
    }
}

VANTEL_KERNEL_TARGET void synthesisAlongKernel(const double* loExtension, const double* hiExtension, int n,
                                               const int* reads, const FilterPair& filters, double* out,
                                               Offset outStep) {
    if (outStep == 1) {
        synthesisAlongAll<true>(loExtension, hiExtension, n, reads, filters, out, 1);
    } else {
        synthesisAlongAll<false>(loExtension, hiExtension, n, reads, filters, out, outStep);
    }
}

VANTEL_KERNEL_TARGET void analysisAcrossKernel(const double* in, Offset inAlong, double* lo, Offset loAcross,
                                               Offset loAlong, double* hi, Offset hiAcross, Offset hiAlong,
                                               const PositionRange& range, int lanes, const int* offsets,
                                               const FilterPair& filters) {
    if (loAcross == 1 && hiAcross == 1) {
        analysisAcrossAll<true>(in, inAlong, lo, 1, loAlong, hi, 1, hiAlong, range.first, range.end, range.n,
                                range.origin, lanes, offsets, filters);
    } else {
        analysisAcrossAll<false>(in, inAlong, lo, loAcross, loAlong, hi, hiAcross, hiAlong, range.first, range.end,
                                 range.n, range.origin, lanes, offsets, filters);
    }
}

VANTEL_KERNEL_TARGET void synthesisAcrossKernel(const double* lo, Offset loAlong, const double* hi, Offset hiAlong,
                                                double* out, Offset outAcross, Offset outAlong,
                                                const PositionRange& range, int lanes, const int* offsets,
                                                const FilterPair& filters) {
    if (outAcross == 1) {
        synthesisAcrossAll<true>(lo, loAlong, hi, hiAlong, out, 1, outAlong, range.first, range.end, range.n,
                                 range.origin, lanes, offsets, filters);
    } else if (outAlong == 1 && filters.taps <= ROWS_AT_ONCE) {
        synthesisAcrossTiled(lo, loAlong, hi, hiAlong, out, outAcross, range.first, range.end, range.n,
                             range.origin, lanes, offsets, filters);
    } else {
        synthesisAcrossAll<false>(lo, loAlong, hi, hiAlong, out, outAcross, outAlong, range.first, range.end,
                                  range.n, range.origin, lanes, offsets, filters);
    }
}

const KernelSet kernels = {analysisAlongKernel, synthesisAlongKernel, analysisAcrossKernel, synthesisAcrossKernel};
