"""How numpy arrays meet the engine.

The layout rule: axis k of a numpy array is dimension k+1 of the Octave
modules, whatever the array's memory order; a 1-D array of n elements is
Octave's 1 x n row, so that its one axis is a wavelet axis by default. The
engine reads column-major float64 memory: an array that is not Fortran-
contiguous is copied once into that order (np.asfortranarray), one that is
is read in place.
"""

import numpy as np

_CONVERT = "convert it with numpy.asarray({0}, dtype=numpy.float64) or {0}.astype(numpy.float64)"


def as_engine_array(value, name):
    """The float64 column-major array of the engine, in Octave's extents."""
    array = value if isinstance(value, np.ndarray) else np.asarray(value)
    if array.dtype != np.float64:
        raise TypeError(f"{name} must be a float64 array, not {array.dtype}; " + _CONVERT.format(name))
    if array.ndim == 0:
        array = array.reshape(1, 1)
    elif array.ndim == 1:
        array = array.reshape(1, array.shape[0])
    return np.asfortranarray(array)


def engine_dimension(axis, ndim):
    """The Octave dimension number (1-based) of a numpy axis of an array of ndim axes."""
    if isinstance(axis, (bool, np.bool_)) or not isinstance(axis, (int, np.integer)):
        raise TypeError(f"axes must be integers, not {type(axis).__name__}")
    axis = int(axis)
    if -ndim <= axis < 0:
        axis += ndim
    # Axes outside the array are handed on as they are: the engine refuses
    # them in its own words.
    return axis + 1 + (1 if ndim == 1 else 0)


def numpy_shape(result, ndim):
    """The result in the shape a numpy caller gave: a 1-D input's leading 1
    goes, trailing 1s Octave drops come back."""
    if ndim <= 1 and result.ndim == 2 and result.shape[0] == 1:
        return result.reshape(result.shape[1], order="F")
    if result.ndim < ndim:
        return result.reshape(result.shape + (1,) * (ndim - result.ndim), order="F")
    return result
