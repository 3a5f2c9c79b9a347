#!/usr/bin/env bash
# Builds the C++ test suite for Windows x86-64 and Windows x86 with the
# MinGW-w64 cross compilers and runs it under Wine; each target ends with its
# own "TARGET: N passed, N failed" line. Exits non-zero when a target fails to
# build, fails a test or runs none.
#   scripts/cross-test.sh                 both targets
#   scripts/cross-test.sh x86-64          one of them (x86-64 or x86)
# Environment: CROSS_BUILD (build folder, default build-windows), JOBS.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build=${CROSS_BUILD:-build-windows}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(x86-64 x86)

source "$root/scripts/wine-env.sh"
mkdir -p "$build"
wine_env_init "$root/$build/wineprefix"

status=0
for target in "${targets[@]}"; do
  case "$target" in
    x86-64) toolchain=mingw-w64-x86_64; launcher=$WINE64 ;;
    x86) toolchain=mingw-w64-i686; launcher=$WINE32 ;;
    *) echo "cross-test: unknown target '$target' (x86-64 or x86)" >&2; exit 2 ;;
  esac
  dir="$build/$target"
  echo "== windows-$target: configure and build in $dir"
  if ! cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$toolchain.cmake" \
         -DVANTEL_WERROR=ON -DVANTEL_GTEST_SOURCE=/usr/src/googletest \
         -DVANTEL_MKOCTFILE=VANTEL_MKOCTFILE-NOTFOUND >"$dir.configure.log" 2>&1; then
    cat "$dir.configure.log"
    echo "windows-$target: 0 passed, 1 failed"
    status=1
    continue
  fi
  if ! cmake --build "$dir" -j "$jobs" --target vantel_tests; then
    echo "windows-$target: 0 passed, 1 failed"
    status=1
    continue
  fi
  echo "== windows-$target: running the suite under Wine"
  log="$dir/tests/wine-run.log"
  set +e
  (cd "$dir/tests" && timeout 900 "$launcher" vantel_tests.exe --gtest_color=no) 2>&1 | tr -d '\r' | tee "$log"
  rc=${PIPESTATUS[0]}
  set -e
  passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log" | tail -1)
  failed=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below:.*/\1/p' "$log" | tail -1)
  skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?, listed below:.*/\1/p' "$log" | tail -1)
  passed=${passed:-0}
  failed=${failed:-0}
  # A crash or a hang leaves no summary: count it as a failure.
  if [ "$rc" -ne 0 ] && [ "$failed" -eq 0 ]; then failed=1; fi
  if [ "$passed" -eq 0 ] || [ "$failed" -ne 0 ]; then status=1; fi
  if [ -n "$skipped" ]; then
    echo "windows-$target: $passed passed, $failed failed, $skipped skipped"
  else
    echo "windows-$target: $passed passed, $failed failed"
  fi
done

wine_env_finish
exit $status
