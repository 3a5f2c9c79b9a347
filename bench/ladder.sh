#!/usr/bin/env bash
# The per-call ladder: module calls of every size people make, from a
# 256-sample vector to a 2048 x 2048 image, each timed per call at the
# default thread count and at threads = 1, with PyWavelets' swt/swt2 beside
# the transform rungs and the Python package (when make python has installed
# it into the build's virtual environment) beside every rung it has, in one
# run. Usage: bench/ladder.sh [build] (the build folder holding toolbox-oct,
# default build); LOOPS loops per rung (default 5), each at least MIN_SECONDS
# long (default 0.2), in ROUNDS rounds (default 3). The oct-file modules are
# timed, as the Octave package installs them. The 8 x 32 rung is almost all
# setup: its difference between the two counts is printed as the setup a
# call pays at the default count.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-build}"
toolbox="$(cd "$build/toolbox-oct" && pwd)"
loops="${LOOPS:-5}"
min_seconds="${MIN_SECONDS:-0.2}"
python=/usr/bin/python3
[ -x "$python" ] || python=python3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# ROUNDS rounds (default 3) of the three, each rung's best kept: a machine
# shared with others has slow spells of minutes. Each round starts with the
# next of the three, so that no column always runs at the same point of a
# round and a spell weighs on the columns alike.
: > "$work/pywt.txt"
: > "$work/package.txt"
: > "$work/vantel.txt"
run_pywt() {
  env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE "$python" "$here/ladder.py" "$loops" "$min_seconds" >> "$work/pywt.txt"
}
run_package() {
  if [ -x "$build/python-venv/bin/python" ]; then
    env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE "$build/python-venv/bin/python" "$here/ladder_python.py" "$loops" \
      "$min_seconds" >> "$work/package.txt"
  fi
}
run_octave() {
  octave-cli --no-gui --no-history -q --eval "addpath('$here'); ladder('$toolbox', $loops, $min_seconds)" 2>/dev/null \
    >> "$work/vantel.txt"
}
columns=(run_pywt run_octave run_package)
for round in $(seq 0 $((${ROUNDS:-3} - 1))); do
  for k in 0 1 2; do
    "${columns[$(((round + k) % 3))]}"
  done
done
"$python" - "$work/pywt.txt" "$work/vantel.txt" "$(nproc)" "$work/package.txt" <<'PY'
import sys
def best(path):
    times = {}
    for line in open(path):
        if "\t" in line:
            n, t = line.rstrip("\n").split("\t")
            times[n] = min(times.get(n, float("inf")), float(t))
    return times
peer = best(sys.argv[1])
package = best(sys.argv[4])
# Octave rows: name, default, one; each count's best over the rounds, in rung order.
rows, seen = [], {}
for line in open(sys.argv[2]):
    if "\t" not in line:
        continue
    n, d, o = line.rstrip("\n").split("\t")
    if n not in seen:
        seen[n] = len(rows)
        rows.append([n, d, o])
    else:
        r = rows[seen[n]]
        r[1] = str(min(float(r[1]), float(d)))
        r[2] = str(min(float(r[2]), float(o)))
fmt = lambda v: "-" if v is None else "%.1f" % v
over = lambda a, b: "-" if a is None or b is None or b <= 0 else "%.2f" % (a / b)
print("%-34s %12s %12s %14s %12s %14s %12s %14s" % ("rung (per call, us)", "default", "threads=1", "default/one",
      "PyWavelets", "pywt/default", "Python pkg", "pywt/pkg"))
for name, default, one in rows:
    default, one = float(default), float(one)
    p = peer.get(name)
    q = package.get(name)
    print("%-34s %12s %12s %14s %12s %14s %12s %14s" % (name, fmt(default), fmt(one), over(default, one), fmt(p),
          over(p, default), fmt(q), over(p, q)))
setup = [(float(d), float(o)) for n, d, o in rows if n == "vantel 8x32 [1 2]"]
if setup:
    print("\nSetup of a call at the default count (vantel 8x32 [1 2], default - threads=1): %.1f us" %
          (setup[0][0] - setup[0][1]))
print("\nCores this process may run on: %s. default/one at or below 1: the default count is no slower than" % sys.argv[3])
print("one thread; pywt/default above 1: the module is faster than PyWavelets per call. Python pkg: the Python")
print("package at the default count, the same calls from Python; pywt/pkg above 1: it is faster than PyWavelets.")
PY
