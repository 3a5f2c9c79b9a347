// What the module sources need besides mex.h: the handle conversions between
// the MEX types and the host interface, and the export marking of mexFunction.
#ifndef VANTEL_MEX_HOST_MEX_H
#define VANTEL_MEX_HOST_MEX_H

#include "mex.h"

#include "host.h"

// On Windows a DLL that marks one symbol for export exports that one only;
// without a mark, MinGW would export every global symbol.
#if defined(_WIN32)
#define VANTEL_MEX_EXPORT __declspec(dllexport)
#elif defined(__GNUC__)
#define VANTEL_MEX_EXPORT __attribute__((visibility("default")))
#else
#define VANTEL_MEX_EXPORT
#endif

// Runs entry for one mexFunction call: the console sink, the host's
// Ctrl-C query for the length of the call, and, when the entry stopped for
// an interruption, the call ended as the host ends an interrupted one (no
// output assigned).
void hostRunMexEntry(HostEntry entry, int nlhs, mxArray** plhs, int nrhs, const mxArray** prhs);

inline HostArray** hostOutputs(mxArray** plhs) { return reinterpret_cast<HostArray**>(plhs); }

inline const HostArray* const* hostInputs(const mxArray** prhs) {
    return reinterpret_cast<const HostArray* const*>(prhs);
}

#endif
