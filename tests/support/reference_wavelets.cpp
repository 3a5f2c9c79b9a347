/*
 * Computes the undecimated wavelet transform and its inverse by direct summation.
 * referenceTransform derives the steps of both arrays and hands each slice to a 1-D or 2-D
 * routine, which copies it into a dense signal, works through the scales (1 to L forward, L down
 * to 1 backward) and stores the result with the caller's steps. Forward routines filter with
 * correlate, backward ones with synthesize, and both space their taps by dilation. No state is
 * kept between calls, so forward and backward must be given the same filter set, built by
 * referenceFilters.
 */
#include "reference_wavelets.h"

#include <cmath>

namespace {

typedef std::vector<double> Signal;

// The remainder of a negative number is negative or zero in C++, hence the added n: wrap(-1, 8)
// gives -1, then 7, then 7. n must be positive.
long long wrap(long long index, long long n) { return ((index % n) + n) % n; }

// The high-pass filters are the low-pass taps reversed with alternating signs: taps {p, q} give
// forwardHigh {q/a, -p/a}. All four lists get the length of h, which synthesize relies on when it
// indexes two of them with one counter.
ReferenceFilters makeFilters(const std::vector<double>& h, double a, double b) {
    ReferenceFilters f;
    const int m = static_cast<int>(h.size());
    for (int k = 0; k < m; ++k) {
        const double sign = (k % 2 == 0) ? 1.0 : -1.0;
        f.forwardLow.push_back(h[k] / a);
        f.backwardLow.push_back(h[k] / b);
        f.forwardHigh.push_back(sign * (h[m - 1 - k] / a));
        f.backwardHigh.push_back(sign * (h[m - 1 - k] / b));
    }
    return f;
}

// An n0 x n1 image stored as img[i0 + n0*i1]. Correlation along one axis:
// out(i) = sum_k in(i + k*s) * filter[k], periodic.
Signal correlate(const Signal& in, int n0, int n1, int axis, long long s, const std::vector<double>& filter) {
    // A separate output array is required, since wrapped taps read entries on both sides of i.
    // With n = 4 and s = 2, out(3) takes in(3)*filter[0] + in(1)*filter[1].
    Signal out(in.size());
    const long long n = axis == 0 ? n0 : n1;
    for (int i1 = 0; i1 < n1; ++i1) {
        for (int i0 = 0; i0 < n0; ++i0) {
            double sum = 0.0;
            for (size_t k = 0; k < filter.size(); ++k) {
                const long long shift = static_cast<long long>(k) * s;
                const long long j0 = axis == 0 ? wrap(i0 + shift, n) : i0;
                const long long j1 = axis == 1 ? wrap(i1 + shift, n) : i1;
                sum += in[j0 + n0 * j1] * filter[k];
            }
            out[i0 + n0 * i1] = sum;
        }
    }
    return out;
}

// out(i) = sum_k lo(i - k*s)*low[k] + hi(i - k*s)*high[k], periodic, the
// low term added before the high term at every k.
Signal synthesize(const Signal& lo, const Signal& hi, int n0, int n1, int axis, long long s,
                  const std::vector<double>& low, const std::vector<double>& high) {
    Signal out(lo.size());
    const long long n = axis == 0 ? n0 : n1;
    for (int i1 = 0; i1 < n1; ++i1) {
        for (int i0 = 0; i0 < n0; ++i0) {
            double sum = 0.0;
            for (size_t k = 0; k < low.size(); ++k) {
                const long long shift = static_cast<long long>(k) * s;
                const long long j0 = axis == 0 ? wrap(i0 - shift, n) : i0;
                const long long j1 = axis == 1 ? wrap(i1 - shift, n) : i1;
                // Two separate additions keep the rounding order. Adding the sum of both products
                // in one step could change the last bits of the result.
                sum += lo[j0 + n0 * j1] * low[k];
                sum += hi[j0 + n0 * j1] * high[k];
            }
            out[i0 + n0 * i1] = sum;
        }
    }
    return out;
}

// Tap spacing doubles per scale: 1, 2, 4 for scales 1, 2, 3. The scale must be at least 1, as a
// negative shift is undefined.
long long dilation(int scale) { return 1LL << (scale - 1); }

}  // namespace

