// The evaluators of the combination engine as a plain reference, free
// functions on a combination of views of one common extent: every element
// on its own, in column-major order, each sum from 0.0 in term order.
#ifndef VANTEL_BASELINE_STRAIGHTFORWARD_ENGINE_H
#define VANTEL_BASELINE_STRAIGHTFORWARD_ENGINE_H

#include "core/ndim_data_operations.h"

NdimData& straightforwardComputeTo(const NdimDataOperations& ops, NdimData& target);
NdimData& straightforwardPositivePartTo(const NdimDataOperations& ops, NdimData& target);
NdimData& straightforwardNegativePartTo(const NdimDataOperations& ops, NdimData& target);
NdimData& straightforwardLinfProjectTo(const NdimDataOperations& ops, NdimData& target, const NdimData& thresholds,
                                       const double& scale);

#endif
