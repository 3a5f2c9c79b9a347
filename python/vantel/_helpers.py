"""The helpers of the Octave toolbox (vantelMaxLevel, vantelBands,
vantelFilter, vantelThresholds, vantelDenoise) on numpy arrays, computed as
they compute: every reduction in the order Octave forms it (a sum from the
first element to the last, never numpy's pairwise sum), so that denoise
gives the bits of vantelDenoise on the same data.

Inside, shapes are the engine's (Octave's extents, at least two) and
dimensions Octave's 1-based numbers; they meet numpy's only at the edges,
by the layout rule of _layout.
"""

import copy
import math
import warnings
from dataclasses import dataclass
from typing import Optional, Tuple

import numpy as np

from ._engine_call import Info
from ._filter_table import HEX
from ._layout import engine_dimension
from ._modules import thresholding, transform


class VantelError(ValueError):
    """A helper's refusal; identifier names its kind as the Octave helpers do
    (vantel:badInput, vantel:badSize, vantel:badOption, ...)."""

    def __init__(self, identifier, message):
        super().__init__(message)
        self.identifier = identifier


class VantelWarning(UserWarning):
    """A helper's warning (a filter that is not orthonormal, L reduced, ...)."""


@dataclass(frozen=True)
class Band:
    """One band of the wavelet domain: its name (approximation, detail, LL,
    HL, LH, HH), kind (approximation, detail, intermediate), scale, and the
    index (a tuple of slices, one per axis) that selects it."""

    name: str
    kind: str
    scale: int
    index: Tuple[slice, ...]


@dataclass(frozen=True)
class DenoiseInfo(Info):
    """Info of the last solver pass, with the rule, the noise level sigma,
    the wavelet axes and L that denoise used."""

    rule: Optional[str] = None
    sigma: Optional[float] = None
    axes: Optional[Tuple[int, ...]] = None
    L: Optional[int] = None


# --- shapes, dimensions and options -------------------------------------

def _engine_shape(shape):
    shape = tuple(int(n) for n in shape)
    return (1,) + shape if len(shape) == 1 else shape + (1,) * (2 - len(shape))


def _size_of(value, caller):
    try:
        sz = np.asarray(value)
    except Exception:
        sz = None
    if (sz is None or sz.dtype.kind not in "iuf" or sz.ndim > 1 or sz.size == 0 or not np.all(np.isfinite(sz))
            or np.any(sz < 0) or np.any(sz != np.fix(sz))):
        raise VantelError("vantel:badSize", f"{caller}: the shape must be a sequence of non-negative integers.")
    return tuple(int(n) for n in sz.reshape(-1))


def _dimensions(axes, ndim, caller):
    """The 1-based engine dimensions of numpy axes (None: the modules'
    default, every dimension but the first)."""
    if axes is None:
        return list(range(2, max(ndim + (1 if ndim == 1 else 0), 2) + 1))
    axes = [axes] if isinstance(axes, (int, np.integer)) else list(axes)
    dims = [engine_dimension(a, ndim) for a in axes]
    if not dims or len(dims) > 2 or len(set(dims)) != len(dims) or any(d < 1 or d > 4 for d in dims):
        raise VantelError("vantel:badDimensions",
                          f"{caller}: the wavelet axes must be one or two distinct axes of an array of up to "
                          "four dimensions.")
    return dims


def _numpy_axes(dims, ndim):
    return tuple(d - 1 - (1 if ndim == 1 else 0) for d in dims)


def _level_limit(sz, dims, caller):
    extents = [sz[d - 1] if d <= len(sz) else 1 for d in dims]
    limit = math.inf
    for d, e in zip(dims, extents):
        if e == 0:
            raise VantelError("vantel:badSize",
                              f"{caller}: the size along axis {d - 1} is 0; an empty array has no scales.")
        count = 0
        while e % 2 == 0:
            e //= 2
            count += 1
        limit = min(limit, count)
    return limit, extents


