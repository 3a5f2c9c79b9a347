# The build definition of the vantel library and its three modules: which
# sources and which compiler flags. Every build reads this one file: CMake
# (cmake/build_definition.cmake), the Octave package's src/Makefile (which
# includes it; scripts/make-package.sh puts it in the package),
# build_vantel.m, setup.py (the Python package) and scripts/cross-modules.sh (through
# scripts/build-definition.sh). docs/building.md says who takes what.
#
# Only comments and lines "NAME := words" (no other make syntax, no
# references to other names): the readers other than make take each line as
# it stands.

# Folders whose every .cpp file is part of the library; a file added to one
# of them is built everywhere without a change here.
VANTEL_LIBRARY_FOLDERS := core wavelets fast_transform solvers

# The modules: each has its MEX entry point mex/NAME.cpp and its oct-file
# entry point mex/oct/NAME.cc. Every other .cpp file in mex/ but the MEX
# host layer is an entry source, shared by both kinds of module.
VANTEL_MODULES := vantel vantelThresholding vantelInversion
VANTEL_MEX_HOST := mex/host_mex.cpp
VANTEL_OCT_HOST := mex/oct/host_oct.cpp
# What each kind of module exports, for linkers that take a GNU version script.
VANTEL_MEX_EXPORTS := mex/exports.map
VANTEL_OCT_EXPORTS := mex/oct/exports.map

# GCC and clang. The optimisation level and defines of a release build
# (the filter and combination loops are written for the vectoriser, which
# -O2 applies only sparingly); the language and reproducible arithmetic:
# every sum formed in source order, no contraction into fused multiply-adds,
# no value-changing optimisation, in every build.
VANTEL_OPTIMIZE := -O3
VANTEL_DEFINES := -DNDEBUG
VANTEL_CXXFLAGS := -std=c++17 -ffp-contract=off -fno-fast-math
# 32-bit x86: doubles in SSE2 registers, not on the x87 stack, which rounds
# differently.
VANTEL_X86_32_CXXFLAGS := -msse2 -mfpmath=sse
# The modules keep every name but their entry point to themselves.
VANTEL_MODULE_CXXFLAGS := -fvisibility=hidden -fvisibility-inlines-hidden
# Warnings of the developers' builds (made errors there).
VANTEL_WARNING_FLAGS := -Wall -Wextra -Wpedantic
# On ELF targets the modules record the options their compiler was given
# (section .GCC.command.line), so that an installed module shows how it was
# built; the package test reads them.
VANTEL_RECORD_FLAGS := -frecord-gcc-switches

# MSVC: the language and precise floating point; the warning level of the
# developers' builds.
VANTEL_MSVC_CXXFLAGS := /std:c++17 /fp:precise
VANTEL_MSVC_WARNING_FLAGS := /W4
