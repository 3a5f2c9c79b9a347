// One thread's workspace: the one-slice buffers and the fast paths' scratch
// that a slice transform works in. The object's own are its fields
// internal_x, internal_wx, internal_work and its scratch; every further
// thread has a workspace of its own (WorkerWorkspace), so that a worker
// holds buffers, not a copy of the object.
#ifndef VANTEL_WAVELETS_SLICE_WORKSPACE_H
#define VANTEL_WAVELETS_SLICE_WORKSPACE_H

#include <memory>

#include "../core/ndim_data.h"
#include "../fast_transform/transform_scratch.h"

struct SliceWorkspace {
    NdimData* x;     // one direct-domain slice, may be null
    NdimData* wx;    // one wavelet-domain slice, may be null
    NdimData* work;  // the slice transforms' work buffer
    const TransformScratch* scratch;
};

// The workspace a worker thread owns, made by the object it works for.
struct WorkerWorkspace {
    std::unique_ptr<NdimData> x;
    std::unique_ptr<NdimData> wx;
    std::unique_ptr<NdimData> work;
    TransformScratch scratch;

    SliceWorkspace view() { return SliceWorkspace{x.get(), wx.get(), work.get(), &scratch}; }
};

#endif
