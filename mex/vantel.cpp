// The vantel module: MATLAB/Octave calls mexFunction, which hands the call to
// the host-agnostic entry.
#include "entries.h"
#include "host_mex.h"

extern "C" VANTEL_MEX_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    hostRunMexEntry(vantelEntry, nlhs, plhs, nrhs, prhs);
}