def _integer(value, name, caller):
    ok = isinstance(value, (bool, int, float, np.bool_, np.integer, np.floating))
    if not ok or not math.isfinite(float(value)) or not -2 ** 31 <= math.trunc(float(value)) <= 2 ** 31 - 1:
        raise VantelError("vantel:badOption",
                          f"{caller}: option '{name}' must be a real number (finite, within the 32-bit integer "
                          "range).")
    return math.trunc(float(value))


def _levels(L, caller):
    if L is None:
        return 3
    L = _integer(L, "L", caller)
    if L < 0:
        raise VantelError("vantel:badOption", f"{caller}: the number of levels, L, must be a non-negative integer.")
    return L


def _filter_option(qmf, caller, warn=True):
    """A filter by name, or a vector checked for orthonormality."""
    if qmf is None:
        return None
    if isinstance(qmf, str):
        name = _canonical_filter_name(qmf)
        if name is None:
            raise VantelError("vantel:unknownFilter",
                              f"{caller}: option 'qmf' names no filter ('{qmf}'); the names are db1 to db20, "
                              "sym2 to sym20 and coif1 to coif5 (vantel.filter()).")
        return filter(name)
    h = np.asarray(qmf)
    if h.dtype != np.float64 or h.size == 0 or h.ndim > 2 or (h.ndim == 2 and min(h.shape) != 1):
        raise VantelError("vantel:badOption",
                          f"{caller}: option 'qmf' must be a filter name or a non-empty float64 vector.")
    h = h.reshape(-1)
    n = h.size
    worst = abs(_sum(h ** 2) - 1)
    for m in range(2, n, 2):
        worst = max(worst, abs(_sum(h[: n - m] * h[m:])))
    if warn and not worst <= 1e-10:
        warnings.warn(f"{caller}: the filter qmf is not orthonormal (its sum of squares or an even shift product "
                      f"is off by {worst:.3g}), so the backward transform does not invert the forward one; "
                      "vantel.filter gives orthonormal filters by name.", VantelWarning, stacklevel=3)
    return h


def _sum(values):
    """Octave's sum: from the first element to the last, one addition at a
    time (numpy's sum adds pairwise, which rounds differently)."""
    flat = np.asarray(values).reshape(-1, order="F")
    return float(np.cumsum(flat)[-1]) if flat.size else 0.0


class _Settings:
    """vantelThresholds' and vantelBands' transformSettings: L, the
    dimensions, their extents and the transform's keywords."""

    def __init__(self, sz, caller, axes=None, L=None, isometric=None, qmf=None, ndim=None):
        ndim = len(sz) if ndim is None else ndim
        self.L = _levels(L, caller)
        self.dims = _dimensions(axes, ndim, caller) if axes is not None else list(range(2, max(len(sz), 2) + 1))
        if len(self.dims) > 2:
            raise VantelError("vantel:badDimensions",
                              f"{caller}: the wavelet axes must be one or two distinct axes of an array of up to "
                              "four dimensions.")
        limit, self.extents = _level_limit(sz, self.dims, caller)
        if self.L > limit:
            bad = next(i for i, e in enumerate(self.extents) if e % 2 ** self.L)
            raise VantelError("vantel:badSize",
                              f"{caller}: the size along axis {self.dims[bad] - 1} ({self.extents[bad]}) is not "
                              f"a multiple of 2^L = {2 ** self.L}; the largest L here is {limit}.")
        if len(self.dims) == 2 and self.L == 0:
            raise VantelError("vantel:badOption",
                              f"{caller}: a transform along two dimensions needs L of at least 1.")
        self.isometric = None if isometric is None else _integer(isometric, "isometric", caller)
        self.qmf = qmf

    def transform_keywords(self, engine_ndim, L=None):
        """Keywords of the package's functions for an array of engine_ndim
        dimensions (never 1-D inside the helpers)."""
        return dict(axes=tuple(d - 1 for d in self.dims), L=self.L if L is None else L, isometric=self.isometric,
                    qmf=self.qmf)


