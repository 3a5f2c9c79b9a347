// The host interface over the MEX API of MATLAB and GNU Octave. Handles are
// the host's own mxArray pointers; sizes are narrowed to int only after a
// range check. Built only into the modules, never into the library.
#include <climits>
#include <csignal>
#include <cstddef>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "core/console.h"
#include "core/interruption.h"
#include "core/parked_threads.h"
#include "host_mex.h"

namespace {

// The hosts' Ctrl-C state is not part of the MEX API; it is looked up in
// the running process for each call. MATLAB: utIsInterruptPending of its
// libut; MATLAB acts on the pending Ctrl-C once the module returns. GNU
// Octave: its interrupt state, and the handler that ends the call as an
// interrupted built-in. Where neither is found, calls are not interrupted.
struct HostInterrupt {
    bool (*matlabPending)();
    volatile std::sig_atomic_t* octaveState;
    volatile std::sig_atomic_t* octaveCaught;
    void (*octaveHandle)();
};

HostInterrupt hostInterrupt = {nullptr, nullptr, nullptr, nullptr};

void* lookUp(const char* name) {
#if defined(_WIN32)
    HMODULE library = GetModuleHandleA("libut.dll");
    return library != nullptr ? reinterpret_cast<void*>(GetProcAddress(library, name)) : nullptr;
#else
    return dlsym(RTLD_DEFAULT, name);
#endif
}

void findHostInterrupt() {
    hostInterrupt.matlabPending = reinterpret_cast<bool (*)()>(lookUp("utIsInterruptPending"));
    hostInterrupt.octaveState = static_cast<volatile std::sig_atomic_t*>(lookUp("octave_interrupt_state"));
    hostInterrupt.octaveCaught = static_cast<volatile std::sig_atomic_t*>(lookUp("octave_signal_caught"));
    hostInterrupt.octaveHandle = reinterpret_cast<void (*)()>(lookUp("octave_handle_signal"));
}

bool hostInterruptPending() {
    if (hostInterrupt.matlabPending != nullptr) return hostInterrupt.matlabPending();
    return hostInterrupt.octaveState != nullptr && *hostInterrupt.octaveState > 0;
}

// Octave's own check: it throws the interrupt that unwinds to the prompt.
void endInterruptedCall() {
    if (hostInterrupt.octaveState == nullptr || hostInterrupt.octaveHandle == nullptr) return;
    if (hostInterrupt.octaveCaught != nullptr) *hostInterrupt.octaveCaught = 0;
    hostInterrupt.octaveHandle();
}

const mxArray* mx(const HostArray* array) { return reinterpret_cast<const mxArray*>(array); }

void mexSink(const char* text) { mexPrintf("%s", text); }

bool narrow(unsigned long long value, int* out) {
    if (value > static_cast<unsigned long long>(INT_MAX)) return false;
    *out = static_cast<int>(value);
    return true;
}

template <typename T>
double elementOf(const void* data, int index) {
    return static_cast<double>(static_cast<const T*>(data)[index]);
}

}  // namespace

void hostInstallConsoleSink() { setConsoleSink(mexSink); }

// A cleared module ends its parked threads before its code goes away (the
// unload would run the same ending, mexAtExit says it in the host's terms).
void endThreadsAtExit() { endParkedThreads(); }

void hostRunMexEntry(HostEntry entry, int nlhs, mxArray** plhs, int nrhs, const mxArray** prhs) {
    hostInstallConsoleSink();
    mexAtExit(endThreadsAtExit);
    findHostInterrupt();
    bool interrupted = false;
    {
        InterruptScope scope(hostInterruptPending);
        entry(nlhs, hostOutputs(plhs), nrhs, hostInputs(prhs));
        interrupted = interruptionSeen();
    }
    if (!interrupted) return;
    // Nothing is handed back: the outputs the entry made go.
    for (int k = 0; k < (nlhs < 2 ? 1 : 2); ++k) {
        if (plhs[k] != nullptr) {
            mxDestroyArray(plhs[k]);
            plhs[k] = nullptr;
        }
    }
    endInterruptedCall();
}

bool hostIsDouble(const HostArray* array) { return mxIsDouble(mx(array)); }
bool hostIsNumeric(const HostArray* array) { return mxIsNumeric(mx(array)); }
bool hostIsLogical(const HostArray* array) { return mxIsLogical(mx(array)); }
bool hostIsComplex(const HostArray* array) { return mxIsComplex(mx(array)); }
bool hostIsSparse(const HostArray* array) { return mxIsSparse(mx(array)); }
bool hostIsStruct(const HostArray* array) { return mxIsStruct(mx(array)); }

