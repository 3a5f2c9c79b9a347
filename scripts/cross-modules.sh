#!/usr/bin/env bash
# Builds the three modules for Windows x86-64 and Windows x86 as far as this
# machine allows: every module source compiles against Octave's mex.h with
# the target's compiler, and each module links as a DLL against a stand-in
# import library made from the host functions it calls (the real host
# libraries exist only on Windows). Each DLL must export mexFunction alone
# and need no runtime DLL beyond the system's. Nothing is run: loading needs
# the real host. Ends with one "TARGET-modules: N passed, N failed" line per
# target.
# Environment: CROSS_BUILD (build folder, default build-windows), JOBS.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
. scripts/build-definition.sh

build=${CROSS_BUILD:-build-windows}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
octave_include=$(mkoctfile -p OCTINCLUDEDIR 2>/dev/null || echo /usr/include/octave-7.3.0/octave)

# Sources and flags of the build definition: the modules' entry points, the
# other sources of mex/ (the MEX host layer among them) and the library.
modules=()
shared=()
for source in mex/*.cpp; do
  if definition VANTEL_MODULES | grep -qx "$(basename "$source" .cpp)"; then
    modules+=("$source")
  else
    shared+=("$source")
  fi
done
library=()
for folder in $(definition VANTEL_LIBRARY_FOLDERS); do library+=("$folder"/*.cpp); done
mapfile -t definition_flags < <(definition VANTEL_OPTIMIZE; definition VANTEL_DEFINES; definition VANTEL_CXXFLAGS;
                                definition VANTEL_MODULE_CXXFLAGS; definition VANTEL_WARNING_FLAGS)
mapfile -t x86_flags < <(definition VANTEL_X86_32_CXXFLAGS)

status=0
for target in x86-64 x86; do
  case "$target" in
    x86-64) prefix=x86_64-w64-mingw32; suffix=mexw64; arch_flags=() ;;
    x86) prefix=i686-w64-mingw32; suffix=mexw32; arch_flags=("${x86_flags[@]}") ;;
  esac
  cxx=$prefix-g++-posix
  dir="$build/modules-$target"
  rm -rf "$dir"
  mkdir -p "$dir/obj"
  passed=0
  failed=0
  echo "== windows-$target modules in $dir"

  # Compile every source once, in parallel; a failure is counted per source.
  flags=("${definition_flags[@]}" -Werror "${arch_flags[@]}" -I. -Imex -I"$octave_include")
  for source in "${modules[@]}" "${shared[@]}" "${library[@]}"; do
    echo "$source"
  done | xargs -P "$jobs" -I{} sh -c 'o="$0/obj/$(echo "{}" | tr / _).o"; "$@" -c "{}" -o "$o" 2>"$o.log" || cat "$o.log"' \
    "$dir" "$cxx" "${flags[@]}"
  for source in "${modules[@]}" "${shared[@]}" "${library[@]}"; do
    if [ -f "$dir/obj/$(echo "$source" | tr / _).o" ]; then
      passed=$((passed + 1))
    else
      echo "does not compile: $source"
      failed=$((failed + 1))
    fi
  done

  if [ "$failed" -eq 0 ]; then
    common=()
    for source in "${shared[@]}" "${library[@]}"; do common+=("$dir/obj/$(echo "$source" | tr / _).o"); done
    # The stand-in import library: every host function that the objects call.
    {
      echo "LIBRARY vantel-host-stand-in.dll"
      echo "EXPORTS"
      "$prefix-nm" -u "$dir"/obj/*.o | sed -n 's/^ *U _\{0,1\}\(mx[A-Za-z0-9_]*\|mex[A-Za-z0-9_]*\)$/\1/p' | sort -u
    } >"$dir/host.def"
    "$prefix-dlltool" -d "$dir/host.def" -l "$dir/libhost.a"

    for source in "${modules[@]}"; do
      name=$(basename "$source" .cpp)
      out="$dir/$name.$suffix"
      if ! "$cxx" -shared -static -static-libgcc -static-libstdc++ -o "$out" \
             "$dir/obj/$(echo "$source" | tr / _).o" "${common[@]}" "$dir/libhost.a"; then
        echo "does not link: $name"
        failed=$((failed + 1))
        continue
      fi
      passed=$((passed + 1))
      exports=$("$prefix-objdump" -p "$out" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
                sed -n 's/^\s*\[ *[0-9]*\] *\([^ ]*\)$/\1/p' | tr '\n' ' ')
      if [ "$exports" = "mexFunction " ]; then
        passed=$((passed + 1))
      else
        echo "$name.$suffix exports more than mexFunction: $(wc -w <<<"$exports") names, e.g. $(cut -d' ' -f1-5 <<<"$exports")"
        failed=$((failed + 1))
      fi
      dlls=$("$prefix-objdump" -p "$out" | sed -n 's/^\s*DLL Name: //p' | sort | tr '\n' ' ')
      if [ "$dlls" = "KERNEL32.dll msvcrt.dll vantel-host-stand-in.dll " ]; then
        passed=$((passed + 1))
      else
        echo "$name.$suffix needs other DLLs: $dlls"
        failed=$((failed + 1))
      fi
    done
  fi
  echo "windows-$target-modules: $passed passed, $failed failed"
  [ "$failed" -eq 0 ] || status=1
done
exit $status
