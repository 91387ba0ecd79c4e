#!/usr/bin/env python3
"""The Python module's speed against the C++ it binds, measured in one run:
a DataFrame of a million readings against umbrant-series on the same rows
as a CSV file, and sun_position on a million points against the solar
routines' own loop. Medians of five runs, alternated.

    /usr/bin/python3 bench/python_bench.py BUILD_DIR
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time
import warnings

import numpy as np
import pandas as pd

RUNS = 5
POINTS = 1_000_000


def main():
    build = sys.argv[1]
    sys.path.insert(0, os.path.join(build, "python"))
    import umbrant

    warnings.simplefilter("ignore", umbrant.ReadingWarning)
    with tempfile.TemporaryDirectory() as folder:
        rows = os.path.join(folder, "rows.csv")
        with open(rows, "wb") as out:
            subprocess.run([os.path.join(build, "bench", "umbrant_series_rows"), str(POINTS)], stdout=out,
                           check=True)
        frame = pd.read_csv(rows, dtype=str, keep_default_na=False)
        typed = pd.read_csv(rows, dtype={"time": str})
        command, module, module_typed = [], [], []
        for _ in range(RUNS):
            with open(rows, "rb") as source:
                start = time.perf_counter()
                subprocess.run([os.path.join(build, "app", "umbrant-series"), "--locale", "C"], stdin=source,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                command.append(time.perf_counter() - start)
            start = time.perf_counter()
            umbrant.reduce(frame, locale="C")
            module.append(time.perf_counter() - start)
            start = time.perf_counter()
            umbrant.reduce(typed, locale="C")
            module_typed.append(time.perf_counter() - start)

    rng = np.random.default_rng(7)
    lon = rng.uniform(0, 360, POINTS)
    lat = rng.uniform(-89.9, 89.9, POINTS)
    utc = rng.integers(-2_208_988_800, 4_102_444_800, POINTS).astype("datetime64[s]")
    loop, sun = [], []
    for _ in range(RUNS):
        done = subprocess.run([os.path.join(build, "bench", "umbrant_bench_sun_loop"), str(POINTS)],
                              capture_output=True, text=True, check=True)
        loop.append(float(done.stdout.split()[0]))
        start = time.perf_counter()
        umbrant.sun_position(lon, lat, utc)
        sun.append(time.perf_counter() - start)

    c, m, t = statistics.median(command), statistics.median(module), statistics.median(module_typed)
    l, s = statistics.median(loop), statistics.median(sun)
    print(f"{'what':58} {'figure':>10} {'against':>10} {'ratio':>6}  target")
    print(f"{'umbrant.reduce, DataFrame of 1M readings as text':58} {m:9.2f}s {c:9.2f}s {m / c:6.2f}  "
          "at most 1.3 (umbrant-series on the CSV)")
    print(f"{'umbrant.reduce, the same frame typed (floats, ints)':58} {t:9.2f}s {c:9.2f}s {t / c:6.2f}  "
          "at most 1.3")
    print(f"{'umbrant.sun_position, 1M points':58} {s:9.3f}s {l:9.3f}s {s / l:6.2f}  "
          "at most 1.2 (the C++ loop)")


if __name__ == "__main__":
    main()
