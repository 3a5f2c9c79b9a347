"""The helpers against the Octave toolbox on the same data: denoise,
thresholds, filter, bands and max_level give the bits (or the numbers) of
vantelDenoise, vantelThresholds, vantelFilter, vantelBands and
vantelMaxLevel; their refusals carry the toolbox's identifiers."""

import warnings

import numpy as np
import pytest

import vantel
from conftest import data, run_octave_calls

IMAGE = data((48, 40))
ODD = data((37, 21), 6)
CUBE = data((32, 32, 3), 7)
VECTOR = data((200,), 8)
LONG = 3.0 + data((1000,), 9)

# name: (input, package call, toolbox statement on a1)
CASES = {
    "denoise_image": (IMAGE, lambda a: vantel.denoise(a), "y = vantelDenoise(a1);"),
    "denoise_odd_sizes": (ODD, lambda a: vantel.denoise(a), "y = vantelDenoise(a1);"),
    "denoise_vector": (VECTOR, lambda a: vantel.denoise(a), "y = vantelDenoise(a1);"),
    "denoise_long_vector_k_per_scale": (LONG, lambda a: vantel.denoise(a, k=[1, 2, 1.5, 1, 1, 0.5]),
                                        "y = vantelDenoise(a1, struct('k', [1 2 1.5 1 1 0.5]));"),
    "denoise_one_pass": (CUBE, lambda a: vantel.denoise(a, passes=1, k=2, threshold_approximation=True),
                         "y = vantelDenoise(a1, struct('passes', 1, 'k', 2, 'thresholdApproximation', 1));"),
    "denoise_periodic_named_filter": (CUBE, lambda a: vantel.denoise(a, boundary="periodic", sigma=0.5, qmf="sym4"),
                                      "y = vantelDenoise(a1, struct('boundary', 'periodic', 'sigma', 0.5, "
                                      "'qmf', 'sym4'));"),
    "denoise_universal_one_axis": (IMAGE, lambda a: vantel.denoise(a, rule="universal", axes=1, L=2, isometric=1),
                                   "y = vantelDenoise(a1, struct('rule', 'universal', 'dimensions', 2, 'L', 2, "
                                   "'isometric', 1));"),
    "thresholds_estimated": (IMAGE, lambda a: vantel.thresholds(a, 3)[0], "y = vantelThresholds(a1, 3);"),
    "thresholds_sigma_two_axes": (CUBE, lambda a: vantel.thresholds(a, [1, 2], sigma=0.25, axes=(0, 1), L=2)[0],
                                  "y = vantelThresholds(a1, [1 2], struct('sigma', 0.25, 'dimensions', [1 2], "
                                  "'L', 2));"),
    "thresholds_sigma_value": (ODD[:32, :16], lambda a: np.array([vantel.thresholds(a, "universal")[1]]),
                               "[~, y] = vantelThresholds(a1, 'universal');"),
    "filters": (np.zeros((1, 1)), lambda a: np.concatenate([vantel.filter(n) for n in vantel.filter()]),
                "names = vantelFilter(); y = cell2mat(cellfun(@vantelFilter, names, 'UniformOutput', false));"),
}


def _band_map(shape, **keywords):
    """Every coefficient labelled with its band's number and scale."""
    found, wx = vantel.bands(shape, **keywords)
    labels = np.zeros(wx)
    for i, band in enumerate(found, 1):
        labels[band.index] = i + 100 * band.scale
    return labels


def _toolbox_band_map(options):
    return ("[b, s] = vantelBands(size(a1), " + options + "); y = zeros(s); "
            "for i = 1:numel(b), y(b(i).index{:}) = i + 100 * b(i).scale; end")


BANDS = {
    "bands_one_axis": (np.zeros((3, 16)), lambda a: _band_map(a.shape, L=3), _toolbox_band_map("struct('L', 3)")),
    "bands_two_axes": (np.zeros((8, 16, 2)), lambda a: _band_map(a.shape, axes=(1, 0), L=2),
                       _toolbox_band_map("struct('dimensions', [2 1], 'L', 2)")),
    "max_level": (np.zeros((12, 64, 2)),
                  lambda a: np.array([vantel.max_level(a.shape), vantel.max_level(a.shape, axes=(0, 1)),
                                      vantel.max_level((40,))], dtype=float),
                  "y = [vantelMaxLevel(size(a1)), vantelMaxLevel(size(a1), [1 2]), vantelMaxLevel([1 40])];"),
}


@pytest.fixture(scope="module")
def octave(tmp_path_factory):
    calls = {name: ([case[0]], case[2]) for name, case in {**CASES, **BANDS}.items()}
    return run_octave_calls(str(tmp_path_factory.mktemp("octave")), calls)


@pytest.mark.parametrize("name", sorted(CASES) + sorted(BANDS))
def test_helper_gives_the_toolbox_bits(octave, name):
    x, call, _ = {**CASES, **BANDS}[name]
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        y = call(x)
    expected, shape, text, _ = octave[name]
    assert text == ""
    assert np.size(y) == int(np.prod(shape))
    assert np.asarray(y, dtype=np.float64).tobytes(order="F") == expected


def test_denoise_info_is_that_of_the_last_pass():
    y, info = vantel.denoise(IMAGE, return_info=True)
    assert (info.status, info.iterations, info.rule, info.axes, info.L) == (0, 16, "bands", (0, 1), 2)
    assert info.sigma == vantel.thresholds(IMAGE[:48, :40], 0, axes=(0, 1), L=1)[1]
    assert y.tobytes() == vantel.denoise(IMAGE).tobytes()


@pytest.mark.parametrize("call, identifier", [
    (lambda: vantel.denoise(np.array([[1.0, np.nan, 2.0, 3.0]])), "vantel:nonFinite"),
    (lambda: vantel.denoise(np.ones((1, 1))), "vantel:badSize"),
    (lambda: vantel.denoise(IMAGE, rule="hard"), "vantel:badOption"),
    (lambda: vantel.denoise(IMAGE, rule="universal", k=2), "vantel:badOption"),
    (lambda: vantel.denoise(IMAGE, passes=3), "vantel:badOption"),
    (lambda: vantel.denoise(IMAGE, L=0), "vantel:badOption"),
    (lambda: vantel.denoise(IMAGE, k=[1, 2, 3]), "vantel:badOption"),
    (lambda: vantel.denoise(IMAGE, qmf="db99"), "vantel:unknownFilter"),
    (lambda: vantel.denoise(ODD, boundary="periodic"), "vantel:badSize"),
    (lambda: vantel.thresholds(IMAGE, -1), "vantel:badInput"),
    (lambda: vantel.thresholds(ODD, 1), "vantel:badSize"),
    (lambda: vantel.filter("morlet"), "vantel:unknownFilter"),
    (lambda: vantel.max_level((4, -1)), "vantel:badSize"),
    (lambda: vantel.bands((8, 8), axes=(0, 0)), "vantel:badDimensions"),
])
def test_helper_refusals_carry_the_toolbox_identifiers(call, identifier):
    with pytest.raises(vantel.VantelError) as raised:
        call()
    assert raised.value.identifier == identifier


def test_filter_that_is_not_orthonormal_warns():
    with pytest.warns(vantel.VantelWarning, match="not orthonormal"):
        vantel.denoise(IMAGE, qmf=[0.5, 0.5, 0.5, 0.5], sigma=0.1)
