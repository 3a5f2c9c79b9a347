"""Shared pieces of the package's tests: seeded data, and one Octave session
that runs a table of module calls on files this process wrote and writes the
results back as files for this process to read."""

import os
import shlex
import subprocess

import numpy as np
import pytest


def data(shape, seed=1):
    return np.random.default_rng(seed).standard_normal(shape)


def octave_command():
    toolbox = os.environ.get("VANTEL_OCTAVE_TOOLBOX")
    if not toolbox or not os.path.isdir(toolbox):
        pytest.fail("VANTEL_OCTAVE_TOOLBOX must name the built Octave modules (make test-python sets it)")
    return shlex.split(os.environ.get("OCTAVE", "octave-cli --norc --no-history")), toolbox


def _engine_shape(array):
    return (1,) + array.shape if array.ndim == 1 else array.shape


def _shape_text(shape):
    return "[" + " ".join(str(n) for n in (tuple(shape) + (1,) * (2 - len(shape)))) + "]"


def run_octave_calls(folder, calls):
    """calls: {name: (inputs, statement)}; the statement assigns y (and, for
    a call that may fail, is run under evalc). Returns {name: (bytes of y
    column-major, shape of y, printed text, bytes of info.objective or None)}."""
    command, toolbox = octave_command()
    lines = [f"addpath('{toolbox}');"]
    for name, (inputs, statement) in calls.items():
        for k, array in enumerate(inputs, 1):
            path = os.path.join(folder, f"{name}_in{k}.bin")
            with open(path, "wb") as f:
                f.write(np.asarray(array).tobytes(order="F"))
            lines.append(f"f = fopen('{path}', 'r'); a{k} = reshape(fread(f, Inf, 'double=>double'), "
                         f"{_shape_text(_engine_shape(array))}); fclose(f);")
        out = os.path.join(folder, name)
        lines.append("clear y info;")
        lines.append("text = evalc('" + statement.replace("'", "''") + "');")
        lines.append(f"f = fopen('{out}.y', 'w'); fwrite(f, y, 'double'); fclose(f);")
        lines.append(f"f = fopen('{out}.shape', 'w'); fprintf(f, '%d ', size(y)); fclose(f);")
        lines.append(f"f = fopen('{out}.text', 'w'); fwrite(f, text, 'char'); fclose(f);")
        lines.append(f"if exist('info', 'var') && isfield(info, 'objective'), f = fopen('{out}.objective', 'w'); "
                     "fwrite(f, info.objective, 'double'); fclose(f); end")
    script = os.path.join(folder, "calls.m")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    # One thread beneath Octave too: its SVD and FFT (vantelFilter's
    # coiflets) round by their thread counts.
    env = dict(os.environ, VANTEL_NUM_THREADS="1", OPENBLAS_NUM_THREADS="1", OMP_NUM_THREADS="1")
    done = subprocess.run(command + ["--quiet", "--eval", f"source('{script}');"], capture_output=True, text=True,
                          env=env)
    assert done.returncode == 0, done.stderr
    results = {}
    for name in calls:
        out = os.path.join(folder, name)
        with open(out + ".y", "rb") as f:
            y = f.read()
        with open(out + ".shape") as f:
            shape = tuple(int(n) for n in f.read().split())
        with open(out + ".text") as f:
            text = f.read()
        objective = None
        if os.path.exists(out + ".objective"):
            with open(out + ".objective", "rb") as f:
                objective = f.read()
        results[name] = (y, shape, text, objective)
    return results
