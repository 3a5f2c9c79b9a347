#!/usr/bin/env bash
# The benchmark's transform cases in PyWavelets and through the vantel module
# in Octave, built both as a MEX module (toolbox/) and as an oct-file
# (toolbox-oct/), and as the oct-file that `pkg install` builds from the
# Octave package (made by scripts/make-package.sh from the sources as they
# are, installed into a temporary prefix), in one run, with the time ratios.
# Usage: bench/peers.sh [build] (the build folder holding them, default
# build); REPEATS calls per case (default 5), ROUNDS turns of the two
# oct-file builds (default 2). The numpy side runs without the
# OPENBLAS_CORETYPE / OPENBLAS_L2_SIZE settings some machines carry. Where
# Linux offers transparent huge pages, every case runs a second time with
# glibc's malloc asking for them (GLIBC_TUNABLES=glibc.malloc.hugetlb=1, for
# Python and Octave alike): the first touch of a large fresh array then costs
# far less.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-build}"
toolbox="$(cd "$build/toolbox" && pwd)"
toolbox_oct="$(cd "$build/toolbox-oct" && pwd)"
repeats="${REPEATS:-5}"
rounds="${ROUNDS:-2}"
python=/usr/bin/python3
[ -x "$python" ] || python=python3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The package's modules, installed as a user would, only for this run.
tarball="$(bash "$here/../scripts/make-package.sh" "$work")"
mkdir "$work/pkg"
installed="$(octave-cli --no-gui --no-history -q --eval "
  pkg('prefix', '$work/pkg/share', '$work/pkg/arch'); pkg('local_list', '$work/pkg/local_list');
  pkg('global_list', '$work/pkg/global_list'); pkg('install', '-local', '$tarball'); pkg('load', 'vantel');
  printf('%s\n', fileparts(which('vantel')));" | tail -n 1)"
[ -f "$installed/vantel.oct" ] || { echo "the package's vantel.oct was not installed" >&2; exit 1; }

# One measurement of all four, with the given environment settings, and its tables.
measure() {
  env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE "$@" "$python" "$here/peers.py" "$repeats" | tee "$work/pywt.txt"
  # One Octave process per build: all define the same function names.
  env "$@" octave-cli --no-gui --no-history -q --eval "addpath('$here'); peers('$toolbox', $repeats)" 2>/dev/null \
    | tee "$work/mex.txt"
  # The two oct-file builds in turns (oct, pkg, pkg, oct, ...), each case's
  # best time kept, so that a machine busy for a while weighs on both alike.
  : >"$work/oct.txt"
  : >"$work/pkg.txt"
  local round
  for round in $(seq "$rounds"); do
    local order=("$toolbox_oct oct" "$installed pkg")
    [ $((round % 2)) -eq 1 ] || order=("$installed pkg" "$toolbox_oct oct")
    local entry
    for entry in "${order[@]}"; do
      env "$@" octave-cli --no-gui --no-history -q --eval "addpath('$here'); peers('${entry% *}', $repeats)" \
        2>/dev/null | tee -a "$work/${entry##* }.txt"
    done
  done
  "$python" - "$work/pywt.txt" "$work/mex.txt" "$work/oct.txt" "$work/pkg.txt" <<'PY'
import sys
def read(path):
    out = {}
    for line in open(path):
        if "\t" in line:
            name, ms = line.rstrip("\n").split("\t")
            out[name] = min(float(ms), out.get(name, float("inf")))
    return out
pywt, mex, oct_, pkg = read(sys.argv[1]), read(sys.argv[2]), read(sys.argv[3]), read(sys.argv[4])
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
print()
print("%-32s %9s %9s %9s %9s %9s" % ("case (times in ms)", "oct", "pkg", "oct host", "pkg host", "oct/pkg"))
for name in [n for n in oct_ if not n.endswith(" host")]:
    o, p = oct_[name], pkg.get(name)
    print("%-32s %9s %9s %9s %9s %9s" % (name, ms(o), ms(p), ms(oct_.get(name + " host")),
          ms(pkg.get(name + " host")), ratio(o, p)))
print("\nRatios above 1 mean the module is faster. mex: the MEX module (build/toolbox); oct: the oct-file")
print("module (build/toolbox-oct); pkg: the oct-file module that pkg install built from the package (oct/pkg")
print("near 1: the same code). 'host': the same module call with L = 0 on an input of the output's size")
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

# The Python package beside PyWavelets in one Python process (the package
# installed by make python into the build's virtual environment).
echo
echo "== the Python package"
if [ -x "$build/python-venv/bin/python" ]; then
  env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE "$build/python-venv/bin/python" "$here/peers_python.py" "$repeats"
else
  echo "(not installed: make python)"
fi

# Per call, every size: the ladder (bench/ladder.sh), at the default count and at threads = 1, beside PyWavelets.
echo
echo "== per call"
"$here/ladder.sh" "$build"
