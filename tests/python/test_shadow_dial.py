"""shadow_dial="clockwise": a dial whose degrees run clockwise is read as
360 less each reading, for frames and notebooks alike, as umbrant-series
--shadow-dial reads it."""

import os
import warnings

import pandas as pd
import pytest

import umbrant
from conftest import EXAMPLES, run_series

PLACE = dict(longitude=237.8, latitude=37.45, date="2001-06-21", hours_to_gmt=7)


def quietly(call, *args, **kwargs):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        return call(*args, **kwargs)


def mirrored(text):
    """The readings of a dial read the other way round: r becomes 360 - r
    (0 stays a reading of the same direction, 360)."""
    return "" if text == "" else f"{360 - float(text):g}"


def test_a_clockwise_frame_equals_its_counterclockwise_twin():
    # Readings of a morning as a dial read to half a degree gives them,
    # with the dial's two ends, 0 and 360, among them.
    readings = ["45", "300", "0", "360", "81.5", "179.5"]
    times = ["10.30.0", "10.36.0", "10.42.0", "10.48.0", "10.54.0", "11.0.0"]
    counter = pd.DataFrame({"shadow_angle": readings, "time": times})
    clockwise = pd.DataFrame({"shadow_angle": [mirrored(r) for r in readings], "time": times})
    want = quietly(umbrant.reduce, counter, **PLACE)
    got = quietly(umbrant.reduce, clockwise, shadow_dial="clockwise", **PLACE)
    for column in ("azimuth", "altitude", "y", "utc", "note"):
        assert list(got[column].astype(str)) == list(want[column].astype(str)), column


def test_the_keyword_is_the_commands_option(program, tmp_path):
    path = tmp_path / "readings.csv"
    path.write_text("shadow_angle,time\n45,10.30.0\n300,10.36.0\n0,10.42.0\n")
    arguments = [f"--{name.replace('_', '-')}={value}" for name, value in PLACE.items()]
    status, output, _ = run_series(program, *arguments, "--shadow-dial", "clockwise", str(path))
    assert status == 0
    want = [line.split(",")[4] for line in output.splitlines()[1:]]  # the y column
    got = quietly(umbrant.reduce, path, shadow_dial="clockwise", **PLACE)
    assert [f"{y:.1f}" for y in got["y"]] == want


@pytest.mark.parametrize("value", ["cw", "Clockwise", "", "anticlockwise"])
def test_a_direction_it_does_not_know_is_a_value_error(value):
    with pytest.raises(ValueError, match="shadow_dial"):
        umbrant.reduce("shadow_angle,time\n45,10.30.0\n", shadow_dial=value, **PLACE)


def test_a_clockwise_notebook_writes_its_twins_tables(tmp_path):
    # The Bodega Head notebook as a clockwise dial would have read it.
    lines = (EXAMPLES / "bodega-orient.txt").read_text().splitlines(keepends=True)
    header = lines[1].rstrip("\n").split("\t")
    column = header.index("shadow_angle")
    twin = lines[:2]
    for line in lines[2:]:
        cells = line.rstrip("\n").split("\t")
        cells[column] = mirrored(cells[column])
        twin.append("\t".join(cells) + "\n")
    notebook = tmp_path / "bodega-orient.txt"
    notebook.write_text("".join(twin))
    options = dict(utc_offset=-7, declination="site")
    os.chdir(tmp_path)
    umbrant.write_magic(tmp_path / "clockwise", "bodega-orient.txt", shadow_dial="clockwise", **options)
    os.chdir(EXAMPLES)
    umbrant.write_magic(tmp_path / "counter", "bodega-orient.txt", **options)
    for table in ("samples", "sites", "locations"):
        assert (tmp_path / "clockwise" / f"{table}.txt").read_bytes() == \
            (tmp_path / "counter" / f"{table}.txt").read_bytes()
