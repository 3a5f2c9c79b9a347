"""The package's own side of a call: what it refuses before the engine sees
it, notices as warnings, layouts, threads, the interpreter lock, Ctrl-C and
memory that runs out."""

import os
import signal
import subprocess
import sys
import threading
import warnings

import numpy as np
import pytest

import vantel
from conftest import data


@pytest.mark.parametrize("x, hint", [
    (np.ones((4, 64), dtype=np.float32), "float32"),
    (np.ones((4, 64), dtype=np.int64), "int64"),
    (np.ones((4, 64), dtype=np.complex128), "complex128"),
    ([[1, 2, 3, 4, 5, 6, 7, 8]], "int64"),
])
def test_arrays_other_than_float64_raise_type_error_saying_how_to_convert(x, hint):
    with pytest.raises(TypeError) as raised:
        vantel.transform(x, 1)
    assert hint in str(raised.value) and "astype(numpy.float64)" in str(raised.value)


@pytest.mark.parametrize("keywords", [dict(L="3"), dict(axes=(1.0,)), dict(qmf=np.ones(4, dtype=np.float32))])
def test_options_of_the_wrong_kind_raise_type_error(keywords):
    with pytest.raises(TypeError):
        vantel.transform(data((4, 64)), 1, **keywords)


def test_verbose_notices_go_to_warnings_in_order():
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        y, info = vantel.transform(data((4, 64)), 1, verbose=True, L=3, return_info=True)
    lines = [str(w.message) for w in caught if issubclass(w.category, vantel.VantelNotice)]
    assert lines == info.message.splitlines() and len(lines) == 3
    assert lines[0] == "Isometric mode ''isometric'' set to default value (0)."
    assert y.shape == (4, 256)


def test_every_memory_layout_gives_the_same_bits():
    x = data((8, 64, 3))
    expected = vantel.transform(x, 1, axes=(0, 1), L=2).tobytes()
    strided = np.zeros((16, 128, 3))
    strided[::2, ::2] = x
    for view in (np.ascontiguousarray(x), np.asfortranarray(x), strided[::2, ::2], x[::-1][::-1]):
        assert vantel.transform(view, 1, axes=(0, 1), L=2).tobytes() == expected


def test_trailing_unit_axes_come_back():
    y = vantel.transform(data((4, 64, 1)), 1)
    assert y.shape == (4, 256, 1)


@pytest.mark.parametrize("threads", [1, 2, 3, 7])
def test_thread_counts_give_the_bits_of_the_default_count(threads):
    x, t = data((6, 512)), 0.2 * np.abs(data((6, 2048), 2))
    assert vantel.transform(x, 1, threads=threads).tobytes() == vantel.transform(x, 1).tobytes()
    assert (vantel.thresholding(x, t, threads=threads).tobytes() == vantel.thresholding(x, t).tobytes())


def test_environment_thread_count_is_read_and_changes_no_bit():
    script = ("import sys, numpy as np, vantel; x = np.random.default_rng(1).standard_normal((6, 512)); "
              "sys.stdout.buffer.write(vantel.thresholding(x, 0.2 * np.ones((6, 2048))).tobytes())")
    runs = [subprocess.run([sys.executable, "-c", script], capture_output=True,
                           env=dict(os.environ, VANTEL_NUM_THREADS=n)) for n in ("1", "5")]
    assert all(r.returncode == 0 for r in runs)
    assert runs[0].stdout == runs[1].stdout and len(runs[0].stdout) == 6 * 512 * 8


def _long_thresholding():
    x = data((256, 1024))
    return x, 0.1 * np.ones((256, 4096))


def test_other_python_threads_run_while_the_engine_computes():
    x, t = _long_thresholding()
    started = threading.Event()

    def work():
        started.set()
        vantel.thresholding(x, t, max_iterations=300, threads=1)

    worker = threading.Thread(target=work)
    worker.start()
    started.wait()
    total = sum(i * i for i in range(200000))  # needs the interpreter lock
    still_computing = worker.is_alive()
    worker.join()
    assert total > 0 and still_computing


def test_ctrl_c_raises_keyboard_interrupt_and_the_next_call_works():
    x, t = _long_thresholding()
    # A shell starts a background job with SIGINT ignored, and Python then
    # leaves it so: Ctrl-C's own handler is put back for the test.
    kept = signal.signal(signal.SIGINT, signal.default_int_handler)
    try:
        timer = threading.Timer(0.5, lambda: os.kill(os.getpid(), signal.SIGINT))
        timer.start()
        with pytest.raises(KeyboardInterrupt):
            vantel.thresholding(x, t, max_iterations=100000)
        timer.join()
    finally:
        signal.signal(signal.SIGINT, kept)
    small = data((4, 64))
    assert vantel.transform(vantel.transform(small, 1), -1).shape == (4, 64)


def test_memory_that_runs_out_raises_memory_error():
    # A process given 1 GB of address space beyond what it holds (an
    # optimised BLAS maps buffers of its own at import) asks for a 2 GB
    # result; the BLAS is held at one thread, as the limits tests hold it.
    script = ("import resource, numpy as np, vantel\n"
              "held = [int(l.split()[1]) for l in open('/proc/self/status') if l.startswith('VmSize:')][0]\n"
              "limit = held * 1024 + (1 << 30)\n"
              "resource.setrlimit(resource.RLIMIT_AS, (limit, limit))\n"
              "x = np.zeros((1, 1 << 25))\n"
              "try:\n"
              "    vantel.transform(x, 1, L=7)\n"
              "except MemoryError as e:\n"
              "    print('MemoryError', e)\n")
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                          env=dict(os.environ, VANTEL_NUM_THREADS="1", OPENBLAS_NUM_THREADS="1",
                                   OMP_NUM_THREADS="1", GOTO_NUM_THREADS="1", MKL_NUM_THREADS="1"))
    assert done.stdout.startswith("MemoryError ERROR: out of memory"), done.stdout + done.stderr
