#!/usr/bin/env bash
# The benchmark's transform cases in PyWavelets and through the vantel module
# in Octave, built both as a MEX module (toolbox/) and as an oct-file
# (toolbox-oct/), in one run, with the time ratios. Usage:
# bench/peers.sh [build] (the build folder holding both, default build). The
# numpy side runs without the OPENBLAS_CORETYPE / OPENBLAS_L2_SIZE settings
# some machines carry. Where Linux offers transparent huge pages, every case
# runs a second time with glibc's malloc asking for them
# (GLIBC_TUNABLES=glibc.malloc.hugetlb=1, for Python and Octave alike): the
# first touch of a large fresh array then costs far less.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-build}"
toolbox="$(cd "$build/toolbox" && pwd)"
toolbox_oct="$(cd "$build/toolbox-oct" && pwd)"
repeats="${REPEATS:-5}"
python=/usr/bin/python3
[ -x "$python" ] || python=python3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One measurement of all three, with the given environment settings, and its table.
measure() {
  env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE "$@" "$python" "$here/peers.py" "$repeats" | tee "$work/pywt.txt"
  # One Octave process per build: both define the same function names.
  env "$@" octave-cli --no-gui --no-history -q --eval "addpath('$here'); peers('$toolbox', $repeats)" 2>/dev/null \
    | tee "$work/mex.txt"
  env "$@" octave-cli --no-gui --no-history -q --eval "addpath('$here'); peers('$toolbox_oct', $repeats)" 2>/dev/null \
    | tee "$work/oct.txt"
  "$python" - "$work/pywt.txt" "$work/mex.txt" "$work/oct.txt" <<'PY'
import sys
def read(path):
    out = {}
    for line in open(path):
        if "\t" in line:
            name, ms = line.rstrip("\n").split("\t")
            out[name] = float(ms)
    return out
pywt, mex, oct_ = read(sys.argv[1]), read(sys.argv[2]), read(sys.argv[3])
def ms(value):
    return "%.3f" % value if value is not None else "-"
def ratio(peer, value):
    return "%.2f" % (peer / value) if peer and value and value > 0 else "-"
print()
print("%-32s %10s %9s %9s %9s %9s %9s %9s %15s" % ("case (times in ms)", "PyWavelets", "mex", "mex host",
      "oct", "oct host", "pywt/mex", "pywt/oct", "pywt/(mex-host)"))
for name in [n for n in mex if not n.endswith(" host")]:
    peer, m, mh = pywt.get(name), mex[name], mex.get(name + " host")
    o, oh = oct_.get(name), oct_.get(name + " host")
    net = m - mh if mh is not None else None
    print("%-32s %10s %9s %9s %9s %9s %9s %9s %15s" % (name, ms(peer), ms(m), ms(mh), ms(o), ms(oh),
          ratio(peer, m), ratio(peer, o), ratio(peer, net)))
print("\nRatios above 1 mean the module is faster. mex: the MEX module (build/toolbox); oct: the oct-file")
print("module (build/toolbox-oct). 'host': the same module call with L = 0 on an input of the output's size")
print("(no transform): the host creating the output and handing it back (Octave copies a MEX output on")
print("return; the oct-file hands it back without a copy).")
PY
}

echo "== default memory"
measure
thp=/sys/kernel/mm/transparent_hugepage/enabled
if [ -r "$thp" ] && ! grep -q '\[never\]' "$thp"; then
  echo
  echo "== GLIBC_TUNABLES=glibc.malloc.hugetlb=1 (transparent huge pages: $(cat "$thp"))"
  measure GLIBC_TUNABLES=glibc.malloc.hugetlb=1
fi

# Thread counts: the oct-file modules (those the Octave package installs) at the default count and at threads = 1, in
# one run beside PyWavelets, and vantelThresholding beside the dual FISTA a
# Python user writes with numpy and PyWavelets (same image size, filter
# length, levels, iterations and thresholds).
echo
echo "== threads (default: VANTEL_NUM_THREADS, or the $(nproc) cores this process may use)"
env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE "$python" "$here/peers.py" "$repeats" > "$work/pywt-threads.txt"
env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE "$python" "$here/peers_fista.py" 3 >> "$work/pywt-threads.txt"
octave-cli --no-gui --no-history -q --eval "addpath('$here'); peers_threads('$toolbox_oct', $repeats, 0)" 2>/dev/null \
  > "$work/default.txt"
octave-cli --no-gui --no-history -q --eval "addpath('$here'); peers_threads('$toolbox_oct', $repeats, 1)" 2>/dev/null \
  > "$work/one.txt"
"$python" - "$work/pywt-threads.txt" "$work/default.txt" "$work/one.txt" <<'PY'
import sys
# name<TAB>milliseconds per line, of the Python peers, the default count, one thread
peer, default, one = ({n: float(t) for n, t in (l.rstrip("\n").split("\t") for l in open(p) if "\t" in l)}
                      for p in sys.argv[1:4])
fmt = lambda v: "-" if v is None else "%.3f" % v
over = lambda a, b: "%.2f" % (a / b) if a and b else "-"
print("%-36s %12s %12s %12s %10s %12s" % ("case (times in ms)", "Python peer", "default", "threads=1",
      "speedup", "peer/default"))
for name in default:
    print("%-36s %12s %12s %12s %10s %12s" % (name, fmt(peer.get(name)), fmt(default[name]), fmt(one.get(name)),
          over(one.get(name), default[name]), over(peer.get(name), default[name])))
print("\nThe oct-file modules of build/toolbox-oct. Python peer: PyWavelets for the transforms, the numpy + PyWavelets dual FISTA for the thresholding.")
print("speedup: threads=1 over the default count; peer/default above 1 means the module is faster.")
PY
