"""No input ends the interpreter: each is an exception or a note."""

import io
import os
import threading
import _thread
import time
import warnings

import numpy as np
import pandas as pd
import pytest

import umbrant
from conftest import EXAMPLES

PLACE = dict(longitude=237.8, latitude=37.45, date="2001-06-21", hours_to_gmt=7)
READINGS = "shadow_angle,time\n45,10.30.0\n"

RAISES = [
    # call, exception, words the message has
    (lambda: umbrant.reduce(42), TypeError, "source"),
    (lambda: umbrant.reduce(pd.DataFrame()), ValueError, "no columns"),
    (lambda: umbrant.reduce(EXAMPLES / "no-such-file.csv", **PLACE), OSError, "No such file"),
    (lambda: umbrant.reduce(EXAMPLES, **PLACE), OSError, ""),
    (lambda: umbrant.reduce(READINGS, **PLACE, longitud=3), ValueError, "longitud"),
    (lambda: umbrant.reduce(READINGS, longitude=float("nan")), ValueError, "finite"),
    (lambda: umbrant.reduce(READINGS, longitude=object()), TypeError, "longitude"),
    (lambda: umbrant.reduce(READINGS, **PLACE, output="x.csv"), ValueError, "output"),
    (lambda: umbrant.reduce(READINGS, **PLACE, columns="longitude=x"), TypeError, "columns"),
    (lambda: umbrant.reduce(READINGS, **PLACE, locale="xx_NOPE"), ValueError, "locale"),
    (lambda: umbrant.reduce(READINGS, **PLACE, delimiter="ab"), ValueError, "delimiter"),
    (lambda: umbrant.reduce("shadow_angle,longitude,Lon\n45,1,2\n", latitude=3, date="2001-06-21",
                            hours_to_gmt=7), ValueError, "longitude"),
    # a lone surrogate (broken JSON, say) is no text a file holds: where it stands is said
    (lambda: umbrant.reduce(pd.DataFrame({"shadow_angle": ["45", "\ud800"], "time": ["10:00", "10:01"]}),
                            **PLACE), ValueError, 'column "shadow_angle" at row position 1'),
    (lambda: umbrant.reduce("shadow_angle,time\n45,10:00\ud800\n", **PLACE), ValueError, "at character 26"),
    (lambda: umbrant.reduce(io.StringIO("shadow_angle,time\n\udbff,10:00\n"), **PLACE), ValueError,
     "at character 18"),
    (lambda: umbrant.reduce(pd.DataFrame({"shadow_angle": ["45"], "time": ["10:00"], "c\ud800": ["x"]}), **PLACE),
     ValueError, "'c\\ud800' is no Unicode a file can hold"),
    (lambda: umbrant.check(pd.DataFrame({"shadow_angle": ["45"], "time": ["10:00"], "c\ud800": ["x"]}), **PLACE),
     ValueError, "'c\\ud800' is no Unicode a file can hold"),
    (lambda: umbrant.reduce(READINGS, **PLACE, columns={"time": "ti\ud800me"}), ValueError,
     "columns: 'ti\\ud800me' is no Unicode a file can hold"),
    (lambda: umbrant.sun_position(400.0, 0.0, "2001-06-21T12:00Z"), ValueError, "longitude"),
    (lambda: umbrant.sun_position(0.0, 95.0, "2001-06-21T12:00Z"), ValueError, "latitude"),
    (lambda: umbrant.sun_position(0.0, 0.0, "the morning"), ValueError, "utc"),
    # a megabyte of digits is refused at once, not parsed for minutes
    (lambda: umbrant.sun_position(0.0, 38.0, "2" * 1_000_000), ValueError, "1000000 characters"),
    (lambda: umbrant.declination(0.0, 38.0, pd.Series(["2" * 100_000])), ValueError, "utc"),
    (lambda: umbrant.sun_position([1.0, 2.0], 0.0, ["2001-06-21T12:00Z"] * 3), ValueError, ""),
    (lambda: umbrant.write_magic("/nonexistent/\0folder", EXAMPLES / "bodega-orient.txt"), ValueError, ""),
    (lambda: umbrant.reduce("morning\0.csv", **PLACE), ValueError, "NUL"),
    (lambda: umbrant.check(42), TypeError, "source"),
]


