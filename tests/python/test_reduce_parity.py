"""umbrant.reduce gives what umbrant-series writes for the same rows: the
answers written back with three decimals, the notes, and the messages as
ReadingWarnings with the command's FILE:LINE text."""

import csv
import io
import os
import warnings

import numpy as np
import pandas as pd
import pytest

import umbrant
from conftest import EXAMPLES, SPREADSHEETS, run_series

ANSWERS = ["azimuth", "altitude", "y", "utc", "declination", "model_declination", "note"]


def written_back(frame):
    """The answer columns of a reduce() frame as umbrant-series writes them."""
    rows = []
    for _, row in frame.iterrows():
        texts = {}
        for name in frame.columns:
            base = name.split("_", 1)[1] if name.startswith("umbrant_") else name
            value = row[name]
            if base not in ANSWERS:
                continue
            if base == "note":
                texts[name] = value
            elif base == "utc":
                texts[name] = "" if pd.isna(value) else value.strftime("%Y-%m-%dT%H:%M:%SZ")
            elif base == "y":
                texts[name] = "" if np.isnan(value) else f"{value:.1f}"
            else:
                texts[name] = "" if np.isnan(value) else f"{value:.3f}"
        rows.append(texts)
    return rows


def command_answers(output, delimiter=","):
    reader = csv.DictReader(io.StringIO(output), delimiter=delimiter)
    return [{k: v for k, v in row.items() if (k.split("_", 1)[1] if k.startswith("umbrant_") else k) in ANSWERS}
            for row in reader]


def keywords(arguments):
    """The keywords of a command line of options with values."""
    options = {}
    for name, value in zip(arguments[::2], arguments[1::2]):
        options[name[2:].replace("-", "_")] = value
    return options


CASES = [
    # file, options: the project's examples as the README runs them
    ("morning.csv", ["--longitude", "237.8", "--latitude", "37.45", "--date", "2001-06-21", "--hours-to-gmt", "7"]),
    ("mark-series.csv", ["--longitude", "237.8", "--latitude", "37.45", "--date", "2001-06-21", "--hours-to-gmt", "8"]),
    ("compass-site.csv", []),
]


@pytest.mark.parametrize("name,arguments", CASES)
@pytest.mark.parametrize("as_frame", [False, True])
def test_examples_give_the_commands_answers_and_messages(program, name, arguments, as_frame):
    status, output, messages = run_series(program, *arguments, name, cwd=EXAMPLES)
    assert status in (0, 1)
    os.chdir(EXAMPLES)
    source = pd.read_csv(name, dtype=str, keep_default_na=False) if as_frame else name
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        frame = umbrant.reduce(source, **keywords(arguments))
    assert written_back(frame) == command_answers(output)
    said = [str(w.message) for w in caught if issubclass(w.category, umbrant.ReadingWarning)]
    expected = messages.splitlines()
    if as_frame:
        expected = [line.replace(name, "<DataFrame>", 1) for line in expected]
    assert said == expected


def test_a_frame_of_numbers_reads_as_its_csv(program, tmp_path):
    """Floats, integers and missing values of a typed frame: the text to_csv
    gives them is what the command reads."""
    frame = pd.DataFrame({
        # Numbers as instruments and sheets give them: a few decimals, more
        # than six, whole floats, a negative zero, beyond a billion.
        "longitude": [237.8, 237.8, np.nan, 237.8, 237.81234567, -122.2, 1234567890123.5, -0.0],
        "latitude": [37.45, 37.45, 37.45, 37.45, 37.4512345678901, 37.45, 37.0, 0.0001],
        "date": ["2001-06-21"] * 8,
        "time": ["10:30", "12:05:30", "11:00", "9:15", "10:30", "10:30", "10:30", "10:30"],
        "hours_to_gmt": [7, 7, 7, 7, 7, -8, 7, 0],
        "shadow_angle": [45.0, 300.5, 45.0, 0.1, 370.25, 45.123456, 360.0, 1e-4],
    })
    path = tmp_path / "typed.csv"
    frame.to_csv(path, index=False)
    status, output, _ = run_series(program, str(path))
    assert status == 1
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        reduced = umbrant.reduce(frame)
    assert written_back(reduced) == command_answers(output)
    assert list(reduced.columns[:6]) == list(frame.columns)
    assert reduced["shadow_angle"].dtype == np.float64  # the frame's own columns as they were
    assert reduced["utc"].dt.tz is not None


def test_a_frame_as_wide_as_a_header_may_be_reads_as_its_csv(program, tmp_path):
    """A sheet of 10,000 columns, the most a header may have, gives the
    command's answers; one more is refused with the command's words."""
    frame = pd.read_csv(EXAMPLES / "morning.csv", dtype=str, keep_default_na=False).head(3)
    arguments = CASES[0][1]
    for columns, status in ((10_000, 0), (10_001, 2)):
        extra = pd.DataFrame({f"remark {i}": [f"r{i}"] * len(frame) for i in range(columns - frame.shape[1])})
        wide = pd.concat([frame, extra], axis=1)
        path = tmp_path / "wide.csv"
        wide.to_csv(path, index=False)
        done, output, messages = run_series(program, *arguments, str(path))
        assert done == status
        if status == 2:
            assert "the header has more than 10000 fields" in messages
            with pytest.raises(OSError, match="the header has more than 10000 fields"):
                umbrant.reduce(wide, **keywords(arguments))
            continue
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            reduced = umbrant.reduce(wide, **keywords(arguments))
        assert written_back(reduced) == command_answers(output)
        assert [str(w.message) for w in caught] == [line.replace(str(path), "<DataFrame>", 1)
                                                    for line in messages.splitlines()]


SHEETS = sorted(p.name for p in SPREADSHEETS.glob("*.csv") if p.name != "expected.csv")


@pytest.mark.parametrize("name", SHEETS)
def test_spreadsheet_exports_give_the_commands_answers(program, name):
    locale = name[:5]
    status, output, messages = run_series(program, "--locale", locale, str(SPREADSHEETS / name))
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        frame = umbrant.reduce(SPREADSHEETS / name, locale=locale)
    delimiter = csv.Sniffer().sniff(output.splitlines()[0], delimiters=",;\t").delimiter
    expected = command_answers(output, delimiter)
    got = written_back(frame)
    separator = "," if any("," in v for row in expected for k, v in row.items() if k != "note" and k != "utc") else "."
    if separator == ",":
        got = [{k: (v if k in ("note", "utc") else v.replace(".", ",")) for k, v in row.items()} for row in got]
    assert got == expected
    assert [str(w.message) for w in caught] == messages.splitlines()


def test_text_and_file_objects_read_as_standard_input(program):
    text = (EXAMPLES / "morning.csv").read_text()
    arguments = CASES[0][1]
    _, output, _ = run_series(program, *arguments, stdin=text.encode())
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        for source in (text, io.StringIO(text), io.BytesIO(text.encode())):
            assert written_back(umbrant.reduce(source, **keywords(arguments))) == command_answers(output)


def test_the_answers_come_in_a_copy_of_the_frame():
    frame = pd.read_csv(EXAMPLES / "morning.csv", dtype=str, keep_default_na=False)
    before = frame.copy()
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        reduced = umbrant.reduce(frame, longitude=237.8, latitude=37.45, date="2001-06-21", hours_to_gmt=8)
    reduced.iloc[0, 0] = "edited"
    reduced.iloc[1, 1] = "edited"
    pd.testing.assert_frame_equal(frame, before)
    assert list(reduced.columns[:frame.shape[1]]) == list(frame.columns)
    assert reduced.iloc[2, 0] == frame.iloc[2, 0]
