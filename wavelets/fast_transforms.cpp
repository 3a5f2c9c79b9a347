/*
 * Runs the multi-scale filter passes over whole four-dimensional regions, along one dimension or
 * two, in caller-owned memory. A positive direction goes from x to wx, finest scale first;
 * otherwise the scales run backwards and rebuild x. One scale's approximation feeds the next, so
 * the scale order is fixed, and both inverses overwrite x with intermediates before its final
 * values.
 */
#include "fast_transforms.h"

#include "dilated_convolution.h"

// Gives dense steps in the order of like's steps, ties going to the lower dimension. Steps {6, 1,
// 24, 24} with sizes {2, 3, 1, 1} become {3, 1, 6, 6}.
Region regionLike(const Region& like, const int sizes[4], double* memory) {
    Region result;
    result.data = memory;
    bool placed[4] = {false, false, false, false};
    int step = 1;
    for (int rank = 0; rank < 4; ++rank) {
        int next = -1;
        for (int k = 0; k < 4; ++k) {
            if (!placed[k] && (next < 0 || like.steps[k] < like.steps[next])) next = k;
        }
        placed[next] = true;
        result.sizes[next] = sizes[next];
        result.steps[next] = step;
        step *= sizes[next];
    }
    return result;
}

void fastTransform1D(const Region& x, const Region& wx, int d, const TransformFilters& filters, int direction,
                     double* approximation, const PassScratch& scratch) {
    const int n = x.sizes[d];
    const int L = filters.L;
    const Region t = regionLike(x, x.sizes, approximation);
    const Region w0 = wx.sub(d, 0, n);
    if (direction > 0) {
        // The approximation alternates between band 0 and t, ending in band 0.
        const Region* approx[2] = {&w0, &t};
        for (int j = 1; j <= L; ++j) {
            const Region band = wx.sub(d, j * n, n);
            const Region& out = *approx[(j + L) % 2];
            // The parity keeps input and output apart and makes j = L write band 0. With L = 3 the
            // outputs are band 0, t, band 0; x is only read.
            const Region& in = (j == 1) ? x : *approx[(j + L + 1) % 2];
            analysisPass(in, out, band, d, filters.forward, dilationOfScale(j), scratch);
        }
        return;
    }
    const Region* approx[2] = {&x, &t};
    for (int j = L; j >= 1; --j) {
        const Region band = wx.sub(d, j * n, n);
        const Region& lowIn = (j == L) ? w0 : *approx[j % 2];
        // Parity now counts down to x at j = 1: for L = 3 the outputs are x, t, x. Band 0 is read
        // once and wx stays unchanged.
        const Region& out = *approx[(j + 1) % 2];
        synthesisPass(lowIn, band, out, d, filters.backward, dilationOfScale(j), scratch);
    }
}

void fastTransform2D(const Region& x, const Region& wx, int d0, int d1, const TransformFilters& filters,
                     int direction, double* work, const PassScratch& scratch) {
    const int n0 = x.sizes[d0];
    const int n1 = x.sizes[d1];
    const int L = filters.L;
    int workSizes[4] = {1, 1, 1, 1};
    workSizes[d0] = 2 * n0;
    workSizes[d1] = n1;
    // Laid out like wx: the passes between work and wx, which move the most
    // data, then read and write memory in the same order.
    const Region workAll = regionLike(wx, workSizes, work);
    const Region workLow = workAll.sub(d0, 0, n0);
    const Region workHigh = workAll.sub(d0, n0, n0);

    if (direction >= 1) {
        for (int s = 1; s <= L; ++s) {
            const int dilation = dilationOfScale(s);
            // Coarsest scale comes first in wx: with L = 2 and n0 = 4, scale 1 starts at 8 and
            // scale 2 at 0, reading its source back from 8.
            const int block = 2 * n0 * (L - s);
            const Region source = (s == 1) ? x : wx.sub(d0, 2 * n0 * (L + 1 - s), n0).sub(d1, 0, n1);
            analysisPass(source, workLow, workHigh, d0, filters.forward, dilation, scratch);
            const Region scale = wx.sub(d0, block, 2 * n0);
            analysisPass(workAll, scale.sub(d1, 0, n1), scale.sub(d1, n1, n1), d1, filters.forward, dilation,
                         scratch);
        }
        return;
    }
    // x carries the approximation rebuilt at the scale above.
    for (int s = L; s >= 1; --s) {
        const int dilation = dilationOfScale(s);
        const int block = 2 * n0 * (L - s);
        const Region source = (s == L) ? wx.sub(d0, 0, n0).sub(d1, 0, n1) : x;
        const Region low = wx.sub(d0, block, n0);
        const Region high = wx.sub(d0, block + n0, n0);
        // Undoes d1 before d0, the reverse of the forward order. This pass must consume x before
        // the last one overwrites it.
        synthesisPass(source, low.sub(d1, n1, n1), workLow, d1, filters.backward, dilation, scratch);
        synthesisPass(high.sub(d1, 0, n1), high.sub(d1, n1, n1), workHigh, d1, filters.backward, dilation, scratch);
        synthesisPass(workLow, workHigh, x, d0, filters.backward, dilation, scratch);
    }
}
