#!/usr/bin/env python3
"""Runs Umbrant's benchmarks from a Release build and prints one table of
figures and ratios, all measured in this run; with --series, the
companion's figures alone (instructions a row against the calculation run,
rows a second, peak memory).

    python3 bench/report.py BUILD_DIR [--series]
"""
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

STARTUP_RUNS = 21
# The programs run headless; a private runtime directory keeps Qt quiet.
ENV = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=tempfile.mkdtemp(),
           XDG_STATE_HOME=tempfile.mkdtemp())  # the window's journal


def benchmarks(build):
    """Median real time per iteration (ns) and counters of each benchmark."""
    out = subprocess.run(
        [os.path.join(build, "bench", "umbrant_bench"), "--benchmark_format=json",
         "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True, env=ENV).stdout
    figures = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            figures[b["run_name"].split("/")[0]] = b
    return figures


def startup(build, variant):
    """Wall time (ms) to the first expose and peak resident memory (MiB) of
    whole processes, one list entry per run."""
    program = os.path.join(build, "bench", "umbrant_bench_startup")
    args = [program] + ([variant] if variant else [])
    start = time.perf_counter()
    pid = os.posix_spawn(program, args, ENV)
    _, status, usage = os.wait4(pid, 0)
    elapsed = (time.perf_counter() - start) * 1000
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{args} failed")
    return elapsed, usage.ru_maxrss / 1024


def series_run(build, rows_file):
    """Wall time (s) and peak resident memory (MiB) of umbrant-series on a file."""
    program = os.path.join(build, "app", "umbrant-series")
    with open(rows_file, "rb") as rows, open(os.devnull, "wb") as sink:
        start = time.perf_counter()
        proc = subprocess.Popen([program, "--locale", "C"], stdin=rows, stdout=sink,
                                stderr=subprocess.DEVNULL, env=ENV)
        _, status, usage = os.wait4(proc.pid, 0)
        elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) not in (0, 1):
        sys.exit("umbrant-series failed")
    return elapsed, usage.ru_maxrss / 1024


def series_peak_memory(build, count):
    """Peak resident memory (MiB) of umbrant-series on count generated rows,
    streamed through a pipe so that no file of that size is written."""
    generator = subprocess.Popen([os.path.join(build, "bench", "umbrant_series_rows"), str(count)],
                                 stdout=subprocess.PIPE)
    with open(os.devnull, "wb") as sink:
        proc = subprocess.Popen([os.path.join(build, "app", "umbrant-series"), "--locale", "C"],
                                stdin=generator.stdout, stdout=sink, stderr=subprocess.DEVNULL,
                                env=ENV)
        generator.stdout.close()
        _, status, usage = os.wait4(proc.pid, 0)
    generator.wait()
    if os.waitstatus_to_exitcode(status) not in (0, 1):
        sys.exit("umbrant-series failed")
    return usage.ru_maxrss / 1024


def series_seconds(build, rows, *generator_options):
    """Median of 5 whole runs of umbrant-series on rows generated rows, s."""
    with tempfile.NamedTemporaryFile(suffix=".csv") as f:
        subprocess.run([os.path.join(build, "bench", "umbrant_series_rows"), str(rows),
                        *generator_options], stdout=f, check=True)
        f.flush()
        return statistics.median(series_run(build, f.name)[0] for _ in range(5))


def series_figures(build):
    """Rows per second over a million generated rows, without and with a
    compass column, and peak memory for 1 and 10 million rows."""
    rows = 1_000_000
    seconds = series_seconds(build, rows)
    compass_seconds = series_seconds(build, rows, "--compass")
    return rows / seconds, seconds / rows * 1e9, rows / compass_seconds, \
        series_peak_memory(build, rows), series_peak_memory(build, 10 * rows)


def callgrind_instructions(command, *options):
    """Instructions callgrind counts for one run of command (a list)."""
    run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", *options,
                          *command], capture_output=True, text=True, env=ENV)
    counts = re.findall(r"Collected : (\d+)", run.stderr)
    if not counts:
        sys.exit(f"callgrind gave no count for {command}: {run.stderr[-400:]}")
    return int(counts[-1])


