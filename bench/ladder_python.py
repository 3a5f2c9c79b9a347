"""The Python package's per-call times of the ladder's rungs, for
bench/ladder.sh: the calls of ladder_rungs.m (the default filter, L = 3, 24
iterations, images along both axes, vectors along their length, seeded data
made once outside the timed calls) through vantel at the default thread
count, timed as ladder.py times PyWavelets. Prints one line per rung: name
and the per-call time in microseconds.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ladder  # noqa: E402
import vantel  # noqa: E402


def main():
    rng = np.random.default_rng(1)
    rungs = []
    for n in (256, 4096):
        x = rng.uniform(0.0, 1.0, n)
        rungs.append(("vantel 1x%d" % n, lambda x=x: vantel.transform(x, 1)))
    for m, n in ((8, 32), (64, 64), (128, 128), (256, 256), (512, 512), (2048, 2048)):
        image = np.asfortranarray(rng.uniform(0.0, 1.0, (m, n)))
        rungs.append(("vantel %dx%d [1 2]" % (m, n), lambda d=image: vantel.transform(d, 1, axes=(0, 1))))
    columns = np.asfortranarray(rng.uniform(0.0, 1.0, (256, 64)))
    rungs.append(("vantel 256x64 dim 1", lambda: vantel.transform(columns, 1, axes=0)))
    for n in (256, 4096):
        x, t = rng.uniform(0.0, 1.0, n), np.full(4 * n, 0.1)
        rungs.append(("thresholding 1x%d" % n, lambda x=x, t=t: vantel.thresholding(x, t)))
    for n in (128, 512):
        x, t = np.asfortranarray(rng.uniform(0.0, 1.0, (n, n))), np.full((6 * n, 2 * n), 0.1, order="F")
        rungs.append(("thresholding %dx%d [1 2]" % (n, n), lambda x=x, t=t: vantel.thresholding(x, t, axes=(0, 1))))
    for n in (1024, 16384):
        mixing, sources = rng.uniform(0.0, 1.0, (6, 4)), rng.uniform(0.0, 1.0, (4, n))
        AtA = np.asfortranarray(mixing.T @ mixing)
        AtY = np.asfortranarray(AtA @ sources + 0.01 * rng.uniform(0.0, 1.0, (4, n)))
        t = np.full((4, 4 * n), 0.05, order="F")
        rungs.append(("inversion 4x%d" % n, lambda a=AtA, y=AtY, t=t: vantel.inversion(y, a, y, t)))
    for name, call in rungs:
        print("%s\t%.3f" % (name, ladder.per_call_us(call)), flush=True)


if __name__ == "__main__":
    ladder.LOOPS = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    ladder.MIN_SECONDS = float(sys.argv[2]) if len(sys.argv) > 2 else 0.2
    main()
