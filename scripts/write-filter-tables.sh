#!/usr/bin/env bash
# Writes the filter tables that vantelFilter (toolbox/private/filterTable.m)
# and the Python package's vantel.filter (python/vantel/_filter_table.py)
# hand out: every coefficient of every named filter as the hex digits of its
# double, computed by toolbox/private/filterByConditions.m. Those
# computations go through Octave's roots, SVD and FFT, whose last bits follow
# the BLAS and LAPACK beneath Octave and their thread counts: run this with
# the reference BLAS, at one thread, and only when the computations change.
set -euo pipefail
export OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1
cd "$(dirname "$0")/.."
OCTAVE=${OCTAVE:-octave-cli --norc --no-history}
list="$(mktemp)"
trap 'rm -f "$list"' EXIT
# name<TAB>hex ... per line, from the computations themselves.
(cd toolbox/private && $OCTAVE --quiet --eval "addpath('..'); names = vantelFilter(); \
  for i = 1:numel(names), h = filterByConditions(names{i}); \
  printf('%s\t%s\n', names{i}, strjoin(cellstr(num2hex(h(:)))', ' ')); end") > "$list"
{
  echo 'function hex = filterTable(name)'
  echo '% FILTERTABLE  The coefficients of the named filter (a canonical name of'
  echo '% vantelFilter) as the hex digits of their doubles, separated by spaces;'
  echo '% written by scripts/write-filter-tables.sh from filterByConditions.'
  echo 'persistent table'
  echo 'if isempty(table)'
  echo '  table = struct();'
  awk -F'\t' '{printf "  table.%s = '"'"'%s'"'"';\n", $1, $2}' "$list"
  echo 'end'
  echo 'hex = table.(name);'
  echo 'end'
} > toolbox/private/filterTable.m
{
  echo '"""The filters of vantelFilter by name, each coefficient the hex digits of its'
  echo 'double (written by scripts/write-filter-tables.sh)."""'
  echo
  echo 'HEX = {'
  awk -F'\t' '{printf "    \"%s\": \"%s\",\n", $1, $2}' "$list"
  echo '}'
} > python/vantel/_filter_table.py