int hostNumberOfDimensions(const HostArray* array) {
    // Octave's MEX layer turns some real double values (a diagonal matrix,
    // a range) into a full array at their first data access and loses the
    // dimension list it had made before then: the data comes first.
    const mxArray* a = mx(array);
    if (mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a)) (void)mxGetPr(a);
    int count = INT_MAX;
    narrow(static_cast<unsigned long long>(mxGetNumberOfDimensions(mx(array))), &count);
    return count;
}

bool hostDimension(const HostArray* array, int dim, int* extent) {
    const mwSize* dims = mxGetDimensions(mx(array));
    return narrow(static_cast<unsigned long long>(dims[dim]), extent);
}

bool hostElementCount(const HostArray* array, int* count) {
    return narrow(static_cast<unsigned long long>(mxGetNumberOfElements(mx(array))), count);
}

bool hostLength(const HostArray* array, int* length) {
    const unsigned long long rows = static_cast<unsigned long long>(mxGetM(mx(array)));
    const unsigned long long columns = static_cast<unsigned long long>(mxGetN(mx(array)));
    return narrow(rows > columns ? rows : columns, length);
}

double* hostRealData(const HostArray* array) { return mxGetPr(mx(array)); }

bool hostRealElement(const HostArray* array, int index, double* value) {
    const mxArray* a = mx(array);
    if (mxIsComplex(a) || mxIsSparse(a)) return false;
    const void* data = mxGetData(a);
    if (data == nullptr) return false;
    switch (mxGetClassID(a)) {
        case mxDOUBLE_CLASS: *value = elementOf<double>(data, index); return true;
        case mxSINGLE_CLASS: *value = elementOf<float>(data, index); return true;
        case mxINT8_CLASS: *value = elementOf<signed char>(data, index); return true;
        case mxUINT8_CLASS: *value = elementOf<unsigned char>(data, index); return true;
        case mxINT16_CLASS: *value = elementOf<short>(data, index); return true;
        case mxUINT16_CLASS: *value = elementOf<unsigned short>(data, index); return true;
        case mxINT32_CLASS: *value = elementOf<int>(data, index); return true;
        case mxUINT32_CLASS: *value = elementOf<unsigned int>(data, index); return true;
        case mxINT64_CLASS: *value = elementOf<long long>(data, index); return true;
        case mxUINT64_CLASS: *value = elementOf<unsigned long long>(data, index); return true;
        case mxLOGICAL_CLASS: *value = static_cast<const mxLogical*>(data)[index] ? 1.0 : 0.0; return true;
        default: return false;
    }
}

bool hostFindField(const HostArray* structure, const char* name, const HostArray** value) {
    const int number = mxGetFieldNumber(mx(structure), name);
    if (number < 0) return false;
    *value = reinterpret_cast<const HostArray*>(mxGetFieldByNumber(mx(structure), 0, number));
    return true;
}

HostArray* hostCreateDoubleArray(int numDims, const int* sizes) {
    const int count = numDims < 4 ? numDims : 4;
    mwSize dims[4];
    for (int k = 0; k < count; ++k) dims[k] = static_cast<mwSize>(sizes[k]);
    return reinterpret_cast<HostArray*>(
        mxCreateNumericArray(static_cast<mwSize>(count), dims, mxDOUBLE_CLASS, mxREAL));
}

HostArray* hostCreateUnsetDoubleArray(int numDims, const int* sizes) {
    const int count = numDims < 4 ? numDims : 4;
    mwSize dims[4];
    for (int k = 0; k < count; ++k) dims[k] = static_cast<mwSize>(sizes[k]);
    return reinterpret_cast<HostArray*>(
        mxCreateUninitNumericArray(static_cast<mwSize>(count), dims, mxDOUBLE_CLASS, mxREAL));
}

HostArray* hostCreateStruct(int numFields, const char* const* names) {
    return reinterpret_cast<HostArray*>(mxCreateStructMatrix(1, 1, numFields, const_cast<const char**>(names)));
}

void hostSetField(HostArray* structure, int field, HostArray* value) {
    mxSetFieldByNumber(reinterpret_cast<mxArray*>(structure), 0, field, reinterpret_cast<mxArray*>(value));
}

HostArray* hostCreateDoubleScalar(double value) { return reinterpret_cast<HostArray*>(mxCreateDoubleScalar(value)); }

HostArray* hostCreateCharRow(const char* text) {
    if (text[0] == '\0') {
        const mwSize empty[2] = {0, 0};
        return reinterpret_cast<HostArray*>(mxCreateCharArray(2, empty));
    }
    return reinterpret_cast<HostArray*>(mxCreateString(text));
}

HostArray* hostCreateDoubleRow(int count, const double* values) {
    mxArray* row = mxCreateDoubleMatrix(1, static_cast<mwSize>(count), mxREAL);
    double* data = mxGetPr(row);
    for (int k = 0; k < count; ++k) data[k] = values[k];
    return reinterpret_cast<HostArray*>(row);
}
