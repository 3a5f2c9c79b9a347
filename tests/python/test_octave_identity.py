"""The package against the Octave modules on the same data: results bit for
bit (NaN included), shapes, the text of refusals and the solvers' records.
One Octave session runs the whole table on files this process wrote."""

import numpy as np
import pytest

import vantel
from conftest import data, run_octave_calls


def _thresholds(shape, seed=2):
    return 0.3 * np.abs(data(shape, seed))


def _with_nan():
    x = data((4, 32), 3)
    x[1, 5] = np.nan
    return x


def _spd(n):
    a = data((n + 2, n), 4)
    return a.T @ a


# name: (inputs, package call, module statement on a1, a2, ...)
CASES = {
    "forward_rows": ([data((5, 64))], lambda a: vantel.transform(a, 1), "y = vantel(a1, 1);"),
    "forward_vector": ([data((256,))], lambda a: vantel.transform(a, 1), "y = vantel(a1, 1);"),
    "forward_axis0_L2": ([data((32, 6))], lambda a: vantel.transform(a, 1, axes=0, L=2),
                         "y = vantel(a1, 1, struct('dimensions', 1, 'L', 2));"),
    "forward_two_axes_isometric": ([data((3, 16, 32))],
                                   lambda a: vantel.transform(a, 1, axes=(1, 2), isometric=True),
                                   "y = vantel(a1, 1, struct('dimensions', [2 3], 'isometric', 1));"),
    "forward_two_axes_swapped": ([data((16, 32, 2))], lambda a: vantel.transform(a, 1, axes=(1, 0), L=2),
                                 "y = vantel(a1, 1, struct('dimensions', [2 1], 'L', 2));"),
    "forward_negative_axis_4d": ([data((2, 3, 2, 40))], lambda a: vantel.transform(a, 1, axes=-1, L=2),
                                 "y = vantel(a1, 1, struct('dimensions', 4, 'L', 2));"),
    "forward_c_order_strided": ([data((6, 128))[:, ::2]], lambda a: vantel.transform(a, 1, qmf=[0.5 ** 0.5] * 2),
                                "y = vantel(a1, 1, struct('qmf', [sqrt(0.5) sqrt(0.5)]));"),
    "forward_nan": ([_with_nan()], lambda a: vantel.transform(a, 1, L=2), "y = vantel(a1, 1, struct('L', 2));"),
    "backward_rows": ([data((4, 128))], lambda a: vantel.transform(a, -1), "y = vantel(a1, -1);"),
    "backward_two_axes": ([data((2, 16 * 2 * 2, 8 * 2))], lambda a: vantel.transform(a, -1, axes=(1, 2), L=2),
                          "y = vantel(a1, -1, struct('dimensions', [2 3], 'L', 2));"),
    "thresholding_rows": ([data((4, 64)), _thresholds((4, 256))],
                          lambda a, t: vantel.thresholding(a, t, max_iterations=9),
                          "y = vantelThresholding(a1, a2, struct('MaximumIteration', 9));"),
    "thresholding_two_axes": ([data((16, 16, 3)), _thresholds((64, 32, 3))],
                              lambda a, t: vantel.thresholding(a, t, axes=(0, 1), L=2),
                              "y = vantelThresholding(a1, a2, struct('dimensions', [1 2], 'L', 2));"),
    "inversion_non_negative": ([np.zeros((3, 64)), _spd(3), data((3, 64), 5), _thresholds((3, 256))],
                               lambda s, m, y, t: vantel.inversion(s, m, y, t, non_negative=True, max_iterations=7),
                               "y = vantelInversion(a1, a2, a3, a4, struct('nonNegative', 1, "
                               "'MaximumIteration', 7));"),
}

# Calls the modules refuse: the package raises, its message every line the
# module printed.
REFUSED = {
    "refused_size": ([data((4, 60))], lambda a: vantel.transform(a, 1), "y = vantel(a1, 1);", ValueError),
    "refused_direction": ([data((4, 64))], lambda a: vantel.transform(a, 2), "y = vantel(a1, 2);", ValueError),
    "refused_several": ([data((4, 60))], lambda a: vantel.transform(a, 1, L=-1, axes=(1, 1)),
                        "y = vantel(a1, 1, struct('L', -1, 'dimensions', [2 2]));", ValueError),
    "refused_five_dims": ([data((2, 2, 2, 2, 2))], lambda a: vantel.transform(a, 1), "y = vantel(a1, 1);",
                          ValueError),
    "refused_thresholds_size": ([data((4, 64)), _thresholds((4, 128))], lambda a, t: vantel.thresholding(a, t),
                                "y = vantelThresholding(a1, a2);", ValueError),
    "refused_inversion_sizes": ([np.zeros((3, 64)), _spd(2), data((3, 64)), _thresholds((3, 256))],
                                lambda s, m, y, t: vantel.inversion(s, m, y, t),
                                "y = vantelInversion(a1, a2, a3, a4);", ValueError),
    "refused_no_slice": ([np.zeros((0, 64))], lambda a: vantel.transform(a, 1), "y = vantel(a1, 1);", ValueError),
    "refused_threads": ([data((4, 64))], lambda a: vantel.transform(a, 1, threads=-2),
                        "y = vantel(a1, 1, struct('threads', -2));", ValueError),
}

INFO = {
    "info_thresholding": ([data((4, 64)), _thresholds((4, 256))],
                          lambda a, t: vantel.thresholding(a, t, max_iterations=6, return_info=True),
                          "[y, info] = vantelThresholding(a1, a2, struct('MaximumIteration', 6));"),
    "info_inversion": ([data((3, 64), 6), _spd(3), data((3, 64), 5), _thresholds((3, 256))],
                       lambda s, m, y, t: vantel.inversion(s, m, y, t, max_iterations=6, return_info=True),
                       "[y, info] = vantelInversion(a1, a2, a3, a4, struct('MaximumIteration', 6));"),
}


@pytest.fixture(scope="module")
def octave(tmp_path_factory):
    calls = {name: (case[0], case[2]) for name, case in {**CASES, **REFUSED, **INFO}.items()}
    return run_octave_calls(str(tmp_path_factory.mktemp("octave")), calls)


@pytest.mark.parametrize("name", sorted(CASES))
def test_result_is_the_modules_bit_for_bit(octave, name):
    inputs, call, _ = CASES[name]
    y = call(*inputs)
    expected, shape, text, _ = octave[name]
    assert text == ""
    engine_shape = (1,) + y.shape if inputs[0].ndim == 1 else y.shape
    assert engine_shape == shape
    assert y.dtype == np.float64
    assert y.tobytes(order="F") == expected


@pytest.mark.parametrize("name", sorted(REFUSED))
def test_refusal_raises_with_every_line_the_module_printed(octave, name):
    inputs, call, _, kind = REFUSED[name]
    with pytest.raises(kind) as raised:
        call(*inputs)
    text = octave[name][2]
    assert "ERROR" in text
    assert str(raised.value) == text.rstrip("\n")


@pytest.mark.parametrize("name", sorted(INFO))
def test_info_holds_the_modules_records(octave, name):
    inputs, call, _ = INFO[name]
    y, info = call(*inputs)
    expected, _, text, objective = octave[name]
    assert y.tobytes(order="F") == expected
    assert (info.status, info.message, info.iterations) == (0, text, 6)
    assert info.objective.tobytes() == objective
    assert info.relative_change.shape == (6,)
