#include "straightforward_transform.h"

#include "wavelets/dilated_convolution.h"

namespace {

void analysisRegion(const NdimData& in, const NdimData& lo, const NdimData& hi, int dim,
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

void synthesisRegion(const NdimData& lo, const NdimData& hi, const NdimData& out, int dim,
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

void straightforwardSlice1D(Vantel& v, NdimData& xSlice, NdimData& wxSlice, int direction) {
    const int d = (*v.dims)[0];
    const int L = v.L;
    vectorData<double> xv = xSlice.getVector(d, 0);
    vectorData<double> wv = wxSlice.getVector(d, 0);
    const int n = xv.size;
    vectorData<double> w0 = wv.getSubvector(0, n);
    vectorData<double> t = v.internal_work->getVector(d, 0).getSubvector(0, n);
    if (direction > 0) {
        vectorData<double>* approx[2] = {&w0, &t};
        for (int j = 1; j <= L; ++j) {
            vectorData<double> band = wv.getSubvector(j * n, n);
            vectorData<double>& out = *approx[(j + L) % 2];
            const vectorData<double>& in = (j == 1) ? xv : *approx[(j + L + 1) % 2];
            analysisPair(in, out, band, *v.forwardLowPass, *v.forwardHighPass, dilationOfScale(j));
        }
        return;
    }
    vectorData<double>* approx[2] = {&xv, &t};
    for (int j = L; j >= 1; --j) {
        vectorData<double> band = wv.getSubvector(j * n, n);
        const vectorData<double>& lowIn = (j == L) ? w0 : *approx[j % 2];
        vectorData<double>& out = *approx[(j + 1) % 2];
        synthesisPair(lowIn, band, out, *v.backwardLowPass, *v.backwardHighPass, dilationOfScale(j));
    }
}

void straightforwardSlice2D(Vantel& v, NdimData& xSlice, NdimData& wxSlice, int direction) {
    const int L = v.L;
    const int d0 = (*v.dims)[0];
    const int d1 = (*v.dims)[1];
    const int n0 = xSlice.sizes[d0];
    const int n1 = xSlice.sizes[d1];
    NdimData work;
    work = v.internal_work->getSlice(*v.dims, 0);
    NdimData workLow;
    workLow = work.getSubdata(d0, 0, n0);
    NdimData workHigh;
    workHigh = work.getSubdata(d0, n0, n0);
    NdimData source;
    NdimData first;
    NdimData second;
    if (direction >= 1) {
        for (int s = 1; s <= L; ++s) {
            const int dilation = dilationOfScale(s);
            const int block = 2 * n0 * (L - s);
            if (s == 1) {
                source = xSlice.getSubdata(d0, 0, n0);
            } else {
                source = wxSlice.getSubdata(d0, 2 * n0 * (L + 1 - s), n0).getSubdata(d1, 0, n1);
            }
            analysisRegion(source, workLow, workHigh, d0, *v.forwardLowPass, *v.forwardHighPass, dilation);
            first = wxSlice.getSubdata(d0, block, 2 * n0).getSubdata(d1, 0, n1);
            second = wxSlice.getSubdata(d0, block, 2 * n0).getSubdata(d1, n1, n1);
            analysisRegion(work, first, second, d1, *v.forwardLowPass, *v.forwardHighPass, dilation);
        }
        return;
    }
    for (int s = L; s >= 1; --s) {
        const int dilation = dilationOfScale(s);
        const int block = 2 * n0 * (L - s);
        if (s == L) {
            source = wxSlice.getSubdata(d0, 0, n0).getSubdata(d1, 0, n1);
        } else {
            source = xSlice.getSubdata(d0, 0, n0);
        }
        first = wxSlice.getSubdata(d0, block, n0).getSubdata(d1, n1, n1);
        synthesisRegion(source, first, workLow, d1, *v.backwardLowPass, *v.backwardHighPass, dilation);
        first = wxSlice.getSubdata(d0, block + n0, n0).getSubdata(d1, 0, n1);
        second = wxSlice.getSubdata(d0, block + n0, n0).getSubdata(d1, n1, n1);
        synthesisRegion(first, second, workHigh, d1, *v.backwardLowPass, *v.backwardHighPass, dilation);
        synthesisRegion(workLow, workHigh, xSlice, d0, *v.backwardLowPass, *v.backwardHighPass, dilation);
    }
}

void straightforwardSlice(Vantel& v, NdimData& xSlice, NdimData& wxSlice, int direction) {
    if (v.dims->size < 2) {
        straightforwardSlice1D(v, xSlice, wxSlice, direction);
    } else {
        straightforwardSlice2D(v, xSlice, wxSlice, direction);
    }
}

void straightforwardWavelets(Vantel& v, NdimData& x, NdimData& wx, int direction) {
    for (int s = 0; s < v.numSlices; ++s) {
        NdimData xSlice = x.getSlice(*v.dims, s);
        NdimData wxSlice = wx.getSlice(*v.dims, s);
        straightforwardSlice(v, xSlice, wxSlice, direction);
    }
}