@pytest.mark.parametrize("call,error,words", RAISES)
def test_bad_input_is_an_exception(call, error, words):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        with pytest.raises(error) as raised:
            call()
    assert words in str(raised.value)


NOTED = [
    # a frame, what its row's note says
    (pd.DataFrame({"shadow_angle": [np.nan], "time": ["10.30.0"]}), "shadow_angle"),
    (pd.DataFrame({"shadow_angle": [45.0], "time": ["x" * 5_000_000]}), "time"),
    (pd.DataFrame({"shadow_angle": [np.inf], "time": ["10.30.0"]}), "shadow_angle"),
    (pd.DataFrame({"shadow_angle": [None], "time": [pd.NA]}, dtype=object), ""),
    (pd.DataFrame({"shadow_angle": ["45\n46"], "time": ["10.30.0"]}), "shadow_angle"),
]


@pytest.mark.parametrize("frame,column", NOTED)
def test_a_bad_reading_is_a_note_with_empty_answers(frame, column):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        reduced = umbrant.reduce(frame, **PLACE)
    assert len(reduced) == len(frame)
    assert reduced["azimuth"].isna().all()
    assert column in reduced["note"].iloc[0]


def test_bytes_a_file_gave_back_by_surrogateescape_read_as_the_file_has_them():
    """A sheet read with errors="surrogateescape" (Latin-1 bytes in UTF-8)
    gives a frame and a text with the same bytes, and the same note."""
    angle = b"4\xb05".decode("utf-8", "surrogateescape")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        from_text = umbrant.reduce(f"shadow_angle,time\n{angle},10:00\n", **PLACE)
        from_frame = umbrant.reduce(pd.DataFrame({"shadow_angle": [angle], "time": ["10:00"]}), **PLACE)
    assert from_text["note"].iloc[0] == from_frame["note"].iloc[0]
    assert "shadow_angle" in from_frame["note"].iloc[0]


def test_names_a_file_gave_back_by_surrogateescape_reach_the_core_as_their_bytes(tmp_path):
    """A Latin-1 file name, and a header read from a Latin-1 sheet: the
    same answers from the path, the text and the frame."""
    header = b"shadow_angle,time,comm\xe9nt".decode("utf-8", "surrogateescape")
    text = f"{header}\n45,10.30.0,x\n"
    path = os.path.join(os.fsencode(tmp_path), b"r\xe9adings.csv")
    with open(path, "wb") as out:
        out.write(text.encode("utf-8", "surrogateescape"))
    frame = pd.DataFrame({name: [value] for name, value in zip(header.split(","), ["45", "10.30.0", "x"])})
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        answers = [umbrant.reduce(source, **PLACE) for source in (os.fsdecode(path), text, frame)]
        summary = umbrant.check(os.fsdecode(path), **PLACE).summary
    for reduced in answers:
        assert list(reduced.columns) == list(answers[0].columns)
        assert reduced["y"].tolist() == [55.6]
    assert list(answers[0].columns)[2] == header.split(",")[2]
    assert len(summary) == 1


def test_an_empty_frame_gives_the_answer_columns():
    reduced = umbrant.reduce(pd.DataFrame({"shadow_angle": [], "time": []}), **PLACE)
    assert list(reduced.columns) == ["shadow_angle", "time", "azimuth", "altitude", "y", "utc", "note"]
    assert len(reduced) == 0


def test_rows_keep_their_index_when_a_row_is_blank():
    frame = pd.DataFrame({"shadow_angle": [45.0, np.nan, 300.0], "time": ["10.30.0", None, "10.30.0"]},
                         index=[10, 20, 30])
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        reduced = umbrant.reduce(frame, **PLACE)
    assert list(reduced.index) == [10, 20, 30]
    assert list(reduced["y"].round(1)) [::2] == [55.6, 310.6]
    assert np.isnan(reduced["y"].iloc[1])


def big_frame(rows):
    return pd.DataFrame({"shadow_angle": np.full(rows, 45.0), "time": ["10.30.0"] * rows})


