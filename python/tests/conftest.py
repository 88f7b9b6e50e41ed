"""Fixtures of the skelwy package's tests: the C++ library's own names."""

import os
import subprocess

import pytest


def native_program():
    program = os.environ.get("SKELWY_NATIVE_NAMES")
    if not program:
        pytest.skip("SKELWY_NATIVE_NAMES names no program (run the tests through ctest)")
    return program


@pytest.fixture(scope="session")
def native_names():
    """Runs the program built on the C++ library that prints the distinct
    names of COUNT draws from PATTERN with SEED, compiled as the command line
    compiles it."""
    program = native_program()

    def run(pattern, count, seed):
        out = subprocess.run(
            [program, pattern, str(count), str(seed)], check=True, capture_output=True
        ).stdout
        return out.decode("utf-8").splitlines()

    return run


@pytest.fixture(scope="session")
def native_counts():
    """The same program's CountNames(CAP) and CountWays(CAP): (count, bound
    text, ways), the ways CAP + 1 when there are more."""
    program = native_program()

    def run(pattern, cap):
        out = subprocess.run(
            [program, "--count", pattern, str(cap)], check=True, capture_output=True
        ).stdout.decode("utf-8").split()
        return int(out[0]), " ".join(out[1:-1]), int(out[-1])

    return run
