#!/usr/bin/env bash
# Several Octave processes at once, each making a few vantelThresholding
# calls on a large image: once at the default thread count, once with
# VANTEL_NUM_THREADS=1, so that what threads cost or gain when processes
# share the machine shows in one run. Prints the wall time of each round
# (from the start of the first process to the end of the last), the summed
# time of the calls inside the processes, their ratios and the core count.
# Usage: bench/processes.sh [build] (the build folder holding toolbox-oct,
# default build); PROCESSES processes (default 15), each CALLS calls
# (default 3) on SIZE x SIZE (default 1024).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-build}"
toolbox="$(cd "$build/toolbox-oct" && pwd)"
processes="${PROCESSES:-15}"
calls="${CALLS:-3}"
size="${SIZE:-1024}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One round: every process started at once; prints the wall time and the
# summed in-process time of the calls, in seconds.
round() {
  local name="$1"
  shift
  local start end p
  start=$(date +%s.%N)
  for p in $(seq "$processes"); do
    env "$@" octave-cli --no-gui --no-history -q \
      --eval "addpath('$here'); processes('$toolbox', $size, $calls)" > "$work/$name.$p" 2>/dev/null &
  done
  wait
  end=$(date +%s.%N)
  cat "$work/$name".* | awk -v start="$start" -v end="$end" '{ sum += $1; n++ }
    END { if (n == 0) exit 1; printf "%.3f %.3f %d\n", end - start, sum, n }'
}

read -r defaultWall defaultSum defaultCount < <(round default -u VANTEL_NUM_THREADS)
read -r oneWall oneSum oneCount < <(round one VANTEL_NUM_THREADS=1)
awk -v dw="$defaultWall" -v ds="$defaultSum" -v dn="$defaultCount" -v ow="$oneWall" -v os="$oneSum" \
  -v on="$oneCount" -v p="$processes" -v c="$calls" -v s="$size" -v cores="$(nproc)" 'BEGIN {
  printf "%d processes at once, each %d calls of vantelThresholding on %d x %d along [1 2]\n", p, c, s, s
  printf "%-26s %14s %22s\n", "round", "wall (s)", "calls, summed (s)"
  printf "%-26s %14.3f %22.3f\n", "default count", dw, ds
  printf "%-26s %14.3f %22.3f\n", "VANTEL_NUM_THREADS=1", ow, os
  printf "%-26s %14.2f %22.2f\n", "default / one thread", dw / ow, ds / os
  if (dn != p || on != p) printf "only %d and %d of the processes reported\n", dn, on
  printf "\nCores this machine has for these processes: %s.\n", cores }'
