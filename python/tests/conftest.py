"""Fixtures of the skelwy package's tests: the C++ library's own names."""

import os
import subprocess

import pytest


@pytest.fixture(scope="session")
def native_names():
    """Runs the program built on the C++ library that prints the distinct
    names of COUNT draws from PATTERN with SEED, compiled as the command line
    compiles it."""
    program = os.environ.get("SKELWY_NATIVE_NAMES")
    if not program:
        pytest.skip("SKELWY_NATIVE_NAMES names no program (run the tests through ctest)")

    def run(pattern, count, seed):
        out = subprocess.run(
            [program, pattern, str(count), str(seed)], check=True, capture_output=True
        ).stdout
        return out.decode("utf-8").splitlines()

    return run