def instructions_per_row(build):
    """Instructions a row, counted by callgrind as the difference of runs on
    20,000 and 40,000 generated rows divided by 20,000: umbrant-series FILE
    --output /dev/null, and convert::RunCalculation alone on the same rows'
    eight field texts."""
    series = os.path.join(build, "app", "umbrant-series")
    calculation = os.path.join(build, "bench", "umbrant_calculation_rows")
    counts = {}
    with tempfile.TemporaryDirectory() as folder:
        for rows in (20_000, 40_000):
            path = os.path.join(folder, f"rows{rows}.csv")
            with open(path, "wb") as f:
                subprocess.run([os.path.join(build, "bench", "umbrant_series_rows"), str(rows)], stdout=f,
                               check=True)
            counts[rows] = (callgrind_instructions([series, path, "--output", "/dev/null"]),
                            callgrind_instructions([calculation, path],
                                                   "--toggle-collect=convert::RunCalculation*"))
    return [(counts[40_000][i] - counts[20_000][i]) / 20_000 for i in range(2)]


def series_only(build):
    """The companion's own figures alone: instructions a row against the
    calculation run, rows a second and peak memory for 1 and 3 million rows."""
    series_row, run_row = instructions_per_row(build)
    rows = 1_000_000
    seconds = series_seconds(build, rows)
    compass_seconds = series_seconds(build, rows, "--compass")
    print(f"umbrant-series, instructions a row: {series_row:,.0f}")
    print(f"convert::RunCalculation, instructions a row: {run_row:,.0f}")
    print(f"ratio: {series_row / run_row:.2f} (goal: at most 1)")
    print(f"umbrant-series, rows a second (1M rows): {rows / seconds:,.0f}")
    print(f"umbrant-series with a compass column, rows a second: {rows / compass_seconds:,.0f}")
    print(f"peak memory, 1M / 3M rows: {series_peak_memory(build, rows):.2f} / "
          f"{series_peak_memory(build, 3 * rows):.2f} MiB")


def notebook_seconds(build, samples, output="--magic", runs=5):
    """Median of whole runs of umbrant-series --magic (or --sam, each run into
    a new folder) on a field notebook of samples samples (sites of 7, each
    with a sun and a magnetic azimuth), s."""
    rows = ["tab\tBench", "sample_name\tdate\tlat\tlong\tmag_azimuth\tfield_dip\tshadow_angle\thhmm"
            "\tbedding_dip_direction\tbedding_dip\tsample_class\tsample_lithology"]
    for i in range(samples):
        minute = 10 + i % 7 * 6
        rows.append(f"{i // 7:04d}{chr(97 + i % 7)}\t6/21/01\t38.30\t-123.07\t{(37 * i) % 360}\t60"
                    f"\t{(53 * i) % 360}.5\t9:{minute:02d}\t130\t8\tigneous:intrusive\tgranodiorite")
    program = os.path.join(build, "app", "umbrant-series")
    with tempfile.TemporaryDirectory() as folder:
        notebook = os.path.join(folder, "orient.txt")
        with open(notebook, "w") as f:
            f.write("\n".join(rows) + "\n")
        times = []
        for run in range(runs):
            start = time.perf_counter()
            subprocess.run([program, output, os.path.join(folder, f"out{run}"), "--utc-offset", "-7",
                            "--declination", "site", notebook], check=False, env=ENV,
                           stderr=subprocess.DEVNULL)
            times.append(time.perf_counter() - start)
        return statistics.median(times)


def log_figures(build):
    """The window's log: a row added with 10,000 in the log (median and 95th
    percentile, us), the same in one series of 10,000 (us), and a file of
    100,000 readings opened (s, and the window's longest pause in ms)."""
    out = subprocess.run([os.path.join(build, "bench", "umbrant_bench_log")], check=True,
                         capture_output=True, text=True, env=ENV).stdout
    return [float(x) for x in out.split()]


