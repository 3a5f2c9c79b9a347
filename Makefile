# Front door: `make test` installs what is missing, builds everything and runs
# every test; `make demo` runs the denoising and separation examples.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
M32_BUILD ?= build-m32
VALGRIND_BUILD ?= build-valgrind
CMAKE_ARGS ?=
OCTAVE ?= octave-cli --norc --no-history
# The build definition: sources and compiler flags of every build.
include build.mk
VERSION := $(shell sed -n 's/^Version: *//p' package/DESCRIPTION)
PACKAGE := $(BUILD)/vantel-$(VERSION).tar.gz

.PHONY: all deps build modules demo package test test-rules test-cpp test-octave test-package test-sanitize \
        test-constants-32 test-windows test-clang test-valgrind test-fuzz test-tsan bench bench-peers bench-ladder \
        bench-records bench-processes bench-denoise python test-python clean

all: build

deps:
	bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DVANTEL_WERROR=ON $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

test-cpp: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The three modules in GNU Octave, built by the same CMake build, once as MEX
# modules ($(BUILD)/toolbox) and once as oct-files ($(BUILD)/toolbox-oct); the
# runner prints "N passed, M failed" and fails the target on any failure. The
# MEX run has one thread by default (VANTEL_NUM_THREADS=1), the oct-file run
# the default count of the machine. Then calls that run out of memory in
# sessions with a limited address space.
test-octave: build
	VANTEL_NUM_THREADS=1 $(OCTAVE) --quiet --eval "addpath('tests/octave'); run_tests('$(BUILD)/toolbox')"
	env -u VANTEL_NUM_THREADS $(OCTAVE) --quiet --eval "addpath('tests/octave'); run_tests('$(BUILD)/toolbox-oct')"
	OCTAVE="$(OCTAVE)" bash tests/limits/run.sh $(BUILD)

# The room rule over the library's includes (tests/rules/check-layers.sh).
test-rules:
	bash tests/rules/check-layers.sh

test: test-rules test-cpp test-package
	$(MAKE) test-octave
	$(MAKE) test-python

# The Python package, installed from these sources into a virtual
# environment that sees the system's numpy, dask and pytest
# ($(PYTHON_VENV)/bin/python); no package index is asked.
PYTHON_VENV ?= $(BUILD)/python-venv
python: deps
	test -x $(PYTHON_VENV)/bin/python || /usr/bin/python3 -m venv --system-site-packages $(PYTHON_VENV)
	VANTEL_BUILD_JOBS=$(JOBS) VANTEL_WERROR=1 $(PYTHON_VENV)/bin/python -m pip install --quiet --no-index \
	  --no-build-isolation .

# The pytest suite of the package, beside the oct-file modules of the same
# build (whose results it must match bit for bit). pytest fails the target
# when it collects no test, as on any failure.
test-python: build python
	VANTEL_OCTAVE_TOOLBOX=$(abspath $(BUILD))/toolbox-oct OCTAVE="$(OCTAVE)" \
	  $(PYTHON_VENV)/bin/python -m pytest -q -p no:cacheprovider tests/python

# The three modules alone, with the helpers, into $(BUILD)/toolbox (MEX) and
# $(BUILD)/toolbox-oct (oct-files).
modules: deps
	cmake -S . -B $(BUILD) -DVANTEL_WERROR=ON $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS) --target octave_modules octave_oct_modules

# The main job on the built-in examples: denoising of a test image (picture
# in $(BUILD)/demo/denoise.png) and of a sample photograph of python3-skimage
# ($(BUILD)/demo/denoise_photograph.png), and separation of mixed sources.
demo: modules
	$(OCTAVE) --eval "addpath('$(abspath $(BUILD))/toolbox', '$(CURDIR)/examples'); \
	  demo_denoise(true, '$(abspath $(BUILD))/demo/denoise.png'); disp(''); demo_separation(true);"

# The Octave package $(PACKAGE), and its test: installed into a temporary
# prefix, loaded, each function called once, each module checked to be
# compiled with the build definition's flags (pkg install builds with as
# many jobs as OMP_NUM_THREADS says).
package:
	bash scripts/make-package.sh $(BUILD)

test-package: deps package
	OMP_NUM_THREADS=$(JOBS) $(OCTAVE) --eval "addpath('$(CURDIR)/tests/package'); \
	  package_test('$(abspath $(PACKAGE))', '$(strip $(VANTEL_OPTIMIZE) $(VANTEL_CXXFLAGS) $(VANTEL_MODULE_CXXFLAGS))');"

