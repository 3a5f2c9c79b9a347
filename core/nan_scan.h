// Whether a view holds a NaN (or any value that is not finite). The fast
// filter kernels form their sums in whatever operand order suits the vector
// units, which gives the same bits for every value but a NaN meeting a NaN
// of other bits; the callers scan their inputs once to know whether such a
// meeting can happen at all.
#ifndef VANTEL_CORE_NAN_SCAN_H
#define VANTEL_CORE_NAN_SCAN_H

#include "ndim_data.h"

class ThreadPool;

// With a pool, a large dense view is scanned in parts on its threads (as
// an element sweep, thread_policy.h).
bool holdsNaN(const NdimData& view, ThreadPool* pool = nullptr);
bool holdsNonFinite(const NdimData& view);

// Whether a scan of `elements` would be shared out among `threads`, so that
// a caller makes its pool only then.
bool nanScanShared(int threads, long long elements);

#endif
