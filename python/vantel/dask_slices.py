"""transform, thresholding and denoise on dask arrays too large for one
machine: every chunk holds whole wavelet axes and some of the slices, each
chunk is computed by the engine on its own, and the result is the in-memory
result of the same slices, bit for bit. Nothing here knows where the chunks
run: any dask scheduler (threads, processes, a dask.distributed cluster)
computes the graph.
"""

from functools import partial

import numpy as np

from ._helpers import VantelError, _default_dimensions, _default_levels, _engine_shape, _fitting_levels, denoise
from ._layout import engine_dimension
from ._modules import thresholding, transform


def _wavelet_axes(axes, ndim):
    if axes is None:
        return tuple(range(1, ndim)) if ndim > 1 else (0,)
    axes = (axes,) if isinstance(axes, (int, np.integer)) else tuple(axes)
    return tuple(int(a) + ndim if -ndim <= a < 0 else int(a) for a in axes)


def _transform_chunks(chunks, axes, L, direction):
    """The chunks of the transform: the wavelet axes (whole in one chunk)
    grow or shrink as the transform's sizes do."""
    chunks = list(chunks)
    factors = [L + 1] if len(axes) == 1 else [2 * L, 2]
    for a, f in zip(axes, factors):
        n = chunks[a][0]
        chunks[a] = (n * f,) if direction > 0 else (n // f,)
    return tuple(chunks)


def _transform_block(block, direction, keywords):
    return transform(block, direction, **keywords)


def _thresholding_block(block, thresholds, keywords):
    return thresholding(block, np.asarray(thresholds), **keywords)


def _denoise_block(block, keywords):
    return denoise(block, **keywords)


def map_slices(x, operation, *, direction=None, thresholds=None, sigma=None, axes=None, L=None, **keywords):
    """The lazy dask array of operation ('transform', 'thresholding' or
    'denoise') applied to the dask array x chunk by chunk.

    transform needs direction; thresholding needs thresholds (an array or a
    dask array of the shape of the forward transform); denoise needs sigma,
    so that every chunk uses the same noise level rather than its own
    estimate. axes and L have the defaults of the operation, taken from the
    shape of the whole x; the other keywords are those of the operation.
    Chunks that split a wavelet axis are joined along it first (rechunk).
    """
    import dask.array as da

    x = da.asarray(x)
    if x.dtype != np.float64:
        raise TypeError(f"x must be a float64 dask array, not {x.dtype}; convert it with x.astype(numpy.float64)")
    ndim = x.ndim
    if operation == "denoise":
        if sigma is None:
            raise VantelError("vantel:badOption",
                              "vantel.map_slices: denoise needs sigma, the one noise level of every chunk.")
        sz = _engine_shape(x.shape)
        shift = 1 if ndim == 1 else 0
        if axes is None:
            dims = _default_dimensions(sz, "vantel.map_slices")
            axes = tuple(d - 1 - shift for d in dims)
            if L is None:
                L = _default_levels(sz, dims)
                if keywords.get("boundary") == "periodic":
                    L = _fitting_levels(sz, dims, L, "vantel.map_slices")
        wavelet_axes = _wavelet_axes(axes, ndim)
    else:
        wavelet_axes = _wavelet_axes(axes, ndim)
        for a in wavelet_axes:
            engine_dimension(a, ndim)
    x = x.rechunk({a: -1 for a in wavelet_axes if 0 <= a < ndim})
    given = dict(keywords, axes=axes, L=L)
    if operation == "transform":
        if direction not in (1, -1):
            raise VantelError("vantel:badInput", "vantel.map_slices: transform needs direction 1 or -1.")
        levels = 3 if L is None else int(L)
        chunks = _transform_chunks(x.chunks, wavelet_axes, levels, direction)
        return da.map_blocks(partial(_transform_block, direction=direction, keywords=given), x, chunks=chunks,
                             dtype=np.float64, meta=np.empty((0,) * ndim))
    if operation == "thresholding":
        if thresholds is None:
            raise VantelError("vantel:badInput", "vantel.map_slices: thresholding needs thresholds.")
        t = da.asarray(thresholds)
        wx_chunks = _transform_chunks(x.chunks, wavelet_axes, 3 if L is None else int(L), 1)
        t = t.rechunk(wx_chunks)
        return da.map_blocks(partial(_thresholding_block, keywords=given), x, t, chunks=x.chunks,
                             dtype=np.float64, meta=np.empty((0,) * ndim))
    if operation == "denoise":
        return da.map_blocks(partial(_denoise_block, keywords=dict(given, sigma=sigma)), x, chunks=x.chunks,
                             dtype=np.float64, meta=np.empty((0,) * ndim))
    raise VantelError("vantel:badInput",
                      "vantel.map_slices: operation must be 'transform', 'thresholding' or 'denoise'.")
