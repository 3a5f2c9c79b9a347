// Multi-scale transform of one slice along its single wavelet dimension.
// Band 0 holds the approximation after L scales, band j the detail of scale j.
#include "../core/interruption.h"
#include "../core/scale_schedule.h"
#include "dilated_convolution.h"
#include "vantel.h"

NdimData& Vantel::sliceWavelets_1D(NdimData& xSlice, NdimData& wxSlice, const int& direction) {
    return slice1D(ownWorkspace(), xSlice, wxSlice, direction);
}

NdimData& Vantel::slice1D(const SliceWorkspace& ws, NdimData& xSlice, NdimData& wxSlice, int direction) {
    const int d = (*dims)[0];
    vectorData<double> xv = xSlice.getVector(d, 0);
    vectorData<double> wv = wxSlice.getVector(d, 0);
    const int n = xv.size;
    vectorData<double> w0 = wv.getSubvector(0, n);
    vectorData<double> t = ws.work->getVector(d, 0).getSubvector(0, n);
    if (fastSlice1D(ws, xv, wv, xSlice, wxSlice, direction)) return direction > 0 ? wxSlice : xSlice;

    if (direction > 0) {
        // The homes of the approximation (scale_schedule.h).
        vectorData<double>* approx[2] = {&w0, &t};
        for (int j = 1; j <= L; ++j) {
            if (interruptRequestedWithin(n)) return wxSlice;
            vectorData<double> band = wv.getSubvector(bandStart(j, n), n);
            vectorData<double>& out = *approx[forwardOutHome(j, L)];
            const vectorData<double>& in = (j == 1) ? xv : *approx[forwardInHome(j, L)];
            analysisPair(in, out, band, *forwardLowPass, *forwardHighPass, dilationOfScale(j));
        }
        return wxSlice;
    }

    // Backward: xv serves as scratch until the finest scale writes the result.
    vectorData<double>* approx[2] = {&xv, &t};
    for (int j = L; j >= 1; --j) {
        if (interruptRequestedWithin(n)) return xSlice;
        vectorData<double> band = wv.getSubvector(bandStart(j, n), n);
        const vectorData<double>& lowIn = (j == L) ? w0 : *approx[backwardInHome(j)];
        vectorData<double>& out = *approx[backwardOutHome(j)];
        synthesisPair(lowIn, band, out, *backwardLowPass, *backwardHighPass, dilationOfScale(j));
    }
    return xSlice;
}
