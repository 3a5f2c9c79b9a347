"""The dual FISTA of the thresholding solver as a Python user writes it with
numpy and PyWavelets, for bench/peers.sh: a 512 x 512 image, pywt.swt2 and
pywt.iswt2 with 'db2' at level 3, 24 iterations, every threshold 0.25 (the
thresholds of the module's case). Prints the best time in ms.
"""
import sys
import time

import numpy as np
import pywt

REPEATS = int(sys.argv[1]) if len(sys.argv) > 1 else 3
ITERATIONS = 24
THRESHOLD = 0.25


def W(x):
    return pywt.swt2(x, "db2", level=3)


def Wt(c):
    return pywt.iswt2(c, "db2")


def combine(f, *coefficients):
    # The same function of every band of several coefficient lists.
    return [(f(*[c[k][0] for c in coefficients]), tuple(f(*[c[k][1][j] for c in coefficients]) for j in range(3)))
            for k in range(len(coefficients[0]))]


def clip(c):
    return combine(lambda a: np.clip(a, -THRESHOLD, THRESHOLD), c)


def dual_fista(x):
    u = clip(W(x))
    previous = u
    t = 1.0
    for _ in range(1, ITERATIONS):
        t_next = 0.5 * (1.0 + np.sqrt(4.0 * t * t + 1.0))
        beta = (t - 1.0) / t_next
        z = combine(lambda a, b: (1.0 + beta) * a - beta * b, u, previous)
        previous = u
        gradient = W(Wt(z) - x)
        u = clip(combine(lambda a, b: a - b, z, gradient))
        t = t_next
    return x - Wt(u)


def main():
    x = np.asfortranarray(np.random.default_rng(1).uniform(-1.0, 1.0, (512, 512)))
    dual_fista(x)
    best = float("inf")
    for _ in range(REPEATS):
        start = time.perf_counter()
        dual_fista(x)
        best = min(best, time.perf_counter() - start)
    print("thresholding 512x512 [1 2], 24 it.\t%.3f" % (best * 1e3), flush=True)


if __name__ == "__main__":
    main()
