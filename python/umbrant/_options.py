"""Keywords as the command line of umbrant-series.

Each keyword becomes the option of the same name (``hours_to_gmt=8`` is
``--hours-to-gmt=8``), so the command's own parser reads it: every option,
present and future, behaves as it does for the command, and a bad one is
refused with the command's text.
"""

import math
import numbers
import os
from collections.abc import Mapping

# What each function writes itself, so no keyword may name it.
_OWN_OUTPUTS = ("output", "summary", "plot", "magic", "sam")


def _value_text(key, value):
    if isinstance(value, str):
        return value
    if isinstance(value, os.PathLike):
        return os.fsdecode(value)
    if isinstance(value, numbers.Integral):
        return str(int(value))
    if isinstance(value, numbers.Real):
        number = float(value)
        if not math.isfinite(number):
            raise ValueError(f"{key}: a finite number, not {number!r}")
        return repr(number)
    raise TypeError(f"{key}: a number or a text, not {type(value).__name__}")


def arguments(function, options, reserved=_OWN_OUTPUTS):
    """The command line of the keywords options, for function's messages."""
    words = []
    for key, value in options.items():
        if key in reserved:
            raise ValueError(f"umbrant.{function}() takes no {key}= keyword: it writes that itself")
        if key == "columns":
            if not isinstance(value, Mapping):
                raise TypeError('columns: a dict of quantity and header, e.g. {"longitude": "Easting"}')
            for quantity, header in value.items():
                words.append(f"--column={_value_text('columns', quantity)}={_value_text('columns', header)}")
            continue
        name = "--" + key.replace("_", "-")
        if value is None or value is False:
            continue
        if value is True:
            words.append(name)
        else:
            words.append(f"{name}={_value_text(key, value)}")
    return words


def usage_error(function, error):
    """The command's usage error as a ValueError naming the keyword."""
    if type(error) is not ValueError:
        return error  # a text Python cannot encode, say: as it came
    text = str(error)
    if text.startswith("Unknown option '") or text.startswith("Unknown options:"):
        text += f" (umbrant.{function}() takes the options of umbrant-series as keywords, - as _)"
    return ValueError(text)


def paths(source):
    """File names of a path or a list of paths; None when source is no path."""
    names = _paths(source)
    if names is not None and any("\0" in name for name in names):
        raise ValueError("a file name with a NUL character in it")
    return names


def _paths(source):
    if isinstance(source, (list, tuple)) and source and all(isinstance(p, (str, os.PathLike)) for p in source):
        return [os.fsdecode(p) for p in source]
    if isinstance(source, os.PathLike) or (isinstance(source, str) and "\n" not in source and "\r" not in source):
        return [os.fsdecode(source)]
    return None
