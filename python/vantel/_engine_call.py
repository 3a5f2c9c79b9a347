"""One call of an engine entry: options as the modules' option structure,
refusals as exceptions, notices as warnings, info as a small object."""

import warnings
from dataclasses import dataclass
from typing import Optional

import numpy as np

from . import _engine
from ._layout import as_engine_array, engine_dimension, numpy_shape


class VantelNotice(UserWarning):
    """A line the engine printed for a call it computed (verbose notices)."""


@dataclass(frozen=True)
class Info:
    """What a call reports beside its result (return_info=True).

    status: 0 when the call computed its result, otherwise the kind of its
    first refusal as the modules number them (only a call that printed no
    error, such as one with nothing to compute, returns a non-zero status
    instead of raising); message: the exact text the call printed; for the
    solvers, iterations and, after every iteration, the objective and the
    relative change of the iterate.
    """

    status: int
    message: str
    iterations: Optional[int] = None
    objective: Optional[np.ndarray] = None
    relative_change: Optional[np.ndarray] = None


# Keyword name -> field of the modules' option structure, in one place.
OPTION_FIELDS = {
    "L": "L",
    "isometric": "isometric",
    "max_iterations": "MaximumIteration",
    "non_negative": "nonNegative",
    "qmf": "qmf",
    "axes": "dimensions",
    "verbose": "verbose",
    "threads": "threads",
}


def _number(value, keyword):
    if isinstance(value, (bool, np.bool_)):
        return np.array([float(value)])
    if isinstance(value, (int, float, np.integer, np.floating)):
        return np.array([float(value)])
    raise TypeError(f"{keyword} must be a number, not {type(value).__name__}")


def _qmf(value):
    if isinstance(value, np.ndarray) and value.dtype != np.float64:
        raise TypeError(f"qmf must be a float64 array, not {value.dtype}; convert it with qmf.astype(numpy.float64)")
    try:
        filter_ = np.asarray(value, dtype=np.float64)
    except (TypeError, ValueError):
        raise TypeError("qmf must be a vector of numbers") from None
    return np.asfortranarray(filter_.reshape(-1))


def engine_options(ndim, given):
    """The option structure of the given keywords (None: the field is absent,
    so the engine takes its default and says so under verbose)."""
    fields = {}
    for keyword, value in given.items():
        if value is None:
            continue
        field = OPTION_FIELDS[keyword]
        if keyword == "qmf":
            fields[field] = _qmf(value)
        elif keyword == "axes":
            axes = [value] if isinstance(value, (int, np.integer)) else list(value)
            fields[field] = np.array([float(engine_dimension(a, ndim)) for a in axes], dtype=np.float64)
        else:
            fields[field] = _number(value, keyword)
    return fields


def _error_lines(text):
    return [line for line in text.splitlines() if "ERROR" in line]


def call_entry(entry, arrays, names, options, return_info, shape_of=0):
    """Runs an entry on the arrays (converted by the layout rule) with the
    option structure; raises on a refusal, warns with any other text."""
    ndim = np.ndim(arrays[shape_of])
    engine_arrays = [as_engine_array(a, n) for a, n in zip(arrays, names)]
    result, text, info = _engine.call(entry, engine_arrays, options, bool(return_info))
    if _error_lines(text):
        message = text.rstrip("\n")
        if any("out of memory" in line for line in _error_lines(text)):
            raise MemoryError(message)
        raise ValueError(message)
    for line in text.splitlines():
        warnings.warn(line, VantelNotice, stacklevel=3)
    result = numpy_shape(result, ndim)
    if not return_info:
        return result
    solver = "iterations" in info
    return result, Info(
        status=int(info["status"][0]),
        message=info["message"],
        iterations=int(info["iterations"][0]) if solver else None,
        objective=info["objective"] if solver else None,
        relative_change=info["relativeChange"] if solver else None,
    )