def test_a_thread_reduces_while_another_calls():
    frame = big_frame(300_000)
    done = threading.Event()
    calls = []

    def other():
        while not done.is_set():
            calls.append(umbrant.sun_position(237.8, 37.45, "2001-06-21T17:30:00Z"))

    thread = threading.Thread(target=other)
    thread.start()
    try:
        started = len(calls)
        reduced = umbrant.reduce(frame, **PLACE)
        during = len(calls) - started
    finally:
        done.set()
        thread.join()
    assert (reduced["y"] == 55.6).all()
    assert during > 0  # the reduction let the other thread run
    assert all(call == calls[0] for call in calls)


def test_a_thread_that_sets_cells_while_a_frame_is_reduced_changes_nothing_read():
    """The reduction reads the frame's texts without the GIL: a notebook's
    other thread that writes longer texts into the frame meanwhile must
    neither crash the interpreter nor change what was read."""
    rows = 100_000
    frame = pd.DataFrame({"shadow_angle": ["45"] * rows, "time": ["10.30.0"] * rows, "comment": ["a"] * rows})
    started = threading.Event()
    make = umbrant._frames.FrameCopy.make

    def make_and_tell(copy):
        started.set()  # the reduction runs on its own thread from here
        make(copy)

    def write_longer_texts():
        started.wait()
        for row in range(rows - 1, -1, -1):  # from the end, ahead of the reduction
            frame.iat[row, 2] = "L" * 10_000

    writer = threading.Thread(target=write_longer_texts)
    umbrant._frames.FrameCopy.make = make_and_tell
    try:
        writer.start()
        reduced = umbrant.reduce(frame, **PLACE)
    finally:
        umbrant._frames.FrameCopy.make = make
        started.set()
        writer.join()
    assert len(reduced) == rows
    assert (reduced["y"] == 55.6).all()


def test_ctrl_c_interrupts_a_long_reduction():
    frame = big_frame(2_000_000)
    timer = threading.Timer(0.3, _thread.interrupt_main)
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            umbrant.reduce(frame, **PLACE)
    finally:
        timer.cancel()
    # The module still answers after it.
    assert umbrant.sun_position(237.8, 37.45, "2001-06-21T17:30:00Z")[0] == pytest.approx(100.596, abs=1e-3)


def _big_notebook(folder, copies):
    """The example notebook's samples copied under new names: a field
    season's notebook, long enough to take a while to orient."""
    lines = (EXAMPLES / "bodega-orient.txt").read_text().splitlines()
    out = lines[:2]
    for copy in range(copies):
        for line in lines[2:]:
            fields = line.split("\t")
            fields[0] = f"c{copy}{fields[0]}"
            if fields[1]:
                fields[1] = f"c{copy}{fields[1]}"
            out.append("\t".join(fields))
    path = folder / "season.txt"
    path.write_text("\n".join(out) + "\n")
    return path


def _folder_state(folder):
    return {p.relative_to(folder): p.read_bytes() for p in sorted(folder.rglob("*")) if p.is_file()}


INTERRUPTED = [
    # what is called with (folder, a long input): it must stop on Ctrl+C and leave folder as it was
    ("check", lambda folder, long_csv, notebook: umbrant.check(long_csv, **PLACE)),
    ("write_magic", lambda folder, long_csv, notebook: umbrant.write_magic(folder, notebook, utc_offset=-7)),
    ("write_sam", lambda folder, long_csv, notebook: umbrant.write_sam(folder, notebook, utc_offset=-7)),
    ("read_samples", lambda folder, long_csv, notebook: umbrant.read_samples(notebook, utc_offset=-7)),
]


@pytest.mark.parametrize("name,call", INTERRUPTED, ids=[name for name, _ in INTERRUPTED])
def test_ctrl_c_interrupts_a_long_run_and_leaves_the_folder_as_it_was(tmp_path, name, call):
    long_csv = tmp_path / "long.csv"
    long_csv.write_text(READINGS + "45,10.30.0\n" * 1_500_000)
    notebook = _big_notebook(tmp_path, 3000)
    folder = tmp_path / "out"
    folder.mkdir()
    (folder / "samples.txt").write_text("tab\tsamples\nthe user's own table\n")
    before = _folder_state(folder)
    timer = threading.Timer(0.2, _thread.interrupt_main)
    warnings.simplefilter("ignore", umbrant.ReadingWarning)
    started = time.monotonic()
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            call(folder, long_csv, notebook)
    finally:
        timer.cancel()
    assert _folder_state(folder) == before
    assert sorted(p.name for p in tmp_path.iterdir()) == ["long.csv", "out", "season.txt"]
    assert time.monotonic() - started < 30