def _engine_view(x):
    """x as the helpers compute on it: at least two axes (a 1-D array the
    1 x n row of the layout rule)."""
    return x.reshape(1, -1) if x.ndim == 1 else x


# --- max_level, bands, filter ---------------------------------------------

def max_level(shape, axes=None):
    """The largest L that an array of this shape allows along the wavelet
    axes (default: every axis but the first, the only axis of a 1-D shape)."""
    caller = "vantel.max_level"
    sz = _engine_shape(_size_of(shape, caller))
    ndim = len(_size_of(shape, caller))
    dims = _dimensions(axes, ndim, caller)
    limit, _ = _level_limit(sz, dims, caller)
    if axes is None and len(sz) == 2 and sz[0] > 1 and sz[1] == 1 and ndim == 2:
        warnings.warn(f"{caller}: an array of shape ({sz[0]}, 1) has size 1 along axis 1, the default, which "
                      f"allows L = 0; give axes=0 to transform along its {sz[0]} samples (they allow L up to "
                      f"{_level_limit(sz, [1], caller)[0]}).", VantelWarning, stacklevel=2)
    return int(limit)


def _engine_bands(sz, settings):
    L, d, n = settings.L, settings.dims, settings.extents
    wx = list(sz) + [1] * (max(d) - len(sz))
    bands = []

    def band(name, kind, scale, ranges):
        index = [slice(None)] * len(wx)
        for k, r in zip(d, ranges):
            index[k - 1] = r
        bands.append(Band(name, kind, scale, tuple(index)))

    if len(d) == 1:
        wx[d[0] - 1] = n[0] * (L + 1)
        band("approximation", "approximation", L, [slice(0, n[0])])
        for j in range(1, L + 1):
            band("detail", "detail", j, [slice(j * n[0], (j + 1) * n[0])])
    else:
        wx[d[0] - 1] = n[0] * 2 * L
        wx[d[1] - 1] = n[1] * 2
        for scale in range(L, 0, -1):
            o = 2 * n[0] * (L - scale)
            for q, name in enumerate(("LL", "HL", "LH", "HH"), 1):
                r0 = o + (n[0] if q in (2, 4) else 0)
                r1 = n[1] if q >= 3 else 0
                kind = "detail" if q > 1 else ("approximation" if scale == L else "intermediate")
                band(name, kind, scale, [slice(r0, r0 + n[0]), slice(r1, r1 + n[1])])
    return bands, tuple(wx)


def bands(shape, *, axes=None, L=None):
    """The bands of the wavelet domain of an array of this shape, and the
    shape of that domain (that of transform(x, 1, axes=axes, L=L))."""
    caller = "vantel.bands"
    given = _size_of(shape, caller)
    sz = _engine_shape(given)
    settings = _Settings(sz, caller, axes=axes, L=L, ndim=len(given))
    found, wx = _engine_bands(sz, settings)
    if len(given) == 1:
        return [Band(b.name, b.kind, b.scale, b.index[1:]) for b in found], wx[1:]
    return found, wx


_NAMES = list(HEX)


def _canonical_filter_name(name):
    name = name.lower()
    name = "db1" if name == "haar" else name
    return name if name in HEX else None


def filter(name=None):
    """The orthonormal low-pass filter of this name (db1 to db20, sym2 to
    sym20, coif1 to coif5; haar for db1), the coefficients of vantelFilter
    bit for bit; without a name, the list of names."""
    if name is None:
        return list(_NAMES)
    canonical = _canonical_filter_name(name) if isinstance(name, str) else None
    if canonical is None:
        raise VantelError("vantel:unknownFilter",
                          "vantel.filter: unknown filter name; the names are db1 to db20, sym2 to sym20 and coif1 "
                          "to coif5.")
    return np.array([np.frombuffer(bytes.fromhex(h)[::-1], dtype="<f8")[0] for h in HEX[canonical].split()])


