"""vantel: redundant multi-scale wavelet transforms and analysis-prior
solvers on float64 numpy arrays of up to four dimensions, the same engine
(and the same results, bit for bit) as the Octave modules.

Axis k of an array is dimension k+1 of the Octave modules; a 1-D array is a
1 x n row. See docs/python.md.
"""

from ._engine_call import Info, VantelNotice
from ._helpers import Band, DenoiseInfo, VantelError, VantelWarning, bands, denoise, filter, max_level, thresholds
from ._modules import inversion, thresholding, transform
from .dask_slices import map_slices

__all__ = ["transform", "thresholding", "inversion", "denoise", "filter", "thresholds", "bands", "max_level",
           "map_slices",
           "Info", "DenoiseInfo", "Band", "VantelNotice", "VantelError", "VantelWarning"]