def test_ctrl_c_stops_write_sam_while_it_writes_the_localities(tmp_path):
    """A season's localities, thousands of sample files: Ctrl+C a third of
    the way through stops the call well before a whole run would end, and
    the folder is left as it was."""
    lines = (EXAMPLES / "bodega-orient.txt").read_text().splitlines()
    season = lines[:2]
    for copy in range(600):
        for line in lines[2:]:
            fields = line.split("\t")
            fields[0] = f"{copy:03d}{fields[0][2:]}"  # names as short as the sample files take
            season.append("\t".join(fields))
    notebook = tmp_path / "season.txt"
    notebook.write_text("\n".join(season) + "\n")
    warnings.simplefilter("ignore", umbrant.ReadingWarning)
    runs = []
    for run in range(2):  # the faster of two whole runs: the first reads the files cold
        started = time.monotonic()
        umbrant.write_sam(tmp_path / f"whole{run}", notebook, utc_offset=-7)
        runs.append(time.monotonic() - started)
    whole = min(runs)
    folder = tmp_path / "out"
    folder.mkdir()
    timer = threading.Timer(whole / 3, _thread.interrupt_main)
    started = time.monotonic()
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            umbrant.write_sam(folder, notebook, utc_offset=-7)
    finally:
        timer.cancel()
    assert time.monotonic() - started < 0.8 * whole
    assert list(folder.iterdir()) == []


NOTEBOOK = EXAMPLES / "bodega-orient.txt"

MESSAGES = [
    # call, exception, what the message starts with, words it must not have
    (lambda tmp: umbrant.check(pd.DataFrame()), ValueError, "the DataFrame has no columns", ()),
    (lambda tmp: umbrant.reduce(READINGS, **{**PLACE, "hours_to_gmt": True}), TypeError,
     "hours_to_gmt=True: hours_to_gmt takes a value", ("--",)),
    (lambda tmp: umbrant.check(READINGS, **{**PLACE, "hours_to_gmt": False}), TypeError,
     "hours_to_gmt=False: hours_to_gmt takes a value", ()),
    (lambda tmp: umbrant.reduce(READINGS, longitude=237.8, latitude=37.45, date="2001-06-21", utc_offset="x"),
     ValueError, "utc_offset", ("--utc",)),
    (lambda tmp: umbrant.reduce(READINGS, **PLACE, utc_offset="-7"), ValueError,
     "the offset from GMT is given twice: by hours_to_gmt= and by utc_offset=", ()),
    # a notebook without its clock: the keywords that give it
    (lambda tmp: umbrant.write_magic(tmp / "magic", NOTEBOOK), ValueError, str(NOTEBOOK),
     ("--hours-to-gmt", "umbrant-series")),
    # a frame whose time is its index: no advice on a delimiter it does not have
    (lambda tmp: umbrant.reduce(pd.DataFrame({"shadow_angle": [45]}, index=pd.Index(["10:30"], name="time")),
                                **PLACE), ValueError, "missing the time", ("delimiter", "--column")),
    (lambda tmp: umbrant.check(pd.DataFrame({"shadow_angle": [45]}), **PLACE), ValueError, "missing the time",
     ("delimiter", "umbrant-series", "<stdin>")),
    (lambda tmp: umbrant.check("\n", **PLACE), OSError, "the text: empty", ("<stdin>", "umbrant-series")),
    (lambda tmp: umbrant.check("", **PLACE), ValueError, "a file name is empty", ()),
    # the folder is a file: the cause first, naming the folder argument; the
    # warnings on the notebook's readings come as warnings
    (lambda tmp: umbrant.write_sam(tmp / "taken", NOTEBOOK, utc_offset=-7), OSError,
     "folder {tmp}/taken: not a folder", ("--sam", "umbrant-series", "compass disturbed")),
    (lambda tmp: umbrant.write_magic("", NOTEBOOK, utc_offset=-7), OSError, 'folder "": cannot be made', ("--magic",)),
    (lambda tmp: umbrant.read_samples(tmp / "none.txt", utc_offset=-7), OSError, "{tmp}/none.txt: No such file",
     ("umbrant-series",)),
    # a folder that is no path, or one no file system can hold
    (lambda tmp: umbrant.write_magic(3, NOTEBOOK, utc_offset=-7), TypeError, "folder: a path, not int", ()),
    (lambda tmp: umbrant.write_sam(f"{tmp}/a\0b", NOTEBOOK, utc_offset=-7), ValueError,
     "folder: a path cannot hold a NUL character", ("not a regular file",)),
]


