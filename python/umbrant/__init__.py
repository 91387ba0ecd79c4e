"""Umbrant for Python: the Sun's place, the Y angle of sun-compass readings
and the checks of their series, with the answers of the Umbrant window and
umbrant-series, DataFrames in and out.

    >>> import umbrant
    >>> readings = umbrant.reduce("morning.csv", longitude=121.5, latitude=24.9,
    ...                           date="2024-06-21", hours_to_gmt=-8)

The keywords are the options of umbrant-series, with _ for -.
"""

import io
import os
import warnings

import numpy as np
import pandas as pd

from . import _umbrant
from . import _frames
from . import _options
from ._reports import Check, SeriesReport, check

__all__ = [
    "ReadingWarning",
    "Check",
    "SeriesReport",
    "sun_position",
    "declination",
    "reduce",
    "check",
    "read_samples",
    "write_magic",
    "write_sam",
]


class ReadingWarning(UserWarning):
    """What umbrant-series says of a file's readings: FILE:LINE: message."""


def _aligned(longitude, latitude, utc):
    """Series among the arguments aligned on their indexes, as pandas
    aligns the operands of arithmetic: the union of the labels, NaN (or NaT)
    where a Series has no value for one."""
    series = [v for v in (longitude, latitude, utc) if isinstance(v, pd.Series)]
    if len(series) < 2 or all(s.index.equals(series[0].index) for s in series[1:]):
        return longitude, latitude, utc
    index = series[0].index
    for s in series[1:]:
        index = index.union(s.index)
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", FutureWarning)  # pandas 1.5 on duplicate labels: raised below
            return tuple(v.reindex(index) if isinstance(v, pd.Series) else v for v in (longitude, latitude, utc))
    except ValueError as error:
        raise ValueError("longitude, latitude and utc: Series of different indexes are aligned on them, "
                         f"and these cannot be ({error}): give Series of one index, or arrays") from None


def _points(longitude, latitude, utc):
    longitude, latitude, utc = _aligned(longitude, latitude, utc)
    lon = np.asarray(longitude, dtype=np.float64)
    lat = np.asarray(latitude, dtype=np.float64)
    if np.any(np.abs(lat) > 90):
        raise ValueError("latitude: degrees north, -90 to 90")
    if np.any((lon < -180) | (lon > 360)):
        raise ValueError("longitude: degrees east, -180 to 360")
    utc_is_scalar = np.ndim(utc) == 0 and not isinstance(utc, (pd.Series, pd.Index))
    seconds = _frames.utc_seconds(utc)
    if utc_is_scalar:
        seconds = seconds.reshape(())
    else:
        seconds = seconds.reshape(np.shape(utc))
    lon, lat, seconds = np.broadcast_arrays(lon, lat, seconds)
    index = next((v.index for v in (longitude, latitude, utc) if isinstance(v, pd.Series)), None)
    return lon, lat, seconds, index


def _shaped(values, shape, index):
    values = values.reshape(shape)
    if index is not None and values.ndim == 1 and len(index) == len(values):
        return pd.Series(values, index=index)
    return float(values) if values.ndim == 0 else values


def sun_position(longitude, latitude, utc):
    """The Sun's (azimuth, altitude), degrees, seen from a place at a UTC moment.

    longitude: degrees east (-180 to 360); latitude: degrees north; utc:
    numpy datetime64, pandas Timestamps or ISO 8601 strings, to the second.
    Scalars, arrays or pandas Series, broadcast together; Series of
    different indexes are aligned on them first, as pandas aligns the
    operands of arithmetic (the union of the labels, NaN where a Series has
    no value), and the answers are Series of that index. The azimuth counts
    from north through east, the altitude is geometric (no refraction).
    NaN where a value is missing and for a moment outside the years 1 to
    9999 (numpy's datetime64 holds far more).
    """
    lon, lat, seconds, index = _points(longitude, latitude, utc)
    shape = lon.shape
    azimuth, altitude = _umbrant._sun_position(lon.ravel(), lat.ravel(), seconds.ravel())
    return _shaped(azimuth, shape, index), _shaped(altitude, shape, index)


def declination(longitude, latitude, utc):
    """IGRF-14's magnetic declination, degrees east, at places and UTC
    moments (as sun_position takes them); NaN outside 1900-2030 or at a pole."""
    lon, lat, seconds, index = _points(longitude, latitude, utc)
    shape = lon.shape
    return _shaped(_umbrant._declination(lon.ravel(), lat.ravel(), seconds.ravel()), shape, index)


def _warn(messages, name=None, stacklevel=3):
    """Each line the command said, as a ReadingWarning; standard input named name."""
    for line in messages.decode("utf-8", "replace").splitlines():
        if name is not None and line.startswith("<stdin>"):
            line = name + line[len("<stdin>"):]
        if line:
            warnings.warn(line, ReadingWarning, stacklevel=stacklevel)


def _source_text(source):
    """The bytes of a file object or of CSV text; None for anything else."""
    if hasattr(source, "read"):
        data = source.read()
        return _utf8(data) if isinstance(data, str) else bytes(data)
    if isinstance(source, (bytes, bytearray, memoryview)):
        return bytes(source)
    if isinstance(source, str) and ("\n" in source or "\r" in source):
        return _utf8(source)
    return None


def _utf8(text):
    """The UTF-8 of text, the bytes a file read with surrogateescape gave
    back as they were; a lone surrogate of any other kind is a ValueError
    that says where."""
    try:
        return text.encode("utf-8", "surrogateescape")
    except UnicodeEncodeError as error:
        raise ValueError(f"the text is no Unicode a file can hold at character {error.start} "
                         f"({error.reason}: {text[error.start]!r})") from None


