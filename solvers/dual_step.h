// The element-wise work of one thresholding iteration in a single sweep over
// the wavelet-domain slice: the projection of the dual iterate onto the box
// of the thresholds and, from its result, the extrapolated point of the next
// iteration. Each element gets exactly the values of the two separate
// evaluations (dual = clip[c0*a0 + c1*a1], next = e0*dual + e1*prior, both
// sums from 0.0 in term order, the clip with the upper bound first); only
// the order in which elements are visited differs, and every element is read
// and written at its own position.
#ifndef VANTEL_SOLVERS_DUAL_STEP_H
#define VANTEL_SOLVERS_DUAL_STEP_H

#include <cstddef>

#include "../core/ndim_data.h"

struct DualStep {
    // The projection: dual = clip[pointCoefficient*point + dualCoefficient*dual]
    // with the bound thresholds*scale, or clip[dualCoefficient*dual] when
    // point is null.
    NdimData* dual;
    const NdimData* point;
    double pointCoefficient;
    double dualCoefficient;
    const NdimData* thresholds;
    double scale;
    // The extrapolation, skipped when next is null: next = newCoefficient*dual
    // + priorCoefficient*prior, from the projected dual. next may be point.
    NdimData* next;
    const NdimData* prior;
    double newCoefficient;
    double priorCoefficient;
    // Optional room (null: none), sharing no memory with any view, where
    // thresholds laid out across the rows of the other views are gathered a
    // block of whole rows at a time; without enough of it they are gathered
    // in small tiles on the stack, which reads them more slowly. Same values
    // either way.
    double* tile;
    std::size_t tileLength;
    // Per dimension, how many equal blocks the views hold along it, each as
    // long as the direct domain (0 or 1: one). Under owned parts
    // (activePartsOwned, thread_pool.h) each thread takes the same part of
    // every block, the part of the direct domain its passes take.
    int blocks[NdimData::MAX_DIMS] = {};
    // Sums and products in the ordered forms of core/ordered_nan.h, for
    // views that may hold NaN of several bits; otherwise plain, with the
    // same bits wherever every NaN the views hold is the one an invalid
    // operation forms.
    bool orderedNaN = true;
};

// The tile length, in doubles, that serves views whose rows (the extent of
// their step-1 dimension) have rowLength elements: blocks of 32 rows, or of
// 8 where 32 would take more than 8 MB, or 0 where 8 would too.
std::size_t dualStepTileLength(int rowLength);

// Runs the sweep and answers true, or answers false touching nothing when
// the views do not have the shape it serves: dual, point, next and prior
// contiguous with one common layout, at most two dimensions of more than one
// element, the thresholds of the same sizes in any layout that overlaps none
// of the written views, and those written views distinct.
bool runDualStep(const DualStep& step);

// The thresholds copied into laid, element for element in laid's layout,
// parted as a step over views of that layout is parted (blocks as
// DualStep::blocks). A solver that sweeps the same thresholds every
// iteration then reads them along its rows, and under owned parts each
// thread's share of the copy lies where its parts of the steps read it.
// False, touching nothing, where laid and the thresholds do not have the
// shape a step serves.
bool copyThresholdsForSteps(NdimData& laid, const NdimData& thresholds, const int blocks[NdimData::MAX_DIMS]);

#endif
