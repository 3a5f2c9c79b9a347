# Builds the Python package vantel (python/vantel) and its compiled engine
# vantel._engine: the library's folders and the host-agnostic entries of mex/,
# as build.mk lists them, with build.mk's compiler flags in place of the ones
# Python was built with, and the Python host (python/src). VANTEL_BUILD_JOBS
# sets how many sources compile at once (default: every core); VANTEL_WERROR=1
# makes warnings errors, as in the developers' builds.
import os
import re
import sys
from concurrent.futures import ThreadPoolExecutor
from glob import glob

import pybind11
from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))
# The reader of build.mk, shared with the package's tests; python/ holds no
# other module at its top, so nothing else is found through it.
sys.path.insert(0, os.path.join(ROOT, "python"))
from build_mk import build_definition  # noqa: E402

DEFINITION = build_definition(ROOT)


def sources():
    found = []
    for folder in DEFINITION["VANTEL_LIBRARY_FOLDERS"]:
        found += sorted(glob(os.path.join(folder, "*.cpp"), root_dir=ROOT))
    # The entries: every source of mex/ but the modules' entry points and the
    # MEX host layer.
    left_out = {os.path.join("mex", m + ".cpp") for m in DEFINITION["VANTEL_MODULES"]}
    left_out |= set(DEFINITION["VANTEL_MEX_HOST"])
    found += [s for s in sorted(glob(os.path.join("mex", "*.cpp"), root_dir=ROOT)) if s not in left_out]
    found += sorted(glob(os.path.join("python", "src", "*.cpp"), root_dir=ROOT))
    return found


def headers():
    """Every header the engine may include, and the build's own files: a
    change to any of them builds the engine anew."""
    found = ["build.mk", "setup.py", os.path.join("python", "build_mk.py")]
    for folder in DEFINITION["VANTEL_LIBRARY_FOLDERS"] + ["mex", os.path.join("python", "src")]:
        found += sorted(glob(os.path.join(folder, "*.h"), root_dir=ROOT))
    return found


def compile_flags():
    flags = []
    for name in ("VANTEL_OPTIMIZE", "VANTEL_DEFINES", "VANTEL_CXXFLAGS", "VANTEL_MODULE_CXXFLAGS"):
        flags += DEFINITION[name]
    if re.match(r"i.86", os.uname().machine):
        flags += DEFINITION["VANTEL_X86_32_CXXFLAGS"]
    if sys.platform.startswith("linux"):
        flags += DEFINITION["VANTEL_RECORD_FLAGS"]
    flags += DEFINITION["VANTEL_WARNING_FLAGS"]
    if os.environ.get("VANTEL_WERROR") == "1":
        flags.append("-Werror")
    return flags


class BuildEngine(build_ext):
    """Compiles with build.mk's flags alone, several sources at once."""

    def build_extensions(self):
        # Python's own flags (-O2, -g, -fwrapv, ...) would stand beside
        # build.mk's; only the compiler and position-independent code stay.
        for attribute in ("compiler_so", "compiler_cxx", "linker_so"):
            command = getattr(self.compiler, attribute)
            kept = [command[0]] + [f for f in command[1:] if f in ("-fPIC", "-shared", "-pthread")]
            setattr(self.compiler, attribute, kept)
        self.compiler.compiler_so[0] = self.compiler.compiler_cxx[0] = os.environ.get("CXX", "g++")
        self.compiler.linker_so[0] = os.environ.get("CXX", "g++")
        if "-shared" not in self.compiler.linker_so:
            self.compiler.linker_so.append("-shared")
        jobs = int(os.environ.get("VANTEL_BUILD_JOBS", "0")) or os.cpu_count() or 1
        original = self.compiler.compile

        def compile_in_parallel(sources, **kwargs):
            with ThreadPoolExecutor(jobs) as pool:
                objects = pool.map(lambda s: original([s], **kwargs), sources)
                return [o for found in objects for o in found]

        self.compiler.compile = compile_in_parallel
        super().build_extensions()


def version():
    with open(os.path.join(ROOT, "package", "DESCRIPTION")) as f:
        return re.search(r"^Version: *(\S+)", f.read(), re.M).group(1)


engine = Extension(
    "vantel._engine",
    sources=sources(),
    depends=headers(),
    include_dirs=[ROOT, os.path.join(ROOT, "mex"), pybind11.get_include()],
    extra_compile_args=compile_flags(),
    extra_link_args=["-pthread"],
    language="c++",
)

setup(
    name="vantel",
    version=version(),
    description="Redundant multi-scale wavelet transforms and analysis-prior solvers on numpy arrays",
    license="See COPYING",
    packages=["vantel"],
    package_dir={"": "python"},
    ext_modules=[engine],
    cmdclass={"build_ext": BuildEngine},
    install_requires=["numpy"],
    python_requires=">=3.9",
    zip_safe=False,
)