# --- thresholds -------------------------------------------------------------

def _band_norms(slice_size, settings, engine_ndim):
    impulse = np.zeros(slice_size, order="F")
    impulse.flat[0] = 1.0
    found, wx = _engine_bands(slice_size, settings)
    response = transform(impulse, 1, **settings.transform_keywords(engine_ndim))
    _check_size(response, wx)
    norms = [math.sqrt(_sum(response[b.index] ** 2)) for b in found]
    return norms, found, wx


def _check_size(w, wx):
    s = tuple(w.shape) + (1,) * (len(wx) - w.ndim)
    if s != tuple(wx):
        raise VantelError("vantel:transformFailed", "vantel.thresholds: the transform refused these settings.")


def _median(v):
    """Octave's median of a vector: the middle element, or the sum of the
    two middle ones divided by 2."""
    s = np.sort(v)
    n = s.size
    k = (n + 1) // 2
    return float(s[k - 1]) if n % 2 else float((s[k - 1] + s[k]) / 2)


def _estimate_sigma(x, settings, caller):
    if x.size == 0:
        raise VantelError("vantel:badInput",
                          f"{caller}: an empty x has no noise to measure; give the noise level as sigma.")
    if not np.all(np.isfinite(x)):
        raise VantelError("vantel:badInput", f"{caller}: x holds NaN or Inf; give the noise level as sigma.")
    if any(e % 2 for e in settings.extents):
        raise VantelError("vantel:badSize",
                          f"{caller}: estimating the noise level needs even sizes along the wavelet axes; give it "
                          "as sigma.")
    one = copy.copy(settings)
    one.L = 1
    found, wx = _engine_bands(x.shape, one)
    w = transform(x, 1, **one.transform_keywords(x.ndim))
    _check_size(w, wx)
    v = w[found[-1].index].reshape(-1, order="F")
    slice_size = [1] * len(wx)
    for d, e in zip(one.dims, one.extents):
        slice_size[d - 1] = e
    norms, _, _ = _band_norms(tuple(slice_size), one, x.ndim)
    return _median(np.abs(v - _median(v))) / 0.6745 / norms[-1]


def _thresholds(x, k, settings, sigma, threshold_approximation, caller):
    """x at least 2-D; vantelThresholds from its settings on."""
    L = settings.L
    universal = isinstance(k, str) and k == "universal"
    if not universal:
        kk = np.asarray(k) if not isinstance(k, str) else None
        if (kk is None or kk.dtype.kind not in "iuf" or kk.size == 0 or kk.ndim > 1 or not np.all(np.isfinite(kk))
                or np.any(kk < 0) or kk.size not in (1, L)):
            raise VantelError("vantel:badInput",
                              f"{caller}: k must be a non-negative scalar, a sequence of one value per scale, or "
                              "'universal'.")
        k = [float(v) for v in kk.reshape(-1)]
    else:
        k = [math.sqrt(2 * math.log(max(math.prod(settings.extents), 1)))]
    if len(k) == 1:
        k = k * max(L, 1)
    if sigma is not None:
        ok = isinstance(sigma, (int, float, np.integer, np.floating)) and not isinstance(sigma, (bool, np.bool_))
        if not ok or not math.isfinite(float(sigma)) or sigma < 0:
            raise VantelError("vantel:badOption", f"{caller}: sigma must be a non-negative number.")
        sigma = float(sigma)
    else:
        sigma = _estimate_sigma(x, settings, caller)
    sz = list(x.shape) + [1] * (max(settings.dims) - x.ndim)
    slice_size = [1] * len(sz)
    for d in settings.dims:
        slice_size[d - 1] = sz[d - 1]
    norms, found, wx = _band_norms(tuple(slice_size), settings, len(sz))
    pattern = np.zeros(wx, order="F")
    for b, norm in zip(found, norms):
        if b.kind == "detail" or threshold_approximation:
            pattern[b.index] = k[max(b.scale, 1) - 1] * sigma * norm
    copies = list(sz)
    for d in settings.dims:
        copies[d - 1] = 1
    return np.asfortranarray(np.tile(pattern, copies)), sigma


