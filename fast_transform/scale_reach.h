// How far the taps of the scales reach: what a transform taken block by
// block (vector_blocks.h) forms beyond a block.
#ifndef VANTEL_FAST_TRANSFORM_SCALE_REACH_H
#define VANTEL_FAST_TRANSFORM_SCALE_REACH_H

#include "../core/scale_schedule.h"

// The reach of the taps of scales 1 .. L together: at scale j, tap taps-1
// lies (taps - 1) times its dilation from tap 0.
inline int scalesReach(int taps, int L) {
    int reach = 0;
    for (int j = 1; j <= L; ++j) reach += (taps - 1) * dilationOfScale(j);
    return reach;
}

// True when blocks serve vectors of n entries: no scale's taps wrap around
// them, and the reach of all L scales together is at most a quarter of n
// (a block forms no more than that again). Checked in long long, before any
// int sum of it is formed.
inline bool reachServes(int n, int taps, int L) {
    if (taps < 1 || L < 1 || L > 30) return false;
    long long reach = 0;
    for (int j = 1; j <= L; ++j) {
        const long long r = static_cast<long long>(taps - 1) * dilationOfScale(j);
        if (r >= n) return false;
        reach += r;
    }
    return 4 * reach <= n;
}

#endif
