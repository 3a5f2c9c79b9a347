"""The Python package vantel beside PyWavelets in one Python process, for
bench/peers.sh: the transform cases of peers.py (forward and backward, the
module's default Daubechies-4 filter and L = 3 against pywt's 'db2' at level
3, Fortran-ordered arrays that both read in place), the ladder's 1 x 256
vector per call (ladder.py's timing), and vantel.thresholding beside the
numpy + PyWavelets dual FISTA of peers_fista.py (512 x 512, 24 iterations,
thresholds 0.25). Prints the times, the ratios (above 1: vantel faster), the
core count and the engine's thread setting.
"""
import os
import sys

import numpy as np
import pywt

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ladder  # noqa: E402
import peers_fista  # noqa: E402
from peers import best_ms  # noqa: E402
import vantel  # noqa: E402



def transform_cases():
    rng = np.random.default_rng(1)
    square = np.asfortranarray(rng.uniform(-1.0, 1.0, (1024, 1024)))
    cube = np.asfortranarray(rng.uniform(-1.0, 1.0, (128, 128, 64)))
    cases = []
    for name, data, axis in (("1024x1024 dim 1", square, 0), ("1024x1024 dim 2", square, 1),
                             ("128x128x64 dim 3", cube, 2)):
        coeffs = pywt.swtn(data, "db2", level=3, axes=(axis,))
        wx = vantel.transform(data, 1, axes=axis)
        cases.append((name + " forward", lambda d=data, a=axis: pywt.swt(d, "db2", level=3, axis=a),
                      lambda d=data, a=axis: vantel.transform(d, 1, axes=a)))
        cases.append((name + " backward", lambda c=coeffs, a=axis: pywt.iswtn(c, "db2", axes=(a,)),
                      lambda w=wx, a=axis: vantel.transform(w, -1, axes=a)))
    coeffs2 = pywt.swt2(square, "db2", level=3)
    wx2 = vantel.transform(square, 1, axes=(0, 1))
    cases.append(("1024x1024 dims [1 2] forward", lambda: pywt.swt2(square, "db2", level=3),
                  lambda: vantel.transform(square, 1, axes=(0, 1))))
    cases.append(("1024x1024 dims [1 2] backward", lambda: pywt.iswt2(coeffs2, "db2"),
                  lambda: vantel.transform(wx2, -1, axes=(0, 1))))
    return cases


def main():
    rows = []
    for name, peer, ours in transform_cases():
        rows.append((name + " (ms)", best_ms(peer), best_ms(ours)))
    vector = np.random.default_rng(1).uniform(0.0, 1.0, 256)
    rows.append(("1x256 per call (us)", ladder.per_call_us(lambda: pywt.swt(vector, "db2", level=3)),
                 ladder.per_call_us(lambda: vantel.transform(vector, 1))))
    image = np.asfortranarray(np.random.default_rng(1).uniform(-1.0, 1.0, (512, 512)))
    thresholds = np.full((512 * 6, 1024), 0.25, order="F")
    rows.append(("thresholding 512x512 [1 2], 24 it. (ms)", best_ms(lambda: peers_fista.dual_fista(image), 3),
                 best_ms(lambda: vantel.thresholding(image, thresholds, axes=(0, 1), max_iterations=24), 3)))
    print("%-42s %12s %12s %10s" % ("case", "PyWavelets", "vantel", "ratio"))
    for name, peer, ours in rows:
        print("%-42s %12.3f %12.3f %10.2f" % (name, peer, ours, peer / ours))
    cores = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count()
    print("\nOne Python process; %d cores this process may use; vantel threads: %s. The thresholding peer is the"
          % (cores, os.environ.get("VANTEL_NUM_THREADS") or "the default count"))
    print("numpy + PyWavelets dual FISTA of peers_fista.py. ratio: PyWavelets time over vantel's (above 1: vantel"
          " faster).")


if __name__ == "__main__":
    main()
