// The two filter pairs every slice transform is made of, on one vector at a
// time, with taps spread `dilation` entries apart and periodic wrap-around.
// Each sum starts at 0.0 and adds its terms for increasing tap index.
#ifndef VANTEL_WAVELETS_DILATED_CONVOLUTION_H
#define VANTEL_WAVELETS_DILATED_CONVOLUTION_H

#include "../core/scale_schedule.h"
#include "../core/vector_data.h"

// Analysis (correlation): for i < N = in.size,
//   lo[i] = sum_k in[(i + k*dilation) mod N] * lowFilter[k], hi likewise with
// highFilter; the number of taps is the length of lowFilter. When lo or hi is
// shorter than in, prints the output-size message and writes nothing.
void analysisPair(const vectorData<double>& in, vectorData<double>& lo, vectorData<double>& hi,
                  const vectorData<double>& lowFilter, const vectorData<double>& highFilter, int dilation);

// Synthesis (convolution): for i < N = out.size, with p = (i - k*dilation)
// reduced into 0..N-1, out[i] = sum_k of lo[p]*lowFilter[k] and then
// hi[p]*highFilter[k]; the number of taps is the length of lowFilter. When lo
// or hi is shorter than out, prints the input-size message and writes nothing.
void synthesisPair(const vectorData<double>& lo, const vectorData<double>& hi, vectorData<double>& out,
                   const vectorData<double>& lowFilter, const vectorData<double>& highFilter, int dilation);

#endif
