"""The compiled engine is built with the build definition's flags and no
others of consequence: the compiler options it records (GCC's
.GCC.command.line section) hold every flag of a module build and none of
the optimisation or code-generation flags Python itself was built with."""

import importlib.util
import os
import subprocess
import sys

import pytest

import vantel._engine

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def build_definition():
    """build.mk as setup.py reads it (python/build_mk.py, loaded from its
    file so that the installed package stays the one imported)."""
    spec = importlib.util.spec_from_file_location("build_mk", os.path.join(ROOT, "python", "build_mk.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.build_definition(ROOT)


@pytest.mark.skipif(not sys.platform.startswith("linux"), reason="the recorded options are read from an ELF file")
def test_engine_records_the_build_definitions_flags_only():
    dump = subprocess.run(["readelf", "-p", ".GCC.command.line", vantel._engine.__file__], capture_output=True,
                          text=True, check=True).stdout
    lines = [line for line in dump.splitlines() if "GNU C++" in line]
    assert lines, "the engine records no compiler options"
    definition = build_definition()
    wanted = definition["VANTEL_OPTIMIZE"] + definition["VANTEL_CXXFLAGS"] + definition["VANTEL_MODULE_CXXFLAGS"]
    for line in lines:
        flags = line.split()
        assert all(flag in flags for flag in wanted), line
        assert not any(f in flags for f in ("-O2", "-fwrapv", "-ffast-math", "-g")), line
