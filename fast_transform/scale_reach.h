// How far the taps of the scales reach: what the transforms taken block by
// block (vector_blocks.h, lane_blocks.h) form beyond a block.
#ifndef VANTEL_FAST_TRANSFORM_SCALE_REACH_H
#define VANTEL_FAST_TRANSFORM_SCALE_REACH_H

#include "../wavelets/dilated_convolution.h"

// Positions tap taps-1 of scale j lies from tap 0: (taps - 1) times its
// dilation.
inline int scaleReach(int taps, int scale) { return (taps - 1) * dilationOfScale(scale); }

// The reach of scales first .. last together.
inline int scalesReach(int taps, int first, int last) {
    int reach = 0;
    for (int j = first; j <= last; ++j) reach += scaleReach(taps, j);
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
