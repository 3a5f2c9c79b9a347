"""The three functions of the Octave modules vantel, vantelThresholding and
vantelInversion, on numpy arrays; the computation, its messages and its
refusals are those of the modules."""

import numpy as np

from ._engine_call import call_entry, engine_options


def _options(ndim, **given):
    return engine_options(ndim, given)


def transform(x, direction, *, axes=None, L=None, qmf=None, isometric=None, threads=None, verbose=None,
              return_info=False):
    """Forward (direction 1) or backward (direction -1) undecimated periodic
    wavelet transform of x along one or two axes.

    axes: the wavelet axis or axes (numpy numbering, negative allowed;
    default every axis but the first, the only axis of a 1-D array). L
    (default 3) scales; qmf the filter (default Daubechies-4); isometric
    True for the isometric transform (default: noise normalized); threads
    the thread count (default: VANTEL_NUM_THREADS or the cores). Along one
    axis of size n the forward result has n*(L+1) there; along two axes
    (a0, a1) a0 grows by 2*L and a1 by 2. Returns the result, and an Info
    with return_info=True.
    """
    ndim = np.ndim(x)
    if isinstance(direction, (bool, np.bool_)) or not isinstance(direction, (int, float, np.integer, np.floating)):
        raise TypeError("direction must be 1 (forward) or -1 (backward)")
    options = _options(ndim, axes=axes, L=L, qmf=qmf, isometric=isometric, threads=threads, verbose=verbose)
    arrays = [x, np.array(float(direction))]
    return call_entry("transform", arrays, ["x", "direction"], options, return_info)


def thresholding(x, thresholds, *, axes=None, L=None, max_iterations=None, qmf=None, isometric=None, threads=None,
                 verbose=None, return_info=False):
    """Analysis-prior denoising of x by dual FISTA: the array close to x
    whose wavelet coefficients are held down by thresholds (one per
    coefficient, of the shape of transform(x, 1, ...)). max_iterations
    (default 24) iterations; the other keywords as in transform. With
    return_info=True, the Info holds the objective and the relative change
    after every iteration (recorded on the calling thread)."""
    options = _options(np.ndim(x), axes=axes, L=L, max_iterations=max_iterations, qmf=qmf, isometric=isometric,
                       threads=threads, verbose=verbose)
    return call_entry("thresholding", [x, thresholds], ["x", "thresholds"], options, return_info)


def inversion(S0, AtA, AtY, thresholds, *, axes=None, L=None, max_iterations=None, non_negative=None, qmf=None,
              isometric=None, threads=None, verbose=None, return_info=False):
    """Primal-dual recovery of the sources S of Y = A S from the start S0,
    AtA = A.T @ A and AtY = A.T @ Y, with one threshold per wavelet
    coefficient of the sources (the shape of transform(S0, 1, ...)); with
    the default axes one source per row. non_negative=True keeps the
    sources non-negative. The other keywords as in thresholding."""
    options = _options(np.ndim(S0), axes=axes, L=L, max_iterations=max_iterations, non_negative=non_negative,
                       qmf=qmf, isometric=isometric, threads=threads, verbose=verbose)
    return call_entry("inversion", [S0, AtA, AtY, thresholds], ["S0", "AtA", "AtY", "thresholds"], options,
                      return_info)
