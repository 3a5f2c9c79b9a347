// The scale schedule of the multi-scale transform: which scale reads and
// writes which band, with which dilation. The plain scale loops of the slice
// transforms and the fast paths both follow it, so that they visit the same
// scales with the same inputs and outputs.
#ifndef VANTEL_CORE_SCALE_SCHEDULE_H
#define VANTEL_CORE_SCALE_SCHEDULE_H

#include <cmath>

// 2^(scale-1) as an int, from the floating-point power as the transforms
// define it.
inline int dilationOfScale(int scale) { return static_cast<int>(std::pow(2.0, scale - 1.0)); }

// One wavelet dimension, n entries per vector: band j (1..L, the detail of
// scale j, scale 1 the finest) begins at j*n; band 0, at 0, holds the
// approximation after L scales.
inline int bandStart(int band, int n) { return band * n; }

// The approximation goes from scale to scale between two homes, so that no
// scale reads what it writes. Forward, home 0 is band 0 and home 1 the work
// vector: scale j writes home forwardOutHome(j, L) and, from scale 2 on,
// reads the other (scale 1 reads x); scale L thus ends in band 0.
inline int forwardOutHome(int j, int L) { return (j + L) % 2; }
inline int forwardInHome(int j, int L) { return (j + L + 1) % 2; }
// Backward, home 0 is x and home 1 the work vector: scale j writes home
// backwardOutHome(j) and, below scale L (which reads band 0), reads
// backwardInHome(j); scale 1 thus ends in x, which serves as scratch before.
inline int backwardOutHome(int j) { return (j + 1) % 2; }
inline int backwardInHome(int j) { return j % 2; }

// Two wavelet dimensions d0, d1, extents n0 and n1: along d0 the block of
// scale s (2 n0 long) begins at scaleBlockStart(s, L, n0), the coarsest
// scale first. In a block the LL quadrant lies at its start, HL n0 further
// along d0; LH and HH lie n1 along d1 from LL and HL. Forward, scale s >= 2
// reads the LL quadrant of scale s-1; backward, scale L reads its own and
// every finer scale the approximation rebuilt in x.
inline int scaleBlockStart(int s, int L, int n0) { return 2 * n0 * (L - s); }

#endif
