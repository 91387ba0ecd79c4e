"""DataFrames to and from the C++ core: a frame's columns as arrays, the
answers as typed columns. No reading is computed here."""

import re

import numpy as np
import pandas as pd

from . import _umbrant

_NO_MOMENT = np.iinfo(np.int64).min

# The longest ISO 8601 moment, with nanoseconds and an offset, has 35
# characters: a longer text is refused before pandas' parser, whose time
# grows with the square of a text's length, ever sees it.
_LONGEST_MOMENT = 64


def _refuse_long_texts(values):
    kind = values.dtype.kind
    if kind == "U":
        longest = values.dtype.itemsize // 4
    elif kind == "O":
        longest = max((len(v) for v in np.asarray(values, dtype=object).ravel() if isinstance(v, (str, bytes))),
                      default=0)
    else:
        return
    if longest > _LONGEST_MOMENT:
        raise ValueError(f"utc: a text of {longest} characters is no ISO 8601 moment")


def utc_seconds(utc):
    """Whole seconds since 1970 (UTC) of moments: numpy datetime64, pandas
    Timestamps or ISO 8601 strings; a moment without zone is taken as UTC.
    Missing moments are the NaT sentinel."""
    if isinstance(utc, (pd.Series, pd.Index)):
        values = utc
    else:
        values = np.asarray(utc, dtype=object if isinstance(utc, str) else None)
        if values.dtype.kind == "M":
            return datetime64_seconds(values)
        values = values.ravel() if values.ndim else values.reshape(1)
    _refuse_long_texts(values)
    try:
        moments = pd.to_datetime(values, utc=True)
    except pd.errors.OutOfBoundsDatetime as error:
        seconds = _far_moments(values)
        if seconds is None:
            raise ValueError(f"utc: not a moment pandas reads as ISO 8601 or a datetime: {error}") from None
        return seconds
    except (ValueError, TypeError, OverflowError) as error:
        raise ValueError(f"utc: not a moment pandas reads as ISO 8601 or a datetime: {error}") from None
    index = pd.DatetimeIndex(moments)
    return _floor_seconds(index.asi8, index.isna())


# The moments a calendar date of four digits can give: 0001-01-01 up to
# 10000-01-01 (exclusive), in seconds since 1970.
_FIRST_SECOND = -62_135_596_800
_END_SECOND = 253_402_300_800
# Each numpy unit in seconds, roughly for the years and months: enough to
# tell a value far out of range before an exact conversion could overflow.
_UNIT_SECONDS = {"Y": 31_556_952, "M": 2_629_746, "W": 604_800, "D": 86_400, "h": 3_600, "m": 60, "s": 1,
                 "ms": 1e-3, "us": 1e-6, "ns": 1e-9, "ps": 1e-12, "fs": 1e-15, "as": 1e-18}


def datetime64_seconds(values):
    """Whole seconds since 1970 of numpy datetime64 values, floored; the NaT
    sentinel for NaT and for moments outside the years 1 to 9999, which no
    calendar date of four digits gives (numpy holds years far beyond)."""
    values = np.asarray(values)
    unit, count = np.datetime_data(values.dtype)
    if unit == "generic":
        return np.full(values.shape, _NO_MOMENT, dtype=np.int64)
    raw = values.view(np.int64)
    approximate = raw.astype(np.float64) * count * _UNIT_SECONDS[unit]
    usable = ~np.isnat(values) & (approximate > _FIRST_SECOND - 1e8) & (approximate < _END_SECOND + 1e8)
    safe = np.where(usable, values, np.zeros((), dtype=values.dtype))
    if _UNIT_SECONDS[unit] >= 1:
        seconds = safe.astype("datetime64[s]").view(np.int64)
    else:
        fine = safe.astype(f"datetime64[{unit}]").view(np.int64)
        seconds = np.floor_divide(fine, round(1 / _UNIT_SECONDS[unit]))
    usable &= (seconds >= _FIRST_SECOND) & (seconds < _END_SECOND)
    return np.where(usable, seconds, _NO_MOMENT).astype(np.int64)


_UTC_TEXT = re.compile(r"^\d{4}-\d\d-\d\d([T ]\d\d(:\d\d(:\d\d(\.\d+)?)?)?)?Z?$")


