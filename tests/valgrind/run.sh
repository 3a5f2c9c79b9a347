#!/usr/bin/env bash
# The bad-input table of the Octave suite under valgrind's memcheck, the
# modules built with debug information into BUILD/toolbox. Fails when a test
# fails, on any memory error or any definitely or indirectly lost block with
# a frame of one of the three modules on its stack, on any memory error of
# Octave's own that octave.supp does not name, and when valgrind does not see
# the two faults planted in the canary module (then the check sees nothing).
#   tests/valgrind/run.sh BUILD
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

mkdir -p "$build/canary"
CXXFLAGS="-g -O1" mkoctfile --mex -o "$build/canary/leak_canary.mex" "$here/leak_canary.cpp"

xml="$build/valgrind.xml"
status=0
valgrind --tool=memcheck --keep-debuginfo=yes --leak-check=full --show-leak-kinds=definite,indirect \
  --num-callers=50 --suppressions="$here/octave.supp" --xml=yes --xml-file="$xml" \
  octave-cli --norc --no-history --quiet --eval \
  "addpath('$build/canary'); leak_canary(); addpath('$root/tests/octave'); run_tests('$build/toolbox', 'test_bad_input');" \
  || status=$?

report=$(awk -f "$here/attribute.awk" "$xml")
printf '%s\n' "$report" | grep -v '^COUNTS ' || true
read -r _ moduleErrors moduleLeaks canaryErrors canaryLeaks octaveErrors <<<"$(printf '%s\n' "$report" | grep '^COUNTS ')"

failed=0
if [ "$status" -ne 0 ]; then echo "valgrind: the Octave tests failed (status $status)"; failed=1; fi
if [ "$moduleErrors" -ne 0 ] || [ "$moduleLeaks" -ne 0 ]; then
  echo "valgrind: $moduleErrors memory errors and $moduleLeaks lost blocks in the modules"; failed=1
fi
if [ "$octaveErrors" -ne 0 ]; then
  echo "valgrind: $octaveErrors memory errors in Octave itself (see $xml)"; failed=1
fi
if [ "$canaryErrors" -lt 1 ] || [ "$canaryLeaks" -lt 1 ]; then
  echo "valgrind: the canary's planted read and leak went unseen ($canaryErrors, $canaryLeaks): the check is blind"
  failed=1
fi
if [ "$failed" -eq 0 ]; then
  echo "valgrind: no memory error and no lost block in the modules (the canary's planted faults were seen)"
fi
exit "$failed"
