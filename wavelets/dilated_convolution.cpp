#include "dilated_convolution.h"

#include "../core/console.h"
#include "../core/ordered_nan.h"

// An output that comes out NaN is formed again with ordered operations
// (core/ordered_nan.h): its NaN is then the first its sum meets, in tap
// order, as in the fast kernels. Other outputs are those sums already.

// Tap positions advance by (dilation mod N) and wrap by comparison, so that
// k*dilation is never formed: it may exceed N many times, or the int range.

void analysisPair(const vectorData<double>& in, vectorData<double>& lo, vectorData<double>& hi,
                  const vectorData<double>& lowFilter, const vectorData<double>& highFilter, int dilation) {
    const int n = in.size;
    if (n > lo.size || n > hi.size) {
        consolePrintf("ERROR: incoherent sizes for the outputs of the convolution.\n");
        return;
    }
    if (n <= 0) return;
    const int taps = lowFilter.size;
    const double* low = lowFilter.data;
    const double* high = highFilter.data;
    const int advance = dilation % n;
    for (int i = 0; i < n; ++i) {
        double sumLow = 0.0;
        double sumHigh = 0.0;
        int j = i;  // (i + k*dilation) mod n
        for (int k = 0; k < taps; ++k) {
            const double v = in[j];
            sumLow += v * low[k];
            sumHigh += v * high[k];
            j = (j >= n - advance) ? j - (n - advance) : j + advance;
        }
        if (sumLow != sumLow || sumHigh != sumHigh) {
            sumLow = 0.0;
            sumHigh = 0.0;
            j = i;
            for (int k = 0; k < taps; ++k) {
                const double v = in[j];
                sumLow = orderedSum(sumLow, orderedProduct(v, low[k]));
                sumHigh = orderedSum(sumHigh, orderedProduct(v, high[k]));
                j = (j >= n - advance) ? j - (n - advance) : j + advance;
            }
        }
        lo[i] = sumLow;
        hi[i] = sumHigh;
    }
}

void synthesisPair(const vectorData<double>& lo, const vectorData<double>& hi, vectorData<double>& out,
                   const vectorData<double>& lowFilter, const vectorData<double>& highFilter, int dilation) {
    const int n = out.size;
    if (n > lo.size || n > hi.size) {
        consolePrintf("ERROR: incoherent sizes for the inputs of the convolution.\n");
        return;
    }
    if (n <= 0) return;
    const int taps = lowFilter.size;
    const double* low = lowFilter.data;
    const double* high = highFilter.data;
    const int advance = dilation % n;
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        int p = i;  // (i - k*dilation) reduced into 0..n-1
        for (int k = 0; k < taps; ++k) {
            sum += lo[p] * low[k];
            sum += hi[p] * high[k];
            p = (p < advance) ? p + (n - advance) : p - advance;
        }
        if (sum != sum) {
            sum = 0.0;
            p = i;
            for (int k = 0; k < taps; ++k) {
                sum = orderedSum(sum, orderedProduct(lo[p], low[k]));
                sum = orderedSum(sum, orderedProduct(hi[p], high[k]));
                p = (p < advance) ? p + (n - advance) : p - advance;
            }
        }
        out[i] = sum;
    }
}
