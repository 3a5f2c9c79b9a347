"""PyWavelets timings of the benchmark's transform cases, for bench/peers.sh.

Arrays are Fortran-ordered, so that memory is laid out as in MATLAB and Octave
and each axis matches the same dimension there. Forward: pywt.swt along the
axis, pywt.swt2 on both; backward: pywt.iswtn along the axis (iswt takes no
axis in this version), pywt.iswt2 on both. 'db2', level 3, other settings at
their defaults. Prints one line per case: name and the best time in ms.
"""
import sys
import time

import numpy as np
import pywt

REPEATS = int(sys.argv[1]) if len(sys.argv) > 1 else 5


def best_ms(call, repeats=REPEATS):
    call()
    best = float("inf")
    for _ in range(repeats):
        start = time.perf_counter()
        call()
        best = min(best, time.perf_counter() - start)
    return best * 1e3


def main():
    rng = np.random.default_rng(1)
    square = np.asfortranarray(rng.uniform(-1.0, 1.0, (1024, 1024)))
    cube = np.asfortranarray(rng.uniform(-1.0, 1.0, (128, 128, 64)))
    cases = []
    for name, data, axis in (("1024x1024 dim 1", square, 0), ("1024x1024 dim 2", square, 1),
                             ("128x128x64 dim 3", cube, 2)):
        cases.append((name + " forward", lambda d=data, a=axis: pywt.swt(d, "db2", level=3, axis=a)))
        coeffs = pywt.swtn(data, "db2", level=3, axes=(axis,))
        cases.append((name + " backward", lambda c=coeffs, a=axis: pywt.iswtn(c, "db2", axes=(a,))))
    cases.append(("1024x1024 dims [1 2] forward", lambda: pywt.swt2(square, "db2", level=3)))
    coeffs2 = pywt.swt2(square, "db2", level=3)
    cases.append(("1024x1024 dims [1 2] backward", lambda: pywt.iswt2(coeffs2, "db2")))
    for name, call in cases:
        print("%s\t%.3f" % (name, best_ms(call)), flush=True)


if __name__ == "__main__":
    main()