// The divisors multiply to 2 in both modes, which offsets the doubling caused by keeping every
// sample in both bands. With an orthonormal qmf, backward then undoes forward up to rounding.
ReferenceFilters referenceFilters(const std::vector<double>& qmf, bool isometric) {
    const double sqrt2 = std::sqrt(2.0);
    return isometric ? makeFilters(qmf, sqrt2, sqrt2) : makeFilters(qmf, 1.0, 2.0);
}

// Each scale splits the previous approximation into a detail band, stored at once, and a smoother
// approximation that feeds the next scale.
void referenceForward1D(const double* x, int xStep, double* wx, int wxStep, int n, int L,
                        const ReferenceFilters& f) {
    if (L <= 0) return;
    Signal a(n);
    for (int i = 0; i < n; ++i) a[i] = x[static_cast<long long>(i) * xStep];
    for (int j = 1; j <= L; ++j) {
        // The detail has to be taken before the next line replaces a, because both filters act on
        // the same approximation.
        const Signal detail = correlate(a, n, 1, 0, dilation(j), f.forwardHigh);
        a = correlate(a, n, 1, 0, dilation(j), f.forwardLow);
        // Band j holds the detail of scale j, finest in band 1. With n = 8, entry 3 of band 2 is
        // entry 19, at wx[19 * wxStep].
        for (int i = 0; i < n; ++i) wx[(static_cast<long long>(j) * n + i) * wxStep] = detail[i];
    }
    // Only the approximation left after scale L is kept, in band 0.
    for (int i = 0; i < n; ++i) wx[static_cast<long long>(i) * wxStep] = a[i];
}

// Starts from the approximation in band 0 and merges in the details from band L down to band 1,
// the reverse of the forward order. For L <= 0, x is left untouched.
void referenceBackward1D(const double* wx, int wxStep, double* x, int xStep, int n, int L,
                         const ReferenceFilters& f) {
    if (L <= 0) return;
    Signal a(n);
    for (int i = 0; i < n; ++i) a[i] = wx[static_cast<long long>(i) * wxStep];
    for (int j = L; j >= 1; --j) {
        Signal detail(n);
        for (int i = 0; i < n; ++i) detail[i] = wx[(static_cast<long long>(j) * n + i) * wxStep];
        a = synthesize(a, detail, n, 1, 0, dilation(j), f.backwardLow, f.backwardHigh);
    }
    for (int i = 0; i < n; ++i) x[static_cast<long long>(i) * xStep] = a[i];
}

namespace {

// Quadrant (q0, q1) of the block of scale s: rows offset by q0*n0, columns
// by q1*n1 inside the block.
long long quadrantOffset(int s, int L, int n0, int n1, int q0, int q1, int i0, int i1, int step0, int step1) {
    // The coarsest block (s = L) starts at row 0 and the finest at 2*n0*(L-1). For n0 = 8, L = 3,
    // s = 1, q0 = 1 and i0 = 2 the row is 32 + 8 + 2 = 42.
    const long long row = 2LL * n0 * (L - s) + static_cast<long long>(q0) * n0 + i0;
    const long long column = static_cast<long long>(q1) * n1 + i1;
    return row * step0 + column * step1;
}

// Gathers a quadrant into a dense image with step 1 along the rows, the layout correlate and
// synthesize expect; writeQuadrant is its mirror image.
Signal readQuadrant(const double* wx, int step0, int step1, int n0, int n1, int L, int s, int q0, int q1) {
    Signal img(static_cast<size_t>(n0) * n1);
    for (int i1 = 0; i1 < n1; ++i1)
        for (int i0 = 0; i0 < n0; ++i0)
            img[i0 + n0 * i1] = wx[quadrantOffset(s, L, n0, n1, q0, q1, i0, i1, step0, step1)];
    return img;
}

void writeQuadrant(const Signal& img, double* wx, int step0, int step1, int n0, int n1, int L, int s, int q0,
                   int q1) {
    for (int i1 = 0; i1 < n1; ++i1)
        for (int i0 = 0; i0 < n0; ++i0)
            wx[quadrantOffset(s, L, n0, n1, q0, q1, i0, i1, step0, step1)] = img[i0 + n0 * i1];
}

}  // namespace

