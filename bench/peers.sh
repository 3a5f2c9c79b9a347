#!/usr/bin/env bash
# The benchmark's transform cases in PyWavelets and through the vantel module
# in Octave, in one run, with the time ratios. Usage: bench/peers.sh [build]
# (the build folder holding toolbox/, default build). The numpy side runs
# without the OPENBLAS_CORETYPE / OPENBLAS_L2_SIZE settings some machines
# carry.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-build}"
toolbox="$(cd "$build/toolbox" && pwd)"
repeats="${REPEATS:-5}"
python=/usr/bin/python3
[ -x "$python" ] || python=python3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE "$python" "$here/peers.py" "$repeats" | tee "$work/pywt.txt"
octave-cli --no-gui -q --eval "addpath('$here'); peers('$toolbox', $repeats)" 2>/dev/null | tee "$work/octave.txt"

"$python" - "$work/pywt.txt" "$work/octave.txt" <<'PY'
import sys
def read(path):
    out = {}
    for line in open(path):
        if "\t" in line:
            name, ms = line.rstrip("\n").split("\t")
            out[name] = float(ms)
    return out
pywt, octave = read(sys.argv[1]), read(sys.argv[2])
print()
print("%-32s %10s %10s %10s %12s %14s" % ("case (times in ms)", "PyWavelets", "module", "host part",
                                         "pywt/module", "pywt/(mod-host)"))
for name in [n for n in octave if not n.endswith(" host")]:
    module, host, peer = octave[name], octave.get(name + " host"), pywt.get(name)
    ratio = "%12.2f" % (peer / module) if peer else "%12s" % "-"
    net = module - host if host is not None else None
    ratio_net = "%14.2f" % (peer / net) if peer and net and net > 0 else "%14s" % "-"
    print("%-32s %10s %10.3f %10s %s %s" % (name, "%.3f" % peer if peer else "-", module,
                                         "%.3f" % host if host is not None else "-", ratio, ratio_net))
print("\npywt/module above 1 means the module is faster. 'host part': the same module call with L = 0 on an")
print("input of the output's size (no transform): Octave creating the output and copying it on return.")
PY