@pytest.mark.parametrize("call,exception,start,absent", MESSAGES)
def test_an_error_says_its_cause_first_in_the_module_s_terms(tmp_path, call, exception, start, absent):
    (tmp_path / "taken").write_text("mine")
    with warnings.catch_warnings(record=True) as said:
        warnings.simplefilter("always")
        with pytest.raises(exception) as raised:
            call(tmp_path)
    message = str(raised.value)
    assert message.startswith(start.format(tmp=tmp_path)), message
    for word in absent:
        assert word not in message
    assert all(w.category is umbrant.ReadingWarning for w in said)
    assert (tmp_path / "taken").read_text() == "mine"


def test_warnings_before_an_error_come_as_reading_warnings(tmp_path):
    (tmp_path / "taken").write_text("mine")
    with pytest.warns(umbrant.ReadingWarning, match="compass disturbed"):
        with pytest.raises(OSError, match="^folder .*taken: not a folder$"):
            umbrant.write_sam(tmp_path / "taken", NOTEBOOK, utc_offset=-7)


MOMENTS = [
    # utc, whether the Sun has a place then
    (np.array([np.iinfo(np.int64).max - 1], dtype="datetime64[s]"), False),
    (np.array([-(10 ** 17)], dtype="datetime64[s]"), False),
    (np.array([10 ** 15], dtype="datetime64[Y]"), False),
    (np.array([10 ** 9], dtype="datetime64[D]"), False),
    (np.array(["10000-01-01"], dtype="datetime64[s]"), False),
    (np.array(["-0001-12-31"], dtype="datetime64[s]"), False),
    (np.array(["9999-12-31T23:59:59"], dtype="datetime64[s]"), True),
    (np.array(["0001-01-01"], dtype="datetime64[s]"), True),
    (np.array(["2300-06-21T12:00"], dtype="datetime64[m]"), True),
    (np.array(["NaT"], dtype="datetime64[s]"), False),
]


@pytest.mark.parametrize("utc,placed", MOMENTS)
def test_a_moment_past_the_years_1_to_9999_has_no_sun(utc, placed):
    azimuth, altitude = umbrant.sun_position(0.0, 38.0, utc)
    assert np.isfinite(azimuth).all() == placed and np.isfinite(altitude).all() == placed


def test_a_text_past_pandas_years_reads_as_the_same_moment_in_numpy():
    assert umbrant.sun_position(0.0, 38.0, "2300-06-21T12:00:00Z") == \
        umbrant.sun_position(0.0, 38.0, np.datetime64("2300-06-21T12:00:00"))
    assert np.isfinite(umbrant.sun_position(0.0, 38.0, "9999-12-31T23:59Z")[0])


def test_series_of_different_indexes_are_aligned_as_pandas_aligns_them():
    longitude = pd.Series([237.8, 237.8], index=[5, 7])
    latitude = pd.Series([37.45, 37.45], index=[0, 7])
    utc = pd.Series(["2001-06-21T17:30Z", "2001-06-21T17:30Z"], index=[5, 7])
    azimuth, altitude = umbrant.sun_position(longitude, latitude, utc)
    alone = umbrant.sun_position(237.8, 37.45, "2001-06-21T17:30Z")
    assert list(azimuth.index) == [0, 5, 7] == list((longitude + latitude).index)
    assert np.isnan(azimuth[0]) and np.isnan(azimuth[5]) and (azimuth[7], altitude[7]) == alone
    with pytest.raises(ValueError, match="indexes"):
        umbrant.sun_position(pd.Series([1.0, 2.0], index=[1, 1]), pd.Series([3.0], index=[2]), "2001-06-21T17:30Z")