def thresholds(x, k, *, sigma=None, threshold_approximation=False, axes=None, L=None, qmf=None, isometric=None):
    """Thresholds for thresholding(x, ...): k times the noise level sigma
    times the norm of each band's filter, 0 on the approximation unless
    threshold_approximation. k: a number, one per scale, or 'universal'
    (sqrt(2 log n), n the samples of a slice). sigma: estimated from the
    finest band (median absolute deviation / 0.6745) when not given.
    Returns (thresholds, sigma)."""
    caller = "vantel.thresholds"
    x = _check_data(x, caller)
    ndim = x.ndim
    xe = _engine_view(x)
    qmf = _filter_option(qmf, caller)
    settings = _Settings(xe.shape, caller, axes=axes, L=L, isometric=isometric, qmf=qmf, ndim=ndim)
    t, sigma = _thresholds(xe, k, settings, sigma, threshold_approximation, caller)
    return (t.reshape(-1) if ndim == 1 else t), sigma


def _check_data(x, caller):
    if not isinstance(x, np.ndarray):
        x = np.asarray(x)
    if x.dtype != np.float64:
        raise TypeError(f"{caller}: x must be a float64 array, not {x.dtype}; convert it with "
                        "x.astype(numpy.float64)")
    if x.ndim > 4:
        raise VantelError("vantel:badInput",
                          f"{caller}: only data up to 4 dimensions are supported (x has {x.ndim}).")
    return x


# --- denoise ----------------------------------------------------------------

# vantelDenoise's defaults: the rule's k of the first pass, the reweighting
# of the second, the iterations of each pass, the scales along one and two
# dimensions (fewer for short data).
_DENOISE = dict(boundary="symmetric", passes=2, k=1.5, reweight_k=2.0, reweight_scale=0.7, first_iterations=12,
                iterations=(24, 16), levels=(6, 2))


def _default_dimensions(sz, caller):
    non_singleton = [d + 1 for d, n in enumerate(sz) if n > 1]
    if len(non_singleton) == 1:
        return non_singleton
    if not non_singleton and all(n == 1 for n in sz):
        raise VantelError("vantel:badSize", f"{caller}: x is a scalar; there is nothing to denoise.")
    return [1, 2]


def _default_levels(sz, dims):
    extents = [sz[d - 1] if d <= len(sz) else 1 for d in dims]
    # floor(log2(n)) of a positive integer, exactly.
    if len(dims) == 2:
        return min(_DENOISE["levels"][1], max(1, min(extents).bit_length() - 1))
    return min(_DENOISE["levels"][0], max(1, extents[0].bit_length() - 1 - 3))


def _fitting_levels(sz, dims, L, caller):
    allowed, extents = _level_limit(sz, dims, caller)
    if allowed == 0:
        odd = next(i for i, e in enumerate(extents) if e % 2)
        raise VantelError("vantel:badSize",
                          f"{caller}: the size along axis {dims[odd] - 1} ({extents[odd]}) is odd, which allows no "
                          "scale; denoising needs sizes that are multiples of 2^L along the wavelet axes.")
    if L > allowed:
        warnings.warn(f"{caller}: the sizes {extents} along the wavelet axes allow L up to {allowed}, not {L}; "
                      f"denoising with L = {allowed}.", VantelWarning, stacklevel=3)
        L = allowed
    return L