def _far_moments(values):
    """Seconds of ISO 8601 texts in UTC (or without zone) past the years
    pandas' nanoseconds hold (1677-2262), read by numpy; None when any
    value is another kind of moment."""
    texts = list(np.asarray(values, dtype=object).ravel())
    if not all(isinstance(t, str) and _UTC_TEXT.match(t) for t in texts):
        return None
    try:
        moments = np.array([t.rstrip("Z").replace(" ", "T") for t in texts], dtype="datetime64[s]")
    except ValueError:
        return None
    return datetime64_seconds(moments)


def _floor_seconds(nanoseconds, missing):
    seconds = np.floor_divide(nanoseconds, 1_000_000_000)
    return np.where(np.asarray(missing), _NO_MOMENT, seconds).astype(np.int64)


def moments(nanoseconds):
    """Timezone-aware UTC datetimes of nanoseconds since 1970 (NaT the
    sentinel), without a copy."""
    values = np.asarray(nanoseconds, dtype=np.int64).view("datetime64[ns]")
    return pd.arrays.DatetimeArray(values, dtype=pd.DatetimeTZDtype(tz="UTC"))


def frame_columns(frame):
    """A frame's header and its columns as (kind, values, missing) for the core."""
    names = [str(name) for name in frame.columns]
    columns = []
    for position in range(frame.shape[1]):
        series = frame.iloc[:, position]
        dtype = series.dtype
        if dtype == object and pd.api.types.infer_dtype(series, skipna=False) == "string":
            missing = np.zeros(len(series), dtype=bool)  # texts alone: nothing missing, found in one pass
        else:
            missing = np.asarray(series.isna(), dtype=bool)
        if pd.api.types.is_bool_dtype(dtype) and not missing.any():
            columns.append(("b", series.to_numpy(dtype=bool), missing))
        elif pd.api.types.is_signed_integer_dtype(dtype) and not missing.any():
            columns.append(("i", series.to_numpy(dtype=np.int64), missing))
        elif pd.api.types.is_float_dtype(dtype):
            columns.append(("f", series.to_numpy(dtype=np.float64, na_value=np.nan), missing))
        elif pd.api.types.is_datetime64_any_dtype(dtype):
            columns.append(("o", series.astype(str).to_numpy(dtype=object), missing))
        else:
            columns.append(("o", series.to_numpy(dtype=object), missing))
    return names, columns


def _typed(texts):
    """A column of texts as numbers where every filled cell is one."""
    column = pd.Series(texts, dtype=object)
    filled = column != ""
    numbers = pd.to_numeric(column.where(filled), errors="coerce")
    if filled.any() and numbers[filled].notna().all():
        return numbers
    return column


_ANSWERS = ("azimuth", "altitude", "y", "utc", "declination", "model_declination", "note")


class FrameCopy:
    """A deep copy of a frame, made while the core reduces it on a thread of
    its own: the copy of a million rows of str objects is no longer time
    added to the reduction's."""

    def __init__(self, frame):
        self._frame = frame
        self._copy = None

    def make(self):
        self._copy = self._frame.copy()

    def result(self):
        return self._copy


def answer_frame(result, frame=None, copy=None):
    """The DataFrame of a reduction: the output columns in the command's
    order and names, the input's columns from frame or from the file's texts;
    copy, when given, the FrameCopy of frame to add the answers to."""
    rows = len(result["note"])
    answers = {
        "azimuth": result["azimuth"],
        "altitude": result["altitude"],
        "y": result["y"],
        "utc": moments(result["utc"]),
        "declination": result["declination"],
        "model_declination": result["model_declination"],
        "note": result["note"],
    }
    sources = list(result["sources"])
    fields = frame.shape[1] if frame is not None else 0
    if frame is not None and sources[:fields] == list(range(fields)) and all(s < 0 for s in sources[fields:]):
        # The frame's columns as they are, the answers after them.
        out = copy.result() if copy is not None else None
        out = frame.copy() if out is None else out
        for name, source in zip(result["output_header"][fields:], sources[fields:]):
            out[name] = answers[_ANSWERS[-1 - source]]
        return out
    columns = []
    for source in sources:
        if source >= 0:
            if frame is not None:
                columns.append(frame.iloc[:, source].reset_index(drop=True))
            else:
                columns.append(_typed(result["fields"][source]))
        else:
            values = answers[_ANSWERS[-1 - source]]
            columns.append(pd.Series(values, dtype=object if _ANSWERS[-1 - source] == "note" else None))
    out = pd.concat(columns, axis=1) if columns else pd.DataFrame(index=range(rows))
    out.columns = result["output_header"]
    if frame is not None:
        out.index = frame.index
    return out


def frame_text_arguments(frame):
    return frame_columns(frame)
