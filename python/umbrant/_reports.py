"""umbrant.check: the series checks of umbrant-series --summary and --plot,
as reports that show in Jupyter."""

import html
import os
import re
import tempfile
import warnings

import pandas as pd

from . import _frames
from . import _options
from . import _umbrant

_REJECTION = re.compile(r"^(?P<file>.*):(?P<line>\d+): (?P<what>rejected|compass disturbed): "
                        r"(?P<distance>[0-9.,]+) degrees from the")


class SeriesReport:
    """One series as the check reports it: its summary record's figures,
    the rows it rejected, with their distances (degrees), and .picture, its
    own panel of the --plot picture (SVG; empty past the panels drawn)."""

    def __init__(self, record, rejected, picture):
        self.record = record
        self.name = str(record["series"])
        self.rows = (int(record["first_line"]), int(record["last_line"]))
        self.readings = int(record["readings"])
        self.used = int(record["used"])
        compass = "mean_declination" in record.index
        self.mean = _number(record["mean_declination" if compass else "mean_y"])
        self.sd = _number(record["sd_declination" if compass else "sd_y"])
        self.drift = _number(record["drift_per_hour"])
        self.suggestion = _text(record["suggestion"])
        self.remarks = [r for r in _text(record["remarks"]).split("; ") if r]
        self.model_declination = _number(record["model_declination"]) if compass else None
        self.anomaly = _number(record["anomaly"]) if compass else None
        self.rejected = rejected
        self.picture = picture

    def __repr__(self):
        return (f"SeriesReport({self.name!r}, rows {self.rows[0]}-{self.rows[1]}, {self.used} of "
                f"{self.readings} used, mean {self.mean}, sd {self.sd})")

    def _repr_html_(self):
        table = self.record.to_frame().T.to_html(index=False, na_rep="")
        return f"<div>{table}{self.picture}</div>"

    def _repr_svg_(self):
        return self.picture or None


class Check(list):
    """The reports of every series, with .summary (the --summary records as
    a DataFrame), .picture (the --plot SVG) and .messages."""

    def __init__(self, reports, summary, picture, messages):
        super().__init__(reports)
        self.summary = summary
        self.picture = picture
        self.messages = messages

    def _repr_html_(self):
        return f"<div>{self.summary.to_html(index=False, na_rep='')}{self.picture}</div>"

    def _repr_svg_(self):
        return self.picture


_SOURCE_NAMES = {"<DataFrame>": "the DataFrame", "<text>": "the text"}


def _named(svg, name):
    """An SVG picture with standard input called name."""
    return svg.replace("&lt;stdin&gt;", html.escape(name)).replace("<stdin>", html.escape(name))


def _number(value):
    try:
        return float(str(value).replace(",", "."))
    except ValueError:
        return float("nan")


def _text(value):
    return "" if pd.isna(value) else str(value)


def check(source, **options):
    """Checks each series of readings as umbrant-series --summary does:
    the mean on the circle, spread, outliers rejected, drift and a suggested
    slip; with a compass column, the site's declinations. source and
    options as for reduce. Returns a Check: a list of SeriesReport, with
    .summary as a DataFrame and the picture --plot draws, both shown inline
    in Jupyter."""
    from . import ReadingWarning

    words = _options.arguments("check", options)
    text = None
    files = None
    if isinstance(source, pd.DataFrame):
        if source.shape[1] == 0:
            raise ValueError("the DataFrame has no columns: give it a header of the readings' quantities")
        names, columns = _frames.frame_columns(source)
        try:
            text, delimiter = _umbrant._frame_text(_options.wire(words), _options.wire(names), columns)
        except ValueError as error:
            raise _options.usage_error("check", error, "the DataFrame", True) from None
        if "delimiter" not in options:
            words = words + [f"--delimiter={delimiter}"]
    else:
        files = _options.paths(source)
        if files is None:
            from . import _source_text
            text = _source_text(source)
            if text is None:
                raise TypeError(f"source: a path, a file object, CSV text or a DataFrame, not {type(source).__name__}")
    with tempfile.TemporaryDirectory(prefix="umbrant-") as folder:
        summary_path = os.path.join(folder, "summary.csv")
        plot_path = os.path.join(folder, "plot.svg")
        words = words + [f"--summary={summary_path}", f"--plot={plot_path}", "--"] + (files or ["-"])
        name = None if files is not None else "<DataFrame>" if isinstance(source, pd.DataFrame) else "<text>"
        try:
            status, _, messages, panels = _umbrant._run(_options.wire(words), text)
        except ValueError as error:
            raise _options.usage_error("check", error, _SOURCE_NAMES.get(name), name == "<DataFrame>") from None
        lines = [line for line in messages.decode("utf-8", "replace").splitlines() if line]
        if name is not None:
            lines = [name + line[len("<stdin>"):] if line.startswith("<stdin>") else line for line in lines]
        if status == 2:
            from . import raise_run_failure
            raise_run_failure(status, lines, source=name)
        summary = pd.read_csv(summary_path, dtype={"series": str, "suggestion": str, "remarks": str},
                              sep=None, engine="python") if os.path.getsize(summary_path) else pd.DataFrame()
        with open(plot_path, encoding="utf-8") as plot:
            picture = plot.read()
        panels = [panel.decode("utf-8") for panel in panels]
        if name is not None:
            # Standard input is the frame or the text: named so in the records and pictures.
            summary = summary.apply(lambda column: column.str.replace("<stdin>", name, regex=False)
                                    if column.dtype == object else column)
            picture, panels = _named(picture, name), [_named(panel, name) for panel in panels]
    for line in lines:
        warnings.warn(line, ReadingWarning, stacklevel=2)
    rejections = [m for m in map(_REJECTION.match, lines) if m]
    reports = []
    for number, (_, record) in enumerate(summary.iterrows()):
        first, last = int(record["first_line"]), int(record["last_line"])
        rejected = pd.DataFrame(
            [(int(m["line"]), _number(m["distance"])) for m in rejections if first <= int(m["line"]) <= last],
            columns=["line", "distance"])
        # Past the picture's panels a series has none of its own.
        panel = panels[number] if number < len(panels) else ""
        reports.append(SeriesReport(record, rejected, panel))
    return Check(reports, summary, picture, lines)
