#include "nan_scan.h"

#include <atomic>

#include "loop_support.h"
#include "thread_policy.h"
#include "thread_pool.h"
#include "view_parts.h"

namespace {

// Runs are read in blocks whose flags are ORed without a branch, so that the
// loop vectorises; the scan stops at the first block that holds one, or
// (in parts) once another part has found one.
const int BLOCK = 1024;

template <bool NAN_ONLY>
bool runHolds(const double* v, long long n, Offset step, const std::atomic<bool>* foundElsewhere = nullptr) {
    for (long long from = 0; from < n; from += BLOCK) {
        const long long end = n - from < BLOCK ? n : from + BLOCK;
        int found = 0;
        if (step == 1) {
            for (long long i = from; i < end; ++i) {
                // x - x is NaN for NaN and both infinities, 0 otherwise.
                found |= NAN_ONLY ? v[i] != v[i] : (v[i] - v[i]) != 0.0;
            }
        } else {
            for (long long i = from; i < end; ++i) {
                const double x = v[i * step];
                found |= NAN_ONLY ? x != x : (x - x) != 0.0;
            }
        }
        if (found != 0) return true;
        if (foundElsewhere != nullptr && foundElsewhere->load(std::memory_order_relaxed)) return false;
    }
    return false;
}

// Dense in column-major order (as arrays come from the hosts): one run.
bool dense(const NdimData& view) {
    Offset elements = 1;
    for (int k = 0; k < NdimData::MAX_DIMS; ++k) {
        if (view.sizes[k] != 1 && view.steps[k] != elements) return false;
        elements *= view.sizes[k];
    }
    return true;
}

template <bool NAN_ONLY>
bool viewHolds(const NdimData& view, ThreadPool* pool) {
    if (view.data == nullptr || view.numel <= 0) return false;
    if (dense(view)) {
        const int parts = pool != nullptr ? sharedParts(pool->size(), view.numel, PARALLEL_SWEEP_MINIMUM,
                                                        view.numel, SWEEP_PARTS_PER_THREAD)
                                          : 1;
        if (parts <= 1) return runHolds<NAN_ONLY>(view.data, view.numel, 1);
        std::atomic<bool> found{false};
        pool->forEach(parts, [&](int part, int) {
            const int first = partStart(view.numel, part, parts);
            const int end = partStart(view.numel, part + 1, parts);
            if (runHolds<NAN_ONLY>(view.data + first, end - first, 1, &found)) {
                found.store(true, std::memory_order_relaxed);
            }
        });
        // An interruption leaves parts unscanned: they may hold one.
        return found.load() || pool->stopped();
    }
    // Along the dimension of smallest step, the others around it.
    int order[NdimData::MAX_DIMS];
    int count = 0;
    for (int k = 0; k < NdimData::MAX_DIMS; ++k) {
        if (view.sizes[k] > 1) order[count++] = k;
    }
    for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0 && view.steps[order[j]] < view.steps[order[j - 1]]; --j) {
            const int k = order[j];
            order[j] = order[j - 1];
            order[j - 1] = k;
        }
    }
    int sizes[NdimData::MAX_DIMS] = {1, 1, 1, 1};
    Offset steps[NdimData::MAX_DIMS] = {0, 0, 0, 0};
    for (int i = 0; i < count; ++i) {
        sizes[i] = view.sizes[order[i]];
        steps[i] = view.steps[order[i]];
    }
    for (int i3 = 0; i3 < sizes[3]; ++i3) {
        for (int i2 = 0; i2 < sizes[2]; ++i2) {
            for (int i1 = 0; i1 < sizes[1]; ++i1) {
                const double* run = view.data + i1 * steps[1] + i2 * steps[2] + i3 * steps[3];
                if (runHolds<NAN_ONLY>(run, sizes[0], steps[0])) return true;
            }
        }
    }
    return false;
}

}  // namespace

bool holdsNaN(const NdimData& view, ThreadPool* pool) { return viewHolds<true>(view, pool); }

bool holdsNonFinite(const NdimData& view) { return viewHolds<false>(view, nullptr); }

bool nanScanShared(int threads, long long elements) {
    return sharedParts(threads, elements, PARALLEL_SWEEP_MINIMUM, elements, SWEEP_PARTS_PER_THREAD) > 1;
}
