"""The names of the build definition build.mk, for the Python build and its
tests: build.mk holds only comments and lines "NAME := words", each taken as
it stands."""

import os
import re
import shlex


def build_definition(root):
    """{NAME: [words]} of root/build.mk."""
    names = {}
    with open(os.path.join(root, "build.mk")) as f:
        for line in f:
            match = re.match(r"^([A-Z0-9_]+) :=[ ]*(.*)$", line.rstrip("\n"))
            if match:
                names[match.group(1)] = shlex.split(match.group(2))
    return names
