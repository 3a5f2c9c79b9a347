#!/usr/bin/env bash
# Builds the Octave package <out>/vantel-<version>.tar.gz (default out: build):
# DESCRIPTION, INDEX, COPYING, the help and helper files in inst/, and in
# src/ the C++ sources with the build definition and the Makefile that builds
# the three modules (as oct-files).
#   scripts/make-package.sh [out-folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/build-definition.sh"
mapfile -t folders < <(definition VANTEL_LIBRARY_FOLDERS)
out=${1:-$root/build}
version=$(sed -n 's/^Version: *//p' "$root/package/DESCRIPTION")
name=vantel-$version

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top=$stage/$name
mkdir -p "$top/inst" "$top/src"
cp "$root/package/DESCRIPTION" "$root/package/INDEX" "$root/COPYING" "$top/"
# Only the .m files: modules built in place by build_vantel stay out.
(cd "$root/toolbox" && find . -name '*.m' -exec cp --parents {} "$top/inst/" \;)
cp "$root/package/src/Makefile" "$root/build.mk" "$top/src/"
for part in "${folders[@]}" mex; do
  mkdir -p "$top/src/$part"
  cp "$root/$part/"*.cpp "$root/$part/"*.h "$top/src/$part/"
done
# The oct-file host layer, entries and export list, and each module's help
# text as the C string the oct-file carries.
mkdir -p "$top/src/mex/oct" "$top/src/oct-help"
cp "$root/mex/oct/"*.cc "$root/mex/oct/"*.cpp "$root/mex/oct/"*.h "$root/$(definition VANTEL_OCT_EXPORTS)" \
   "$top/src/mex/oct/"
for module in $(definition VANTEL_MODULES); do
  cmake -DIN="$root/toolbox/$module.m" -DOUT="$top/src/oct-help/${module}_help.h" -P "$root/mex/oct/help_text.cmake"
done

mkdir -p "$out"
tar -C "$stage" --sort=name --owner=0 --group=0 --numeric-owner -czf "$out/$name.tar.gz" "$name"
echo "$out/$name.tar.gz"
