// The evaluators of the combination engine as they were before its fast
// paths, as free functions on a combination: vector by vector along the
// largest dimension, every element through the terms' own steps.
#ifndef VANTEL_BASELINE_STRAIGHTFORWARD_ENGINE_H
#define VANTEL_BASELINE_STRAIGHTFORWARD_ENGINE_H

#include "core/ndim_data_operations.h"

NdimData& straightforwardComputeTo(const NdimDataOperations& ops, NdimData& target);
NdimData& straightforwardPositivePartTo(const NdimDataOperations& ops, NdimData& target);
NdimData& straightforwardNegativePartTo(const NdimDataOperations& ops, NdimData& target);
NdimData& straightforwardLinfProjectTo(const NdimDataOperations& ops, NdimData& target, const NdimData& thresholds,
                                       const double& scale);

#endif
