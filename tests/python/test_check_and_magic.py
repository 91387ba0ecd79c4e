"""check, read_samples, write_magic and write_sam: what --summary, --plot,
--magic and --sam write, byte for byte."""

import filecmp
import os
import pathlib
import shutil
import warnings

import pandas as pd
import pytest

import umbrant
from conftest import EXAMPLES, run_series

PLACE = dict(longitude=237.8, latitude=37.45, date="2001-06-21")


def quietly(call, *args, **kwargs):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        return call(*args, **kwargs)


@pytest.mark.parametrize("name,options,summary", [
    ("mark-series.csv", dict(PLACE, hours_to_gmt=8), "mark-series-summary.csv"),
    ("mark-series.csv", dict(PLACE, hours_to_gmt=7), "mark-series-mended-summary.csv"),
    ("compass-site.csv", {}, "compass-site-summary.csv"),
])
def test_the_check_reports_what_the_summary_writes(name, options, summary):
    os.chdir(EXAMPLES)
    for source in (name, pd.read_csv(name, dtype=str, keep_default_na=False)):
        check = quietly(umbrant.check, source, **options)
        expected = pd.read_csv(summary, dtype=str, keep_default_na=False)
        got = check.summary.astype(str).replace("nan", "")
        assert list(got.columns) == list(expected.columns)
        for column in ("series", "first_line", "last_line", "readings", "used", "suggestion", "remarks"):
            assert list(got[column]) == list(expected[column])
        assert len(check) == len(expected)
        report = check[0]
        assert report.used == int(expected["used"][0])
        assert f"{report.mean:.3f}" == expected.iloc[0, 5]
        assert check.picture.lstrip().startswith("<?xml") or "<svg" in check.picture[:500]
        assert "<svg" in report._repr_html_() and "<table" in report._repr_html_()


def test_a_frames_messages_name_the_frame():
    frame = pd.read_csv(EXAMPLES / "mark-series.csv", dtype=str, keep_default_na=False)
    check = quietly(umbrant.check, frame, **PLACE, hours_to_gmt=8)
    assert "<DataFrame>:7: rejected: 23.6 degrees from the series" in check.messages
    assert list(check[0].rejected["line"]) == [7]


def test_a_rejected_row_is_reported_with_its_distance():
    check = quietly(umbrant.check, EXAMPLES / "mark-series.csv", **PLACE, hours_to_gmt=8)
    rejected = check[0].rejected
    assert list(rejected["line"]) == [7]
    assert list(rejected["distance"]) == [23.6]
    assert check[0].suggestion == "hours_to_gmt 7 instead of 8"


def test_magic_tables_are_the_commands_byte_for_byte(tmp_path):
    os.chdir(EXAMPLES)
    messages = umbrant.write_magic(tmp_path / "contribution", "bodega-orient.txt",
                                   utc_offset=-7, declination="site")
    for table in ("samples", "sites", "locations"):
        assert (tmp_path / "contribution" / f"{table}.txt").read_bytes() == \
            (EXAMPLES / f"bodega-{table}.txt").read_bytes()
    expected = (EXAMPLES / "bodega-messages.txt").read_text().splitlines()
    assert messages == [line for line in expected if line]


def test_samples_are_the_rows_of_samples_txt():
    samples = quietly(umbrant.read_samples, EXAMPLES / "bodega-orient.txt", utc_offset=-7, declination="site")
    expected = pd.read_csv(EXAMPLES / "bodega-samples.txt", sep="\t", skiprows=1)
    pd.testing.assert_frame_equal(samples, expected)


def test_sam_localities_are_the_commands(tmp_path):
    sam = EXAMPLES / "sam"
    os.chdir(sam)
    umbrant.write_sam(tmp_path / "localities", "../bodega-orient.txt", utc_offset=-7)
    umbrant.write_sam(tmp_path / "localities", ["PIL-.csv", "PIL8.csv"], location="Pilbara")
    comparison = filecmp.dircmp(sam / "localities", tmp_path / "localities")
    differing = []

    def walk(c):
        differing.extend(c.diff_files + c.left_only + c.right_only)
        for sub in c.subdirs.values():
            walk(sub)

    walk(comparison)
    assert not differing


def test_a_measurement_file_there_already_keeps_its_measurements(tmp_path, program):
    """The folder as the command would leave it, whether it or the module wrote."""
    sam = EXAMPLES / "sam"
    for who in ("command", "module"):
        shutil.copytree(sam / "localities", tmp_path / who)
    sample = next(p for p in (tmp_path / "module").rglob("*") if p.is_file() and p.suffix == "")
    for who in ("command", "module"):
        with open(tmp_path / who / sample.relative_to(tmp_path / "module"), "a") as f:
            f.write("NRM    0.0  1.23E-05   12.0   34.0   0.0\n")
    os.chdir(sam)
    run_series(program, "--sam", str(tmp_path / "command"), "--location", "Pilbara", "PIL-.csv", "PIL8.csv",
               cwd=sam)
    umbrant.write_sam(tmp_path / "module", ["PIL-.csv", "PIL8.csv"], location="Pilbara")
    for path in (tmp_path / "command").rglob("*"):
        if path.is_file():
            assert path.read_bytes() == (tmp_path / "module" / path.relative_to(tmp_path / "command")).read_bytes()


def test_magic_into_a_file_is_an_error_and_leaves_it(tmp_path):
    blocker = tmp_path / "taken"
    blocker.write_text("mine")
    with pytest.raises(OSError):
        umbrant.write_magic(blocker, EXAMPLES / "bodega-orient.txt", utc_offset=-7)
    assert blocker.read_text() == "mine"


def test_each_report_shows_its_own_series_panel():
    one = pd.read_csv(EXAMPLES / "mark-series.csv", dtype=str, keep_default_na=False)
    frame = pd.concat([one.assign(series="east"), one.assign(series="west")], ignore_index=True)
    check = quietly(umbrant.check, frame, **PLACE, hours_to_gmt=8)
    assert [report.name for report in check] == ["east", "west"]
    assert 'height="680"' in check.picture  # the run's picture: both panels
    assert "stdin" not in check.picture and not check.summary.astype(str).apply(lambda c: c.str.contains("stdin")).any().any()
    for report, other in zip(check, reversed(check)):
        first, last = report.rows
        assert 'height="340"' in report.picture  # one panel
        assert f"series {report.name}, &lt;DataFrame&gt; lines {first}-{last}" in report.picture
        assert "stdin" not in report.picture
        assert f"series {other.name}," not in report.picture
        assert report._repr_svg_() == report.picture
        assert report.picture in report._repr_html_()