# The C++ suite again, under AddressSanitizer and UndefinedBehaviorSanitizer;
# any report fails the run.
test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVANTEL_WERROR=ON -DVANTEL_SANITIZE=ON $(CMAKE_ARGS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# The C++ suite under ThreadSanitizer, at the default thread count and at 7
# threads; any report fails the test that made it.
TSAN_BUILD ?= build-tsan
TSAN_FLAGS := -fsanitize=thread -g -O1
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVANTEL_WERROR=ON -DCMAKE_CXX_FLAGS="$(TSAN_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
	  -DVANTEL_MKOCTFILE=VANTEL_MKOCTFILE-NOTFOUND $(CMAKE_ARGS)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target vantel_tests
	for threads in "" 7; do \
	  VANTEL_NUM_THREADS=$$threads TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1" \
	    ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) || exit 1; \
	done

# The solver tests once more in a 32-bit x86 build, whose inversion solver uses
# its own step and extrapolation weight. GoogleTest is compiled from source
# there, since Debian packages it for the native target only.
SOLVER_TESTS ?= SolverConstants|AnalysisThresholding|AnalysisInversion
test-constants-32:
	bash scripts/install-deps.sh multilib
	cmake -S . -B $(M32_BUILD) -DVANTEL_WERROR=ON -DCMAKE_C_FLAGS=-m32 -DCMAKE_CXX_FLAGS=-m32 \
	  -DVANTEL_GTEST_SOURCE=/usr/src/googletest $(CMAKE_ARGS)
	cmake --build $(M32_BUILD) -j $(JOBS) --target vantel_tests
	ctest --test-dir $(M32_BUILD) --output-on-failure -j $(JOBS) -R '$(SOLVER_TESTS)'

# The three entries called with random shapes, classes, option structures
# and values (tests/fuzz/fuzz_entries.cpp) in the sanitizer build: FUZZ_SEEDS
# runs of FUZZ_CALLS calls, side by side. Any sanitizer report fails it, and
# so does a call that reads outside an argument or prints an error and still
# computes; the failing call is printed, and --case replays it.
FUZZ_CALLS ?= 25000
FUZZ_SEEDS ?= 1 2 3 4
test-fuzz: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVANTEL_WERROR=ON -DVANTEL_SANITIZE=ON $(CMAKE_ARGS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target vantel_fuzz
	printf '%s\n' $(FUZZ_SEEDS) | xargs -P $(JOBS) -I{} env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:abort_on_error=1 \
	  $(SANITIZE_BUILD)/tests/vantel_fuzz --iterations $(FUZZ_CALLS) --seed {}

# The bad-input table of the Octave suite under valgrind's memcheck, the
# modules built with debug information; any memory error or lost block of the
# modules fails it (tests/valgrind/run.sh says what counts).
test-valgrind:
	bash scripts/install-deps.sh valgrind
	cmake -S . -B $(VALGRIND_BUILD) -DVANTEL_WERROR=ON -DVANTEL_BUILD_TESTS=OFF \
	  -DVANTEL_MODULE_EXTRA_FLAGS="-g -O1" $(CMAKE_ARGS)
	cmake --build $(VALGRIND_BUILD) -j $(JOBS) --target octave_modules
	bash tests/valgrind/run.sh $(VALGRIND_BUILD)

# The C++ suite built for Windows x86-64 and x86 by the MinGW-w64 cross
# compilers and run under Wine, a check that the Linux and both Windows builds
# compute bit-identical results, and the Windows builds of the three modules
# (compiled and linked, not loaded).
WINDOWS_BUILD ?= build-windows
test-windows:
	bash scripts/install-deps.sh cross
	CROSS_BUILD=$(WINDOWS_BUILD) JOBS=$(JOBS) bash scripts/cross-test.sh
	CROSS_BUILD=$(WINDOWS_BUILD) JOBS=$(JOBS) bash scripts/cross-identical.sh
	CROSS_BUILD=$(WINDOWS_BUILD) JOBS=$(JOBS) bash scripts/cross-modules.sh

# The C++ suite built by clang, the compiler of the macOS build, which cannot
# be built or run here.
CLANG_BUILD ?= build-clang
test-clang:
	bash scripts/install-deps.sh clang
	cmake -S . -B $(CLANG_BUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVANTEL_WERROR=ON \
	  -DVANTEL_MKOCTFILE=VANTEL_MKOCTFILE-NOTFOUND $(CMAKE_ARGS)
	cmake --build $(CLANG_BUILD) -j $(JOBS) --target vantel_tests
	ctest --test-dir $(CLANG_BUILD) --output-on-failure -j $(JOBS)

# The benchmark program: every transform and solver case beside its
# write-once baseline and the straightforward loops, then the ratios.
# BENCH_ARGS takes Google Benchmark flags (the table uses medians; the
# repetitions of all cases are interleaved, so that a machine slowing down
# for a while weighs on every case alike).
BENCH_ARGS ?= --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
bench:
	bash scripts/install-deps.sh bench
	cmake -S . -B $(BUILD) -DVANTEL_WERROR=ON $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS) --target vantel_bench
	$(BUILD)/bench/vantel_bench $(BENCH_ARGS)

# The transform cases in PyWavelets, the Python package and the Octave module (MEX, oct-file,
# and the oct-file that pkg install builds from the package), with ratios.
bench-peers: build python
	bash scripts/install-deps.sh bench
	bash bench/peers.sh $(BUILD)

# Per-call times of every size of call, at the default thread count and at
# one thread, beside PyWavelets (also the last table of bench-peers).
bench-ladder: build
	bash scripts/install-deps.sh bench
	bash bench/ladder.sh $(BUILD)

# The cost of the second output of both solvers at the default thread
# count: each case with one output and with [y, info], and their ratio.
bench-records: modules
	bash bench/records.sh $(BUILD)

# Fifteen Octave processes at once (PROCESSES), each a few thresholding
# calls on a 1024 x 1024 image, at the default thread count and with
# VANTEL_NUM_THREADS=1: both total times, their ratio and the core count.
bench-processes: modules
	bash bench/processes.sh $(BUILD)

# vantelDenoise beside scikit-image's non-local means, cycle-spun
# BayesShrink and total variation on its sample photographs at sigma 10, 20
# and 30 (DENOISE_SEEDS: the noise draws, comma-separated), and the time on
# one 512 x 512 photograph, all in one run.
DENOISE_SEEDS ?= 11
bench-denoise: modules
	bash scripts/install-deps.sh bench
	OCTAVE="$(OCTAVE)" bash bench/denoise_peers.sh $(BUILD) "" $(DENOISE_SEEDS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(M32_BUILD) $(WINDOWS_BUILD) $(CLANG_BUILD) $(VALGRIND_BUILD) $(TSAN_BUILD)