def reduce(source, **options):
    """Reduces readings as umbrant-series does: the Sun's azimuth and altitude,
    the Y angle, the UTC moment and a note for every row.

    source: a path (or a list of paths), a file object, CSV text or a pandas
    DataFrame. options: the options of umbrant-series as keywords
    (longitude=, latitude=, date=, hours_to_gmt=, utc_offset=, time_zone=,
    date_format=, locale=, delimiter=, high_sun=, columns={"longitude":
    "Easting"}, ...).

    Returns a DataFrame with every input column and the command's answer
    columns: azimuth and altitude (floats, full precision), y (the window's
    answer, one decimal), utc (timezone-aware), note, and declination and
    model_declination with a compass column. A reading that cannot be
    reduced has its note and empty answers; what the command says of the
    readings comes as ReadingWarning. A usage error is a ValueError, a file
    that cannot be read an OSError, both saying the cause first; a keyword
    that takes a value given True or False is a TypeError.
    """
    words = _options.arguments("reduce", options)
    name = "<DataFrame>" if isinstance(source, pd.DataFrame) else "<text>"
    try:
        if isinstance(source, pd.DataFrame):
            names, columns = _frames.frame_columns(source)
            copy = _frames.FrameCopy(source)
            result = _umbrant._reduce_frame(_options.wire(words), _options.wire(names), columns, copy.make)
            frame = source
        else:
            files = _options.paths(source)
            if files is not None:
                result = _umbrant._reduce_files(_options.wire(words + ["--"] + files))
            else:
                text = _source_text(source)
                if text is None:
                    raise TypeError("source: a path, a file object, CSV text or a DataFrame, "
                                    f"not {type(source).__name__}")
                result = _umbrant._reduce_files(_options.wire(words), text)
            frame = copy = None
    except ValueError as error:
        raise _options.usage_error("reduce", error, _SOURCE_NAMES[name], name == "<DataFrame>") from None
    except OSError as error:
        if type(error) is not OSError:
            raise
        raise OSError(_options.module_terms(str(error), _SOURCE_NAMES[name])) from None
    _warn(result["messages"], name)
    return _frames.answer_frame(result, frame, copy)


# How a message names standard input, by the name its warnings give it.
_SOURCE_NAMES = {"<DataFrame>": "the DataFrame", "<text>": "the text"}


def raise_run_failure(status, lines, folder_option=None, source=None, stacklevel=4):
    """After a run umbrant-series ended with status 2: what it said of the
    readings as ReadingWarning, then its error, cause first, in the
    module's terms: ValueError for a usage error, OSError for a file."""
    warned, errors, usage = _options.run_failure(status, lines)
    for line in warned:
        warnings.warn(line, ReadingWarning, stacklevel=stacklevel)
    text = _options.module_terms("\n".join(errors), source=_SOURCE_NAMES.get(source), folder_option=folder_option,
                                 frame=source == "<DataFrame>")
    raise (ValueError if usage else OSError)(text)


def _run(function, words, folder_option=None, folder=None, sources=()):
    """Runs umbrant-series; its messages, or the error it ends with."""
    files = []
    for source in sources:
        files.extend(_options.paths(source) or [])
    if folder is not None:
        if not isinstance(folder, (str, bytes, os.PathLike)):
            raise TypeError(f"folder: a path, not {type(folder).__name__}")
        folder = os.fsdecode(folder)
        if "\0" in folder:
            raise ValueError("folder: a path cannot hold a NUL character")
        words = words + [f"--{folder_option}={folder}"]
    try:
        status, _, messages, _ = _umbrant._run(_options.wire(words + ["--"] + files))
    except ValueError as error:
        raise _options.usage_error(function, error) from None
    lines = [line for line in messages.decode("utf-8", "replace").splitlines() if line]
    if status == 2:
        raise_run_failure(status, lines, folder_option if folder is not None and function != "read_samples" else None)
    return lines


def _notebook_paths(paths):
    files = _options.paths(paths)
    if files is None:
        raise TypeError("paths: a path or a list of paths of field notebooks or site sheets")
    return files


def write_magic(folder, paths, **options):
    """Writes the MagIC tables samples.txt, sites.txt and locations.txt of
    field notebooks to folder, as umbrant-series --magic does (all or none;
    measurements kept). Returns the messages. Ctrl+C (KeyboardInterrupt)
    before the tables take their place leaves the folder as it was; so does
    an error, raised after the messages on the readings came as
    ReadingWarning. The tables take their place together at the end of the
    call, so a Ctrl+C just after that is raised with them written whole."""
    words = _options.arguments("write_magic", options)
    return _run("write_magic", words, "magic", folder, [_notebook_paths(paths)])


def write_sam(folder, paths, **options):
    """Writes each site's locality for the magnetometer's software to
    folder/SITE, as umbrant-series --sam does. Returns the messages; Ctrl+C
    and errors leave the folder as write_magic does."""
    words = _options.arguments("write_sam", options)
    return _run("write_sam", words, "sam", folder, [_notebook_paths(paths)])


def read_samples(paths, **options):
    """The samples of field notebooks or site sheets as a DataFrame: the
    rows umbrant-series --magic writes to samples.txt. Messages come as
    ReadingWarning."""
    import tempfile

    words = _options.arguments("read_samples", options)
    with tempfile.TemporaryDirectory(prefix="umbrant-") as folder:
        messages = _run("read_samples", words, "magic", folder, [_notebook_paths(paths)])
        for line in messages:
            warnings.warn(line, ReadingWarning, stacklevel=2)
        return pd.read_csv(os.path.join(folder, "samples.txt"), sep="\t", skiprows=1)
