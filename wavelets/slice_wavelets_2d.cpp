// Multi-scale transform of one slice along two wavelet dimensions d0, d1
// (separable passes through the work buffer). Along d0 the wavelet domain is
// cut into L blocks of 2*N0, coarsest scale first; each block holds the
// quadrants LL, HL (d0 offset N0), LH (d1 offset N1) and HH.
#include "../core/interruption.h"
#include "../core/scale_schedule.h"
#include "dilated_convolution.h"
#include "vantel.h"

namespace {

// Every vector along dim of the input region through the analysis pair into
// the two output regions of the same shape.
void analysisPass(const NdimData& in, const NdimData& lo, const NdimData& hi, int dim,
                  const vectorData<double>& lowFilter, const vectorData<double>& highFilter, int dilation) {
    vectorData<double> inVector = vectorData<double>::borrow(0, nullptr, 1);
    vectorData<double> loVector = vectorData<double>::borrow(0, nullptr, 1);
    vectorData<double> hiVector = vectorData<double>::borrow(0, nullptr, 1);
    const int count = in.numel / in.sizes[dim];
    for (int v = 0; v < count; ++v) {
        inVector = in.getVector(dim, v);
        loVector = lo.getVector(dim, v);
        hiVector = hi.getVector(dim, v);
        analysisPair(inVector, loVector, hiVector, lowFilter, highFilter, dilation);
    }
}

// Every vector along dim of the two input regions through the synthesis pair
// into the output region of the same shape.
void synthesisPass(const NdimData& lo, const NdimData& hi, const NdimData& out, int dim,
                   const vectorData<double>& lowFilter, const vectorData<double>& highFilter, int dilation) {
    vectorData<double> loVector = vectorData<double>::borrow(0, nullptr, 1);
    vectorData<double> hiVector = vectorData<double>::borrow(0, nullptr, 1);
    vectorData<double> outVector = vectorData<double>::borrow(0, nullptr, 1);
    const int count = out.numel / out.sizes[dim];
    for (int v = 0; v < count; ++v) {
        loVector = lo.getVector(dim, v);
        hiVector = hi.getVector(dim, v);
        outVector = out.getVector(dim, v);
        synthesisPair(loVector, hiVector, outVector, lowFilter, highFilter, dilation);
    }
}

}  // namespace

NdimData& Vantel::sliceWavelets_2D(NdimData& xSlice, NdimData& wxSlice, const int& direction) {
    return slice2D(ownWorkspace(), xSlice, wxSlice, direction);
}

NdimData& Vantel::slice2D(const SliceWorkspace& ws, NdimData& xSlice, NdimData& wxSlice, int direction) {
    NdimData& output = direction >= 1 ? wxSlice : xSlice;
    if (refuseMoreThanTwoDimensions()) return output;
    if (fastSlice2D(ws, xSlice, wxSlice, direction)) return output;
    const int d0 = (*dims)[0];
    const int d1 = (*dims)[1];
    const int n0 = xSlice.sizes[d0];
    const int n1 = xSlice.sizes[d1];

    NdimData work;
    work = ws.work->getSlice(*dims, 0);
    NdimData workLow;
    workLow = work.getSubdata(d0, 0, n0);
    NdimData workHigh;
    workHigh = work.getSubdata(d0, n0, n0);
    NdimData source;
    NdimData first;
    NdimData second;

    const long long elements = static_cast<long long>(n0) * n1;
    if (direction >= 1) {
        for (int s = 1; s <= L; ++s) {
            if (interruptRequestedWithin(elements)) return output;
            const int dilation = dilationOfScale(s);
            const int block = scaleBlockStart(s, L, n0);
            if (s == 1) {
                source = xSlice.getSubdata(d0, 0, n0);
            } else {
                source = wxSlice.getSubdata(d0, scaleBlockStart(s - 1, L, n0), n0).getSubdata(d1, 0, n1);
            }
            analysisPass(source, workLow, workHigh, d0, *forwardLowPass, *forwardHighPass, dilation);
            first = wxSlice.getSubdata(d0, block, 2 * n0).getSubdata(d1, 0, n1);
            second = wxSlice.getSubdata(d0, block, 2 * n0).getSubdata(d1, n1, n1);
            analysisPass(work, first, second, d1, *forwardLowPass, *forwardHighPass, dilation);
        }
        return output;
    }

    // Backward: xSlice carries the approximation rebuilt at the scale above.
    for (int s = L; s >= 1; --s) {
        if (interruptRequestedWithin(elements)) return output;
        const int dilation = dilationOfScale(s);
        const int block = scaleBlockStart(s, L, n0);
        if (s == L) {
            source = wxSlice.getSubdata(d0, 0, n0).getSubdata(d1, 0, n1);
        } else {
            source = xSlice.getSubdata(d0, 0, n0);
        }
        first = wxSlice.getSubdata(d0, block, n0).getSubdata(d1, n1, n1);
        synthesisPass(source, first, workLow, d1, *backwardLowPass, *backwardHighPass, dilation);
        first = wxSlice.getSubdata(d0, block + n0, n0).getSubdata(d1, 0, n1);
        second = wxSlice.getSubdata(d0, block + n0, n0).getSubdata(d1, n1, n1);
        synthesisPass(first, second, workHigh, d1, *backwardLowPass, *backwardHighPass, dilation);
        synthesisPass(workLow, workHigh, xSlice, d0, *backwardLowPass, *backwardHighPass, dilation);
    }
    return output;
}
