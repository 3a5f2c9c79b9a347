#!/usr/bin/env bash
# Writes python/vantel/_filter_table.py, the filters of vantelFilter as the
# Python package's vantel.filter hands them out: every coefficient as the hex
# digits of its double, so that both give the same bits (the Python tests
# compare them with vantelFilter in Octave). Run again when vantelFilter
# changes. The coiflets go through Octave's SVD and FFT, whose last bits
# follow the thread counts of the libraries beneath: both are fixed at one.
set -euo pipefail
export OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1
cd "$(dirname "$0")/.."
OCTAVE=${OCTAVE:-octave-cli --norc --no-history}
out=python/vantel/_filter_table.py
{
  echo '"""The filters of vantelFilter by name, each coefficient the hex digits of its'
  echo 'double (written by scripts/write-python-filters.sh from vantelFilter)."""'
  echo
  echo 'HEX = {'
  $OCTAVE --quiet --eval "addpath('toolbox'); names = vantelFilter(); for i = 1:numel(names), h = vantelFilter(names{i}); printf('    \"%s\": \"%s\",\n', names{i}, strjoin(cellstr(num2hex(h(:)))', ' ')); end"
  echo '}'
} > "$out.tmp"
mv "$out.tmp" "$out"
