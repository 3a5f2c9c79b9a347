"""PyWavelets per-call times of the ladder's transform rungs, for bench/ladder.sh.

Each rung is what the same rung of ladder_rungs.m computes: pywt.swt along the
length of a vector or along axis 0 of a Fortran-ordered array (Octave's
dimension 1), pywt.swt2 on both axes of an image; 'db2', level 3, other
settings at their defaults. Timed as the best of LOOPS loops of calls, each at
least MIN_SECONDS long. Prints one line per rung: name and the per-call time in
microseconds.
"""
import sys
import time

import numpy as np
import pywt

LOOPS = int(sys.argv[1]) if len(sys.argv) > 1 else 5
MIN_SECONDS = float(sys.argv[2]) if len(sys.argv) > 2 else 0.2


def per_call_us(call):
    call()
    calls = 1
    while True:
        start = time.perf_counter()
        for _ in range(calls):
            call()
        elapsed = time.perf_counter() - start
        if elapsed >= MIN_SECONDS:
            break
        calls = max(calls + 1, int(calls * 1.2 * MIN_SECONDS / max(elapsed, 1e-6)) + 1)
    best = float("inf")
    for _ in range(LOOPS):
        start = time.perf_counter()
        for _ in range(calls):
            call()
        best = min(best, (time.perf_counter() - start) / calls)
    return best * 1e6


def main():
    rng = np.random.default_rng(1)
    rungs = []
    for n in (256, 4096):
        x = rng.uniform(0.0, 1.0, n)
        rungs.append(("vantel 1x%d" % n, lambda x=x: pywt.swt(x, "db2", level=3)))
    for m, n in ((8, 32), (64, 64), (128, 128), (256, 256), (512, 512), (2048, 2048)):
        image = np.asfortranarray(rng.uniform(0.0, 1.0, (m, n)))
        rungs.append(("vantel %dx%d [1 2]" % (m, n), lambda d=image: pywt.swt2(d, "db2", level=3)))
    columns = np.asfortranarray(rng.uniform(0.0, 1.0, (256, 64)))
    rungs.append(("vantel 256x64 dim 1", lambda: pywt.swt(columns, "db2", level=3, axis=0)))
    for name, call in rungs:
        print("%s\t%.3f" % (name, per_call_us(call)), flush=True)


if __name__ == "__main__":
    main()
