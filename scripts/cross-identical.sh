#!/usr/bin/env bash
# Checks that the Linux, Windows x86-64 and Windows x86 builds compute
# bit-identical results: each build of tests/cross writes its table of
# transforms, thresholdings and inversions as hex, and the tables are
# compared. The Windows x86 build uses the inversion solver's 32-bit
# constants, so its reference is a Linux build forced to those constants. A
# clang build stands in for the macOS x86-64 build, which cannot run here.
# Ends with a "bit-identical: N passed, N failed" line.
# Environment: CROSS_BUILD (build folder, default build-windows), JOBS.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build=${CROSS_BUILD:-build-windows}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

source "$root/scripts/wine-env.sh"
mkdir -p "$build"
wine_env_init "$root/$build/wineprefix"

# build_table NAME CMAKE-ARGS...: configures and builds the table program.
build_table() {
  local name=$1
  shift
  local dir="$build/table-$name"
  echo "== results table, $name: build in $dir"
  cmake -S tests/cross -B "$dir" -DVANTEL_MKOCTFILE=VANTEL_MKOCTFILE-NOTFOUND "$@" >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$jobs" --target vantel_results_table >"$dir.build.log" 2>&1 ||
    { cat "$dir.build.log"; return 1; }
}

# run_table NAME [LAUNCHER] PROGRAM: writes $build/table-NAME/results.txt.
run_table() {
  local dir="$build/table-$1"
  shift
  rm -f "$dir/results.txt"
  (cd "$dir" && timeout 300 "$@" results.txt)
  echo "   $(wc -l <"$dir/results.txt") lines"
}

toolchains=$root/cmake/toolchains
build_table linux
build_table linux-32 -DVANTEL_SOLVER_CONSTANTS=32
build_table linux-clang -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
build_table windows-x86-64 -DCMAKE_TOOLCHAIN_FILE="$toolchains/mingw-w64-x86_64.cmake"
build_table windows-x86 -DCMAKE_TOOLCHAIN_FILE="$toolchains/mingw-w64-i686.cmake"
run_table linux ./vantel_results_table
run_table linux-32 ./vantel_results_table
run_table linux-clang ./vantel_results_table
run_table windows-x86-64 "$WINE64" vantel_results_table.exe
run_table windows-x86 "$WINE32" vantel_results_table.exe
wine_env_finish

passed=0
failed=0
# same A B: the two tables must be equal byte for byte.
same() {
  local a="$build/table-$1/results.txt" b="$build/table-$2/results.txt"
  if cmp -s "$a" "$b"; then
    echo "identical: $1 and $2"
    passed=$((passed + 1))
  else
    echo "DIFFERENT: $1 and $2 (first differences below)"
    diff "$a" "$b" | head -20 || true
    failed=$((failed + 1))
  fi
}
same linux windows-x86-64
same linux linux-clang
same linux-32 windows-x86

# The two constant sets must change the inversion lines, and only those:
# otherwise the table would not tell the two solver builds apart.
changed=$(diff "$build/table-linux/results.txt" "$build/table-linux-32/results.txt" | grep '^[<>]' || true)
if [ -n "$changed" ] && ! grep -qv '^[<>] inversion-' <<<"$changed"; then
  echo "the solver constants change the inversion results only"
  passed=$((passed + 1))
else
  echo "UNEXPECTED: the solver constants change no inversion result, or other results too"
  failed=$((failed + 1))
fi

echo "bit-identical: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
