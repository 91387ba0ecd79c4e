"""Keywords as the command line of umbrant-series.

Each keyword becomes the option of the same name (``hours_to_gmt=8`` is
``--hours-to-gmt=8``), so the command's own parser reads it: every option,
present and future, behaves as it does for the command, and a bad one is
refused with the command's text.
"""

import math
import numbers
import os
import re
from collections.abc import Mapping

from . import _umbrant

# What each function writes itself, so no keyword may name it.
_OWN_OUTPUTS = ("output", "summary", "plot", "magic", "sam")


def _value_text(key, value):
    if isinstance(value, str):
        wire([value], key)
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


def wire(words, key=None):
    """Texts as the core takes them, UTF-8 bytes: the bytes a file name or a
    file's header gave back by surrogateescape as they were. A lone
    surrogate of any other kind is no text a file or a command line can
    hold: a ValueError that shows the text."""
    out = []
    for word in words:
        if isinstance(word, str):
            try:
                word = word.encode("utf-8", "surrogateescape")
            except UnicodeEncodeError as error:
                where = f"{key}: " if key else ""
                raise ValueError(f"{where}{word!r} is no Unicode a file can hold at character {error.start} "
                                 f"({error.reason})") from None
        out.append(word)
    return out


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
        if value is None:
            continue
        if isinstance(value, bool) or type(value).__name__ == "bool_":
            description = _umbrant._value_option(name[2:])
            if description is not None:
                raise TypeError(f"{key}={value!r}: {key} takes a value, not True or False: {description}")
            if value:
                words.append(name)
        else:
            words.append(f"{name}={_value_text(key, value)}")
    return words


_PROGRAM = "umbrant-series: "
_TRY = "Try 'umbrant-series"
_COLUMN = re.compile(r'--column ([A-Za-z_]+)=(?:"([^"]*)"|([^\s,;)]+))')
_OPTION = re.compile(r"--([a-z][a-z0-9]*(?:-[a-z0-9]+)*)(:?)")


def _keyword(match):
    name = "columns" if match[1] == "column" else match[1].replace("-", "_")
    return name + (":" if match[2] else "=")


def module_terms(text, source=None, folder_option=None, frame=False):
    """What umbrant-series says, in the module's terms: no program name,
    keywords for options (utc_offset= for --utc-offset), the folder
    argument for folder_option's folder, source ("the DataFrame") for
    standard input; for a frame, no advice on its delimiter."""
    lines = []
    for line in text.splitlines():
        if line.startswith(_PROGRAM):
            line = line[len(_PROGRAM):]
        if frame and "name the delimiter with --delimiter" in line:
            continue
        if source is not None:
            line = line.replace("<stdin>", source)
        if folder_option is not None:
            line = line.replace(f"--{folder_option} : ", 'folder "": ').replace(f"--{folder_option} ", "folder ")
        line = _COLUMN.sub(lambda m: f'columns={{"{m[1]}": "{m[2] if m[2] is not None else m[3]}"}}', line)
        lines.append(_OPTION.sub(_keyword, line))
    return "\n".join(lines)


def run_failure(status, messages):
    """The warnings and the error of a run that umbrant-series ended with
    status 2: (warnings, error lines, whether it is a usage error)."""
    usage = any(line.startswith(_TRY) for line in messages)
    said = [line for line in messages if not line.startswith(_TRY)]
    errors = [line for line in said if line.startswith(_PROGRAM) or line.startswith("  ")]
    warnings_ = [line for line in said if line not in errors]
    return warnings_, errors or said, usage


def usage_error(function, error, source=None, frame=False):
    """The command's usage error as a ValueError naming the keyword."""
    if type(error) is not ValueError:
        return error  # a text Python cannot encode, say: as it came
    text = module_terms(str(error), source=source, frame=frame)
    if text.startswith("Unknown option '") or text.startswith("Unknown options:"):
        text += f" (umbrant.{function}() takes the options of umbrant-series as keywords, - as _)"
    return ValueError(text)


def paths(source):
    """File names of a path or a list of paths; None when source is no path."""
    names = _paths(source)
    if names is not None and any("\0" in name for name in names):
        raise ValueError("a file name with a NUL character in it")
    if names is not None and any(name == "" for name in names):
        raise ValueError('a file name is empty: "" names no file (CSV text has a line break)')
    return names


def _paths(source):
    if isinstance(source, (list, tuple)) and source and all(isinstance(p, (str, os.PathLike)) for p in source):
        return [os.fsdecode(p) for p in source]
    if isinstance(source, os.PathLike) or (isinstance(source, str) and "\n" not in source and "\r" not in source):
        return [os.fsdecode(source)]
    return None
