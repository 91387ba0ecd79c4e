"""Where the tests find the program, the examples and the package: the
build tree's, given by ctest in the environment."""

import os
import pathlib
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "docs" / "examples"
SPREADSHEETS = ROOT / "tests" / "series" / "spreadsheet"


@pytest.fixture(scope="session")
def program():
    path = os.environ.get("UMBRANT_SERIES")
    if not path:
        pytest.fail("UMBRANT_SERIES names the umbrant-series to compare with")
    return path


def run_series(program, *arguments, cwd=None, stdin=None):
    """umbrant-series run as a command: (status, output, messages)."""
    done = subprocess.run([program, *arguments], cwd=cwd, input=stdin, capture_output=True,
                          env={**os.environ, "LC_ALL": "C.UTF-8"})
    return done.returncode, done.stdout.decode("utf-8", "surrogateescape"), \
        done.stderr.decode("utf-8", "surrogateescape")