def _mirror_extension(x, dims, L, m):
    margin = (m - 1) * (2 ** L - 1)
    ndim = max(x.ndim, max(dims))
    x = x.reshape(x.shape + (1,) * (ndim - x.ndim), order="F")
    region = [slice(None)] * ndim
    padded = x
    for d in dims:
        n = x.shape[d - 1]
        total = -(-(n + 2 * margin) // 2 ** L) * 2 ** L
        if n > 1:
            j = np.mod(np.arange(-margin, total - margin), 2 * n - 2)
            j = np.where(j >= n, 2 * n - 2 - j, j)
        else:
            j = np.zeros(total, dtype=np.intp)
        padded = np.take(padded, j, axis=d - 1)
        region[d - 1] = slice(margin, margin + n)
    return np.asfortranarray(padded), tuple(region)


def _noise_level(x, dims, module, periodic, sigma, caller):
    if sigma is not None:
        ok = isinstance(sigma, (int, float, np.integer, np.floating)) and not isinstance(sigma, (bool, np.bool_))
        if not ok or not math.isfinite(float(sigma)) or sigma < 0:
            raise VantelError("vantel:badOption", f"{caller}: sigma must be a non-negative number.")
        return float(sigma)
    if not periodic:
        ndim = max(x.ndim, max(dims))
        x = x.reshape(x.shape + (1,) * (ndim - x.ndim), order="F")
        index = [slice(None)] * ndim
        for d in dims:
            n = x.shape[d - 1]
            if n == 1:
                index[d - 1] = [0, 0]
            elif n % 2 == 1:
                index[d - 1] = slice(0, n - 1)
        for d, i in enumerate(index):
            x = x[(slice(None),) * d + (i,)]
        x = np.asfortranarray(x)
    settings = _Settings(x.shape, caller, axes=tuple(d - 1 for d in dims), L=1, isometric=module["isometric"],
                         qmf=module["qmf"], ndim=x.ndim)
    return _thresholds(x, 0, settings, None, False, caller)[1]


def _solve(x, t, keywords, with_info, caller):
    try:
        return thresholding(x, t, return_info=with_info, **keywords)
    except ValueError as refused:
        raise VantelError("vantel:solverRefused",
                          f"{caller}: thresholding refused the call: {str(refused).strip()}") from None


def denoise(x, *, rule="bands", k=None, sigma=None, threshold_approximation=False, boundary="symmetric",
            passes=2, L=None, axes=None, isometric=None, qmf=None, max_iterations=None, threads=None,
            return_info=False):
    """Denoises x as vantelDenoise does, bit for bit on the same data: the
    noise level sigma estimated from the finest band (or given), the array
    mirrored at its ends (boundary='symmetric', or 'periodic'), a first
    thresholding pass with thresholds k (default 1.5) times the band noise
    (rule 'bands', or the universal threshold with rule 'universal'), and
    with passes=2 a second pass reweighted by the first one's coefficients.
    Default axes: the one axis longer than 1, or the first two; L from the
    sizes (at most 6 along one axis, 2 along two). Returns the denoised
    array, and a DenoiseInfo with return_info=True."""
    caller = "vantel.denoise"
    x = _check_data(x, caller)
    ndim = x.ndim
    if x.size == 0:
        raise VantelError("vantel:badSize", f"{caller}: x is empty; there is nothing to denoise.")
    qmf = _filter_option(qmf, caller)
    if isometric is not None:
        _integer(isometric, "isometric", caller)
    non_finite = int(np.count_nonzero(~np.isfinite(x)))
    if non_finite > 0:
        raise VantelError("vantel:nonFinite", f"{caller}: x holds {non_finite} NaN or Inf value(s); replace or "
                                              "remove them before denoising.")
    if rule not in ("bands", "universal"):
        raise VantelError("vantel:badOption", f"{caller}: option 'rule' must be 'bands' or 'universal'.")
    if k is not None and rule == "universal":
        raise VantelError("vantel:badOption",
                          f"{caller}: option 'k' belongs to the rule 'bands'; the rule 'universal' has none.")
    k = "universal" if rule == "universal" else (_DENOISE["k"] if k is None else k)
    if boundary not in ("symmetric", "periodic"):
        raise VantelError("vantel:badOption", f"{caller}: option 'boundary' must be 'symmetric' or 'periodic'.")
    passes = _integer(passes, "passes", caller)
    if passes not in (1, 2):
        raise VantelError("vantel:badOption", f"{caller}: option 'passes' must be 1 or 2.")
    iterations = _DENOISE["iterations"][passes - 1]
    if max_iterations is not None:
        iterations = _integer(max_iterations, "max_iterations", caller)
    if L is not None:
        L = _levels(L, caller)
        if L == 0:
            raise VantelError("vantel:badOption",
                              f"{caller}: denoising needs at least one scale (L = 0 leaves nothing to threshold).")
    xe = _engine_view(x)
    sz = xe.shape
    gave_axes = axes is not None
    dims = _dimensions(axes, ndim, caller) if gave_axes else _default_dimensions(sz, caller)
    if L is None:
        L = _default_levels(sz, dims)
    periodic = boundary == "periodic"
    if periodic and not gave_axes:
        L = _fitting_levels(sz, dims, L, caller)
    module = dict(isometric=isometric, qmf=qmf, threads=threads)
    sigma = _noise_level(xe, dims, module, periodic, sigma, caller)
    if periodic:
        padded, region = np.asfortranarray(xe), None
    else:
        padded, region = _mirror_extension(xe, dims, L, 4 if qmf is None else qmf.size)
    settings = _Settings(padded.shape, caller, axes=tuple(d - 1 for d in dims), L=L, isometric=isometric, qmf=qmf,
                         ndim=padded.ndim)
    if not isinstance(k, str):
        kk = np.asarray(k)
        if (kk.dtype.kind not in "iuf" or kk.size == 0 or kk.ndim > 1 or not np.all(np.isfinite(kk))
                or np.any(kk < 0) or kk.size not in (1, settings.L)):
            raise VantelError("vantel:badOption",
                              f"{caller}: option 'k' must be a non-negative scalar or a sequence of one value per "
                              f"scale (L = {settings.L}).")
    keywords = dict(settings.transform_keywords(padded.ndim), threads=threads, max_iterations=iterations)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", VantelWarning)
        if passes == 1:
            t, _ = _thresholds(padded, k, settings, sigma, threshold_approximation, caller)
        else:
            band_noise, _ = _thresholds(padded, 1, settings, sigma, threshold_approximation, caller)
            if not isinstance(k, str) and np.size(k) == 1:
                t = float(np.asarray(k).reshape(-1)[0]) * band_noise
            else:
                t, _ = _thresholds(padded, k, settings, sigma, threshold_approximation, caller)
    if passes == 1:
        solved = _solve(padded, t, keywords, return_info, caller)
    else:
        first = _solve(padded, t, dict(keywords, max_iterations=_DENOISE["first_iterations"]), False, caller)
        w = transform(first, 1, **{n: keywords[n] for n in ("axes", "L", "isometric", "qmf", "threads")})
        scale = _DENOISE["reweight_scale"]
        reweighted = (_DENOISE["reweight_k"] * scale) * band_noise ** 2 / (np.abs(w) + scale * band_noise)
        reweighted[band_noise == 0] = 0
        solved = _solve(padded, np.asfortranarray(reweighted), keywords, return_info, caller)
    y, info = solved if return_info else (solved, None)
    if region is not None:
        y = y[region]
    y = np.asfortranarray(y).reshape(x.shape, order="F")
    if not return_info:
        return y
    return y, DenoiseInfo(status=info.status, message=info.message, iterations=info.iterations,
                          objective=info.objective, relative_change=info.relative_change, rule=rule, sigma=sigma,
                          axes=_numpy_axes(dims, ndim), L=settings.L)