def samples_figures(build, runs=3):
    """The window's samples view, medians of whole runs: a notebook of 10,000
    samples opened and shown (s), the declination changed and shown again
    (ms), the longest pause of the interface thread meanwhile (ms), and the
    clock changed, every Sun and site worked out again (ms)."""
    figures = []
    for _ in range(runs):
        out = subprocess.run([os.path.join(build, "bench", "umbrant_bench_samples")], check=True,
                             capture_output=True, text=True, env=ENV).stdout.split()
        figures.append([float(x) for x in out[:4]])
    return tuple(statistics.median(f[i] for f in figures) for i in range(4))


def log_memory(build, rows):
    """A file of rows readings opened in a fresh window: the peak resident
    memory (MiB), what the rows keep (MiB) and bytes a row."""
    out = subprocess.run([os.path.join(build, "bench", "umbrant_bench_log"), "--memory", str(rows)], check=True,
                         capture_output=True, text=True, env=ENV).stdout
    return [float(x) for x in out.split()]


def main():
    build = sys.argv[1]
    if sys.argv[2:] == ["--series"]:
        series_only(build)
        return
    series_row, run_row = instructions_per_row(build)
    b = benchmarks(build)
    readings = 4096  # readings per iteration of the per-reading benchmarks
    texts = 12       # texts per iteration of the text benchmarks
    chain = b["SolarChain"]["real_time"] / readings
    bare = b["BareTrigonometry"]["real_time"] / readings
    real = b["TextToReal"]["real_time"] / texts
    from_chars = b["FromChars"]["real_time"] / texts
    run = b["CalculationRun"]["real_time"] / readings
    enter_us = b["EnterInTimeField"]["median_us"]

    rows_per_s, row_ns, compass_rows_per_s, mib_1m, mib_10m = series_figures(build)
    add_us, add_p95_us, one_series_us, open_s, open_pause_ms = log_figures(build)
    peak_100k, kept_100k, row_bytes_100k = log_memory(build, 100000)
    peak_1m, kept_1m, row_bytes_1m = log_memory(build, 1000000)
    notebook_s = notebook_seconds(build, 10000)
    samples_open_s, samples_option_ms, samples_pause_ms, samples_clock_ms = samples_figures(build)
    sam_s = notebook_seconds(build, 10000, "--sam", 3)

    # Alternate the two programs so that both see the same machine.
    form_runs, empty_runs, plain_runs, alone_runs, drawn_runs = [], [], [], [], []
    for _ in range(STARTUP_RUNS):
        form_runs.append(startup(build, None))
        drawn_runs.append(startup(build, "drawn"))
        alone_runs.append(startup(build, "form"))
        empty_runs.append(startup(build, "empty"))
        plain_runs.append(startup(build, "plain"))
    form_ms = statistics.median(r[0] for r in form_runs)
    empty_ms = statistics.median(r[0] for r in empty_runs)
    plain_ms = statistics.median(r[0] for r in plain_runs)
    alone_ms = statistics.median(r[0] for r in alone_runs)
    drawn_ms = statistics.median(r[0] for r in drawn_runs)
    form_mib = max(r[1] for r in form_runs)
    empty_mib = max(r[1] for r in empty_runs)
    plain_mib = max(r[1] for r in plain_runs)

    rows = [
        ("solar chain, per reading", f"{chain:.0f} ns", "bare sin/cos/atan", f"{bare:.0f} ns",
         chain / bare, "about 1.8 (limit)"),
        ("text to real, per text", f"{real:.1f} ns", "std::from_chars", f"{from_chars:.1f} ns",
         real / from_chars, "at most 1.5"),
        ("calculation run, per reading", f"{run:.0f} ns", "solar chain", f"{chain:.0f} ns",
         run / chain, "at most 2"),
        ("Enter in time field to answer, median", f"{enter_us:.1f} us", "", "", None,
         "under 1000 us"),
        ("umbrant-series, rows per second (1M rows)", f"{rows_per_s:,.0f}", "", "", None,
         "at least 500,000"),
        ("umbrant-series with a compass column, rows per second", f"{compass_rows_per_s:,.0f}",
         "without", f"{rows_per_s:,.0f}", compass_rows_per_s / rows_per_s, "at least 400,000"),
        ("umbrant-series, instructions a row (callgrind, 40k less 20k rows)", f"{series_row:,.0f}",
         "calculation run, same rows", f"{run_row:,.0f}", series_row / run_row, "at most 1"),
        ("umbrant-series, per row start to finish", f"{row_ns:.0f} ns", "calculation run",
         f"{run:.0f} ns", row_ns / run, "at most 1.75"),
        ("umbrant-series, peak memory 1M / 10M rows", f"{mib_1m:.1f} / {mib_10m:.1f} MiB",
         "1M rows", f"{mib_1m:.1f} MiB", mib_10m / mib_1m, "the same"),
        ("umbrant-series --magic, a notebook of 10,000 samples", f"{notebook_s:.2f} s", "", "", None,
         "under 1 s"),
        ("umbrant-series --sam, the same notebook (11,429 files)", f"{sam_s:.2f} s", "--magic",
         f"{notebook_s:.2f} s", sam_s / notebook_s, "each file on the disk"),
        ("samples view: a notebook of 10,000 samples opened and shown", f"{samples_open_s:.2f} s", "", "", None,
         "under 1 s"),
        ("samples view: the declination changed, oriented and shown again", f"{samples_option_ms:.0f} ms",
         "longest pause of the window", f"{samples_pause_ms:.0f} ms", None, "under 300 ms; pauses under 50 ms"),
        ("samples view: the clock changed, every Sun and site again", f"{samples_clock_ms:.0f} ms", "", "", None,
         "under 300 ms"),
        ("log: a row added and its series checked (10,000 rows, series of 100)", f"{add_us / 1000:.1f} ms",
         "95th percentile", f"{add_p95_us / 1000:.1f} ms", None, "under 16 ms"),
        ("log: the same, 10,000 rows in one series", f"{one_series_us / 1000:.1f} ms", "", "", None, ""),
        ("log: a file of 100,000 readings opened", f"{open_s:.2f} s", "longest pause of the window",
         f"{open_pause_ms:.0f} ms", None, "responsive"),
        ("log: peak memory, a file of 100,000 / 1,000,000 readings opened", f"{peak_100k:.0f} / {peak_1m:.0f} MiB",
         "kept a row", f"{row_bytes_100k:.0f} / {row_bytes_1m:.0f} B", None, "at most 400 B a row"),
        (f"start-up to exposed, median of {STARTUP_RUNS}", f"{form_ms:.1f} ms",
         "the form alone, no log", f"{alone_ms:.1f} ms", form_ms / alone_ms, "at most 1.10"),
        ("start-up to the log's views drawn as well", f"{drawn_ms:.1f} ms", "the form alone, no log",
         f"{alone_ms:.1f} ms", drawn_ms / alone_ms, ""),
        ("", "", "plain window, same controls", f"{plain_ms:.1f} ms", form_ms / plain_ms, "about 1"),
        ("", "", "empty QWidget", f"{empty_ms:.1f} ms", form_ms / empty_ms, "at most 1.2"),
        ("peak resident memory", f"{form_mib:.1f} MiB", "plain window, same controls",
         f"{plain_mib:.1f} MiB", form_mib / plain_mib, "about 1"),
        ("", "", "empty QWidget", f"{empty_mib:.1f} MiB", form_mib / empty_mib, "at most 1.2"),
    ]
    header = ("measure", "Umbrant", "against", "baseline", "ratio", "goal")
    table = [header] + [(m, u, a, base, "" if r is None else f"{r:.2f}", g)
                        for m, u, a, base, r, g in rows]
    widths = [max(len(row[i]) for row in table) for i in range(len(header))]
    for i, row in enumerate(table):
        print("  ".join(cell.ljust(w) for cell, w in zip(row, widths)).rstrip())
        if i == 0:
            print("  ".join("-" * w for w in widths))


if __name__ == "__main__":
    main()
