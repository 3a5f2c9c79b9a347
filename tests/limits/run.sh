#!/usr/bin/env bash
# Calls that run out of memory, in child Octave sessions whose address space
# is limited (limited_calls.m says how), once for the MEX modules of BUILD
# and once for its oct-file modules. Fails when either session reports a
# failed case.
set -euo pipefail
build="${1:-build}"
here="$(cd "$(dirname "$0")" && pwd)"
octave="${OCTAVE:-octave-cli --norc --no-history}"
status=0
# One thread: the limits are set against the buffers of one call, and every
# extra thread would take address space of its own (its stack, its malloc
# arena), which the modules give up quietly when they cannot have it. The
# same for the BLAS that Octave loads: an optimised one (OpenBLAS, BLIS, MKL)
# starts threads that map and unmap buffers of their own, so that the room
# a case gives is not the room its call gets, and under a tight limit the
# session may not start or may hang at exit.
export VANTEL_NUM_THREADS=1
export OPENBLAS_NUM_THREADS=1 GOTO_NUM_THREADS=1 OMP_NUM_THREADS=1 MKL_NUM_THREADS=1 BLIS_NUM_THREADS=1
export VECLIB_MAXIMUM_THREADS=1 OMP_THREAD_LIMIT=1
for host in mex oct; do
  toolbox="$(cd "$build" && pwd)/toolbox"
  [ "$host" = oct ] && toolbox="$toolbox-oct"
  $octave --quiet --eval "addpath('$here'); limited_calls('$toolbox', '$host')" || status=1
done
exit $status
