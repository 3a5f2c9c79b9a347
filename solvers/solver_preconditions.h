// What both solvers need before they may touch anything: a sized object, one
// or two wavelet dimensions and at least one scale (otherwise the slice
// transforms write nothing and the solver would iterate on unwritten
// buffers), and the one-slice buffers that sizing makes only when asked to.
#ifndef VANTEL_SOLVERS_SOLVER_PRECONDITIONS_H
#define VANTEL_SOLVERS_SOLVER_PRECONDITIONS_H

#include "../wavelets/vantel.h"

// Prints the one reason and returns Vantel::REFUSED when a solver must not
// run on the object; returns Vantel::RAN when it may.
int refuseSolverCall(const Vantel& object);

#endif