void referenceForward2D(const double* x, int xStep0, int xStep1, double* wx, int wxStep0, int wxStep1, int n0,
                        int n1, int L, const ReferenceFilters& f) {
    if (L <= 0) return;
    Signal a(static_cast<size_t>(n0) * n1);
    for (int i1 = 0; i1 < n1; ++i1)
        for (int i0 = 0; i0 < n0; ++i0)
            a[i0 + n0 * i1] = x[static_cast<long long>(i0) * xStep0 + static_cast<long long>(i1) * xStep1];
    for (int s = 1; s <= L; ++s) {
        const long long m = dilation(s);
        // Axis 0 is filtered first and its two results are shared by the four quadrants. Filtering
        // axis 1 first would change the rounding.
        const Signal low0 = correlate(a, n0, n1, 0, m, f.forwardLow);
        const Signal high0 = correlate(a, n0, n1, 0, m, f.forwardHigh);
        const Signal ll = correlate(low0, n0, n1, 1, m, f.forwardLow);
        // The approximation is stored at every scale, although referenceBackward2D reads only the
        // one of scale L.
        writeQuadrant(ll, wx, wxStep0, wxStep1, n0, n1, L, s, 0, 0);
        writeQuadrant(correlate(high0, n0, n1, 1, m, f.forwardLow), wx, wxStep0, wxStep1, n0, n1, L, s, 1, 0);
        writeQuadrant(correlate(low0, n0, n1, 1, m, f.forwardHigh), wx, wxStep0, wxStep1, n0, n1, L, s, 0, 1);
        writeQuadrant(correlate(high0, n0, n1, 1, m, f.forwardHigh), wx, wxStep0, wxStep1, n0, n1, L, s, 1, 1);
        a = ll;
    }
}

void referenceBackward2D(const double* wx, int wxStep0, int wxStep1, double* x, int xStep0, int xStep1, int n0,
                         int n1, int L, const ReferenceFilters& f) {
    if (L <= 0) return;
    // Only the LL quadrant of the coarsest block is read; at finer scales the approximation is the
    // one just rebuilt.
    Signal a = readQuadrant(wx, wxStep0, wxStep1, n0, n1, L, L, 0, 0);
    for (int s = L; s >= 1; --s) {
        const long long m = dilation(s);
        const Signal lh = readQuadrant(wx, wxStep0, wxStep1, n0, n1, L, s, 0, 1);
        const Signal hl = readQuadrant(wx, wxStep0, wxStep1, n0, n1, L, s, 1, 0);
        const Signal hh = readQuadrant(wx, wxStep0, wxStep1, n0, n1, L, s, 1, 1);
        // Axis 1 is merged before axis 0, undoing the forward order. Each pair shares its axis 0
        // filter: LL with LH came from low0, HL with HH from high0.
        const Signal low0 = synthesize(a, lh, n0, n1, 1, m, f.backwardLow, f.backwardHigh);
        const Signal high0 = synthesize(hl, hh, n0, n1, 1, m, f.backwardLow, f.backwardHigh);
        a = synthesize(low0, high0, n0, n1, 0, m, f.backwardLow, f.backwardHigh);
    }
    for (int i1 = 0; i1 < n1; ++i1)
        for (int i0 = 0; i0 < n0; ++i0)
            x[static_cast<long long>(i0) * xStep0 + static_cast<long long>(i1) * xStep1] = a[i0 + n0 * i1];
}

