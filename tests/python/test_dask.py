"""map_slices on a dask.distributed cluster of four local worker processes:
every chunk of the result is the in-memory result of the same slices, bit
for bit, for a cube four times as large as one worker's memory limit, with
no worker restarted."""

import os

import dask.array as da
import distributed
import numpy as np
import pytest

import vantel
from conftest import data

WORKER_MEMORY = 400 * 2 ** 20


@pytest.fixture(scope="module")
def client():
    cluster = distributed.LocalCluster(n_workers=4, threads_per_worker=1, processes=True,
                                       memory_limit=WORKER_MEMORY, dashboard_address=":0", scheduler_port=0)
    with distributed.Client(cluster) as c:
        yield c
    cluster.close()


def _worker_processes(client):
    return sorted(client.run(os.getpid).values())


class _FileTarget:
    """A result written chunk by chunk into a file, by whichever process
    computes the chunk; nothing of it stays in memory."""

    def __init__(self, path, shape):
        self.path, self.shape = path, shape
        np.lib.format.open_memmap(path, mode="w+", dtype=np.float64, shape=shape, fortran_order=True).flush()

    def __setitem__(self, index, block):
        target = np.load(self.path, mmap_mode="r+")
        target[index] = block
        target.flush()


def test_cube_four_times_a_worker_limit_gives_the_in_memory_bits_chunk_by_chunk(client, tmp_path):
    shape, depth = (256, 256, 3328), 8
    x = da.random.RandomState(5).standard_normal(shape, chunks=(256, 256, depth))
    t = da.full((512, 512, shape[2]), 0.4, chunks=(512, 512, depth))
    assert x.nbytes >= 4 * WORKER_MEMORY
    keywords = dict(axes=(0, 1), L=1, max_iterations=3, threads=1)
    y = vantel.map_slices(x, "thresholding", thresholds=t, **keywords)
    before = _worker_processes(client)
    target = _FileTarget(str(tmp_path / "y.npy"), shape)
    da.store(y, target, lock=False)
    assert _worker_processes(client) == before
    result = np.load(target.path, mmap_mode="r")
    thresholds = np.full((512, 512, depth), 0.4)
    for k in range(0, shape[2], depth):
        slices = x[:, :, k:k + depth].compute(scheduler="synchronous")
        expected = vantel.thresholding(slices, thresholds, **dict(keywords, threads=None))
        assert result[:, :, k:k + depth].tobytes(order="F") == expected.tobytes(order="F"), k


@pytest.mark.parametrize("operation, keywords, in_memory", [
    ("transform", dict(direction=1, axes=(0, 1), L=2), lambda x: vantel.transform(x, 1, axes=(0, 1), L=2)),
    ("transform", dict(direction=1, axes=-2), lambda x: vantel.transform(x, 1, axes=1)),
    ("denoise", dict(sigma=0.8), lambda x: vantel.denoise(x, sigma=0.8)),
    ("denoise", dict(sigma=0.8, boundary="periodic", passes=1),
     lambda x: vantel.denoise(x, sigma=0.8, boundary="periodic", passes=1)),
])
def test_operation_on_chunks_gives_the_whole_arrays_bits(client, operation, keywords, in_memory):
    x = data((64, 48, 13), 11)
    # Chunks that split a wavelet axis are joined along it.
    y = vantel.map_slices(da.from_array(x, chunks=(32, 48, 4)), operation, **keywords).compute()
    assert y.tobytes(order="F") == in_memory(x).tobytes(order="F")


def test_backward_transform_and_thresholding_on_chunks(client):
    x = data((40, 64, 9), 12)
    w = vantel.transform(x, 1, axes=1)
    t = 0.3 * np.abs(data(w.shape, 13))
    back = vantel.map_slices(da.from_array(w, chunks=(7, 256, 9)), "transform", direction=-1, axes=1).compute()
    assert back.tobytes() == vantel.transform(w, -1, axes=1).tobytes()
    solved = vantel.map_slices(da.from_array(x, chunks=(7, 64, 9)), "thresholding", thresholds=t, axes=1)
    assert solved.compute().tobytes() == vantel.thresholding(x, t, axes=1).tobytes()


def test_denoise_without_sigma_is_refused():
    with pytest.raises(vantel.VantelError) as raised:
        vantel.map_slices(da.zeros((8, 8, 2)), "denoise")
    assert raised.value.identifier == "vantel:badOption"
