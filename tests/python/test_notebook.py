"""The example notebook runs from top to bottom with the build's module,
so it never goes stale."""

import os

import nbformat
import pytest
from nbclient import NotebookClient

from conftest import EXAMPLES


def test_the_example_notebook_runs():
    notebook = nbformat.read(EXAMPLES / "umbrant.ipynb", as_version=4)
    NotebookClient(notebook, timeout=300, kernel_name="python3",
                   resources={"metadata": {"path": str(EXAMPLES)}}).execute()
    outputs = [o for cell in notebook.cells if cell.cell_type == "code" for o in cell.outputs]
    assert not [o for o in outputs if o.output_type == "error"]
    # The check shows inline: its summary and its picture.
    html = [o["data"]["text/html"] for o in outputs if o.output_type == "execute_result" and "text/html" in o["data"]]
    assert any("<svg" in h and "<table" in h for h in html)