// The order of dims matters with two entries, since the scale blocks stack along the first.
// Extents {8, 4} with dims {1, 0} and L = 2 become {16, 16}: 4 * 4 along dimension 1 and 8 * 2
// along dimension 0.
void referenceWaveSizes(const int xSizes[4], const std::vector<int>& dims, int L, int wxSizes[4]) {
    for (int k = 0; k < 4; ++k) wxSizes[k] = xSizes[k];
    if (dims.size() == 1) {
        wxSizes[dims[0]] *= L + 1;
    } else {
        for (size_t i = 0; i < dims.size(); ++i) wxSizes[dims[i]] *= (i == 0) ? 2 * L : 2;
    }
}

void referenceTransform(std::vector<double>& x, std::vector<double>& wx, const int xSizes[4],
                        const std::vector<int>& dims, int L, const ReferenceFilters& f, bool forward) {
    int wxSizes[4];
    referenceWaveSizes(xSizes, dims, L, wxSizes);
    int xSteps[4];
    int wxSteps[4];
    xSteps[0] = 1;
    wxSteps[0] = 1;
    for (int k = 1; k < 4; ++k) {
        // The arrays have different steps once a listed extent grows. Extents {8, 4, 2, 1} with
        // dims {1, 0} and L = 1 give wavelet extents {16, 8, 2, 1}, so xSteps are 1, 8, 32, 64 and
        // wxSteps 1, 16, 128, 256.
        xSteps[k] = xSteps[k - 1] * xSizes[k - 1];
        wxSteps[k] = wxSteps[k - 1] * wxSizes[k - 1];
    }
    // A listed dimension stays at coordinate 0 in the loops below, because the 1-D or 2-D routine
    // walks along it itself.
    bool listed[4] = {false, false, false, false};
    for (int d : dims) listed[d] = true;
    // Every combination of the other coordinates (extents equal in both domains).
    int c[4];
    for (c[3] = 0; c[3] < (listed[3] ? 1 : xSizes[3]); ++c[3])
        for (c[2] = 0; c[2] < (listed[2] ? 1 : xSizes[2]); ++c[2])
            for (c[1] = 0; c[1] < (listed[1] ? 1 : xSizes[1]); ++c[1])
                for (c[0] = 0; c[0] < (listed[0] ? 1 : xSizes[0]); ++c[0]) {
                    long long xBase = 0;
                    long long wxBase = 0;
                    for (int k = 0; k < 4; ++k) {
                        xBase += static_cast<long long>(c[k]) * xSteps[k];
                        wxBase += static_cast<long long>(c[k]) * wxSteps[k];
                    }
                    double* xs = x.data() + xBase;
                    double* ws = wx.data() + wxBase;
                    if (dims.size() == 1) {
                        const int d = dims[0];
                        if (forward)
                            referenceForward1D(xs, xSteps[d], ws, wxSteps[d], xSizes[d], L, f);
                        else
                            referenceBackward1D(ws, wxSteps[d], xs, xSteps[d], xSizes[d], L, f);
                    } else {
                        // dims[0] takes the row role and dims[1] the column role, matching the
                        // extents from referenceWaveSizes. Reaching this branch requires two
                        // entries in dims.
                        const int d0 = dims[0];
                        const int d1 = dims[1];
                        if (forward)
                            referenceForward2D(xs, xSteps[d0], xSteps[d1], ws, wxSteps[d0], wxSteps[d1],
                                               xSizes[d0], xSizes[d1], L, f);
                        else
                            referenceBackward2D(ws, wxSteps[d0], wxSteps[d1], xs, xSteps[d0], xSteps[d1],
                                                xSizes[d0], xSizes[d1], L, f);
                    }
                }
}
