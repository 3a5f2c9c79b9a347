#!/usr/bin/env bash
# Installs, on a Debian machine, the packages that building and testing need,
# and only those that are missing; safe to run any number of times.
#   scripts/install-deps.sh            build, tests, the Octave modules and the demo's photograph
#   scripts/install-deps.sh bench      also what the benchmarks against peers need
#   scripts/install-deps.sh multilib   also the 32-bit x86 compiler (solver tests with the 32-bit constants)
#   scripts/install-deps.sh cross      also the Windows cross compilers, Wine and clang
#   scripts/install-deps.sh clang      also clang (the compiler of the macOS build)
set -euo pipefail

# python3-skimage ships the sample photographs (its data folder) that the
# denoising demo reads. The Python package is built by setuptools with
# pybind11 in a virtual environment that sees the system's numpy, and tested
# with pytest, its cluster path on dask.distributed.
packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev octave liboctave-dev python3-skimage
          python3 python3-dev python3-numpy python3-setuptools python3-wheel python3-venv pybind11-dev python3-pybind11
          python3-pytest python3-dask python3-distributed)
for extra in "$@"; do
  case "$extra" in
    bench) packages+=(libbenchmark-dev python3 python3-numpy python3-pywt python3-scipy python3-skimage) ;;
    valgrind) packages+=(valgrind) ;;
    multilib) packages+=(g++-multilib) ;;
    cross) packages+=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine64 wine32:i386 clang) ;;
    clang) packages+=(clang) ;;
    *) echo "install-deps: unknown group '$extra'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "install-deps: please install as root: apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# The 32-bit Wine comes from the i386 half of the archive.
for p in "${missing[@]}"; do
  if [ "$p" = wine32:i386 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo[@]}" dpkg --add-architecture i386
  fi
done
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
