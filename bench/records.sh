#!/usr/bin/env bash
# The cost of the second output (the records of the objective and of the
# change of the iterate) at the default thread count: each solver case with
# one output and with [y, info], in one Octave session, and their ratio.
# Usage: bench/records.sh [build] (the build folder holding toolbox-oct,
# default build); REPEATS calls per case and output count (default 5), the
# best kept.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-build}"
toolbox="$(cd "$build/toolbox-oct" && pwd)"
repeats="${REPEATS:-5}"
octave-cli --no-gui --no-history -q --eval "addpath('$here'); records('$toolbox', $repeats)" 2>/dev/null |
  awk -F '\t' -v cores="$(nproc)" '
    BEGIN { printf "%-34s %14s %14s %12s\n", "case (best, ms)", "y alone", "[y, info]", "info/alone" }
    NF == 3 { printf "%-34s %14.1f %14.1f %12.2f\n", $1, $2, $3, $3 / $2 }
    END { printf "\nCores this process may run on: %s; both at the default count.\n", cores }'
