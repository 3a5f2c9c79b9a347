// A plain, independent statement of the redundant periodic wavelet transform
// on ordinary arrays, written for checking the engine: every approximation is
// a fresh array, tap indices come from 64-bit remainders, and every sum adds
// its terms in the same order as the engine, so results agree bit for bit.
#ifndef VANTEL_TESTS_REFERENCE_WAVELETS_H
#define VANTEL_TESTS_REFERENCE_WAVELETS_H

#include <vector>

struct ReferenceFilters {
    std::vector<double> forwardLow;
    std::vector<double> forwardHigh;
    std::vector<double> backwardLow;
    std::vector<double> backwardHigh;
};

// The four filters of a qmf h: h[k]/a and (-1)^k h[m-1-k]/a forward,
// the same with b backward; a = b = sqrt(2) isometric, else a = 1, b = 2.
ReferenceFilters referenceFilters(const std::vector<double>& qmf, bool isometric);

// One signal of n entries, entry i at x[i*xStep]; band j of wx (j = 0..L)
// occupies entries j*n .. j*n+n-1 at wx[e*wxStep]. L <= 0 writes nothing.
void referenceForward1D(const double* x, int xStep, double* wx, int wxStep, int n, int L,
                        const ReferenceFilters& f);
void referenceBackward1D(const double* wx, int wxStep, double* x, int xStep, int n, int L,
                         const ReferenceFilters& f);

// One n0 x n1 image, element (i0, i1) at x[i0*xStep0 + i1*xStep1]; the
// wavelet image is 2*L*n0 x 2*n1 with the scale blocks of 2*n0 rows,
// coarsest first, each holding LL, HL (rows + n0), LH (columns + n1), HH.
void referenceForward2D(const double* x, int xStep0, int xStep1, double* wx, int wxStep0, int wxStep1, int n0,
                        int n1, int L, const ReferenceFilters& f);
void referenceBackward2D(const double* wx, int wxStep0, int wxStep1, double* x, int xStep0, int xStep1, int n0,
                         int n1, int L, const ReferenceFilters& f);

// Whole dense column-major arrays of four extents (1 beyond the array's own
// dimensions): every slice for the listed 0-based dimensions (one or two)
// through the 1-D or 2-D reference. xSizes are the direct-domain extents.
void referenceTransform(std::vector<double>& x, std::vector<double>& wx, const int xSizes[4],
                        const std::vector<int>& dims, int L, const ReferenceFilters& f, bool forward);

// Wavelet-domain extents of a direct-domain array.
void referenceWaveSizes(const int xSizes[4], const std::vector<int>& dims, int L, int wxSizes[4]);

#endif
