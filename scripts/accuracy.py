#!/usr/bin/python3
"""Compares the Sun's azimuth, declination and altitude from Umbrant's solar
routines with ERFA on random moments and places from 1900 to 2100, and the
magnetic model's declination with the model's reference program at the
places of a reference file, and writes docs/accuracy.md and
docs/accuracy-azimuth.png.

    accuracy.py SOLAR_TABLE DECLINATION_TABLE REFERENCE_FILE OUT_DIR SAMPLES

The reference: the Earth's position from ERFA's epv00, observer-centred
(topocentric) place with annual and diurnal aberration, IAU 2006
precession with IAU 2000A nutation (apco13), observed azimuth and
declination from atioq with no refraction. The clock time given to both is
taken as UT1, so the Earth's rotation agrees exactly; ERFA's own UTC-to-TT
step only moves the Sun's ephemeris time by seconds to minutes, which
changes its place by well under 0.001 degree.
"""
import os
import subprocess
import sys
import warnings

import erfa
import matplotlib
import numpy as np

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

SEED = 20261216
JD_1900 = 2415020.5  # 1900-01-01 0h
JD_2100 = 2488069.5  # 2100-01-01 0h, the end of the ephemeris's stated range


def random_cases(n):
    rng = np.random.default_rng(SEED)
    jd = np.round((JD_1900 + rng.random(n) * (JD_2100 - JD_1900)) * 86400.0) / 86400.0
    latitude = np.degrees(np.arcsin(rng.uniform(-1.0, 1.0, n)))  # uniform over the sphere
    longitude = rng.uniform(0.0, 360.0, n)
    return jd, latitude, longitude


def calendar(jd):
    """Whole-second calendar fields of Julian dates (0h-based)."""
    seconds = np.round((jd - np.floor(jd - 0.5) - 0.5) * 86400.0).astype(np.int64)
    y, m, d, _ = erfa.jd2cal(np.floor(jd - 0.5) + 0.5, 0.0)
    return y, m, d, seconds // 3600, seconds // 60 % 60, seconds % 60


def umbrant(program, fields, latitude, longitude):
    y, m, d, hh, mm, ss = fields
    lines = "".join(
        f"{y[i]} {m[i]} {d[i]} {hh[i]} {mm[i]} {ss[i]} 0 {latitude[i]!r} {longitude[i]!r}\n"
        for i in range(len(y)))
    out = subprocess.run([program], input=lines, capture_output=True, text=True, check=True).stdout
    table = np.array([[float(v) for v in line.split()] for line in out.splitlines()])
    return table[:, 1], table[:, 4], table[:, 5]  # declination, azimuth, altitude


def reference(jd, latitude, longitude):
    """Topocentric observed azimuth, declination and altitude, degrees."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", erfa.ErfaWarning)  # "dubious year" outside UTC's table
        elong = np.radians(np.where(longitude > 180, longitude - 360, longitude))
        phi = np.radians(latitude)
        astrom, _ = erfa.apco13(jd, 0.0, 0.0, elong, phi, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.55)
        tai1, tai2 = erfa.utctai(jd, 0.0)
        tt1, tt2 = erfa.taitt(tai1, tai2)
        pvh, pvb = erfa.epv00(tt1, tt2)
    sun = pvb["p"] - pvh["p"]                      # the Sun, barycentric, AU
    towards = sun - astrom["eb"]                  # from the observer
    natural = towards / np.linalg.norm(towards, axis=-1, keepdims=True)
    proper = erfa.ab(natural, astrom["v"], astrom["em"], astrom["bm1"])
    cirs = np.einsum("nij,nj->ni", astrom["bpn"], proper)
    ri, di = erfa.c2s(cirs)
    aob, zob, _, dob, _ = erfa.atioq(erfa.anp(ri), di, astrom)
    return np.degrees(aob), np.degrees(dob), 90.0 - np.degrees(zob)


def stats(errors):
    a = np.abs(errors)
    return (len(a), np.median(a), np.percentile(a, 95), np.max(a)) if len(a) else (0, 0, 0, 0)


def table(title, groups, azimuth_error, declination_error, altitude_error):
    rows = [f"| {title} | readings | azimuth median | 95th percentile | maximum "
            "| declination median | 95th percentile | maximum "
            "| altitude median | 95th percentile | maximum |",
            "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for name, mask in groups:
        n, am, a95, amax = stats(azimuth_error[mask])
        _, dm, d95, dmax = stats(declination_error[mask])
        _, hm, h95, hmax = stats(altitude_error[mask])
        rows.append(f"| {name} | {n} | {am:.4f} | {a95:.4f} | {amax:.4f} "
                    f"| {dm:.4f} | {d95:.4f} | {dmax:.4f} "
                    f"| {hm:.4f} | {h95:.4f} | {hmax:.4f} |")
    return "\n".join(rows)


def read_reference(path):
    """Rows of decimal year, height km, colatitude, east longitude, X, Y, Z."""
    rows = []
    with open(path) as f:
        for line in f:
            fields = line.split("#")[0].split()
            if len(fields) == 7:
                rows.append([float(v) for v in fields])
    return np.array(rows)


def magnetic_model(program, reference_path):
    """The model's field and declination at the reference points, against the reference's."""
    ref = read_reference(reference_path)
    lines = "".join(f"{r[0]!r} {r[1]!r} {90.0 - r[2]!r} {r[3]!r}\n" for r in ref)
    out = subprocess.run([program], input=lines, capture_output=True, text=True, check=True).stdout
    ours = np.array([[float(v) for v in line.split()] for line in out.splitlines()])
    ref_declination = np.degrees(np.arctan2(ref[:, 5], ref[:, 4]))
    return ref, ours, ref_declination


def model_table(ref, ours, ref_declination):
    rows = ["| year | latitude | longitude | height (km) | reference | Umbrant | difference |",
            "|---:|---:|---:|---:|---:|---:|---:|"]
    for r, o, d in zip(ref, ours, ref_declination):
        rows.append(f"| {r[0]:.1f} | {90.0 - r[2]:.2f} | {r[3]:.2f} | {r[1]:.2f} "
                    f"| {d:.4f} | {o[3]:.4f} | {o[3] - d:+.5f} |")
    return "\n".join(rows)


def main():
    program, model_program, reference_path, out_dir, samples = sys.argv[1:5] + [int(sys.argv[5])]
    jd, latitude, longitude = random_cases(samples)
    fields = calendar(jd)
    declination, azimuth, our_altitude = umbrant(program, fields, latitude, longitude)
    ref_azimuth, ref_declination, altitude = reference(jd, latitude, longitude)

    azimuth_error = (azimuth - ref_azimuth + 180.0) % 360.0 - 180.0
    declination_error = declination - ref_declination
    altitude_error = our_altitude - altitude
    model_ref, model_ours, model_ref_declination = magnetic_model(model_program, reference_path)
    model_error = np.abs(model_ours[:, 3] - model_ref_declination)
    component_error = np.abs(model_ours[:, :3] - model_ref[:, 4:7])
    year = fields[0] + (fields[1] - 0.5) / 12.0

    bands = [("below the horizon", altitude < 0),
             ("0 to 10 degrees", (altitude >= 0) & (altitude < 10)),
             ("10 to 30 degrees", (altitude >= 10) & (altitude < 30)),
             ("30 to 60 degrees", (altitude >= 30) & (altitude < 60)),
             ("60 to 80 degrees", (altitude >= 60) & (altitude < 80)),
             ("80 to 90 degrees", altitude >= 80),
             ("all", altitude > -100)]
    quarters = [(f"{start} to {start + 25}", (year >= start) & (year < start + 25))
                for start in range(1900, 2100, 25)]
    quarters[-1] = ("2075 to 2100", year >= 2075)

    os.makedirs(out_dir, exist_ok=True)
    plot = os.path.join(out_dir, "accuracy-azimuth.png")
    fig, ax = plt.subplots(figsize=(8, 4), dpi=100)
    above = altitude >= 0
    ax.scatter(year[above], np.abs(azimuth_error[above]), s=2, alpha=0.4,
               label="Sun above the horizon")
    ax.set_yscale("log")
    ax.set_xlabel("year")
    ax.set_ylabel("|azimuth error| (degrees)")
    ax.set_title("Umbrant's solar azimuth against ERFA, 1900 to 2100")
    ax.grid(True, which="both", alpha=0.3)
    ax.legend(loc="lower right")
    fig.tight_layout()
    fig.savefig(plot)

    n, am, a95, amax = stats(azimuth_error[above])
    _, dm, d95, dmax = stats(declination_error)
    nh, hm, h95, hmax = stats(altitude_error[above])
    text = f"""# Accuracy of the solar routines

Umbrant computes the Sun's place with a low-precision solar series: short
trigonometric series about the epoch J2000.0 for the declination and right
ascension, and a polynomial for sidereal time. The first part of this page measures it against
ERFA, the reference implementation of the IAU's standards (IAU 2006
precession with IAU 2000A nutation, the Earth's position from epv00,
topocentric place with aberration, no refraction), on {samples} random moments
from 1900 to 2100 and places spread evenly over the Earth. The clock time is
given to both as UT1. Errors are in degrees; the azimuth error is the
difference on the circle.

With the Sun above the horizon ({n} readings), the azimuth error has a
median of {am:.4f}, a 95th percentile of {a95:.4f} and a maximum of {amax:.4f}
degrees. The declination error over all readings has a median of {dm:.4f}, a
95th percentile of {d95:.4f} and a maximum of {dmax:.4f} degrees. The altitude
(geometric, as umbrant-series gives it, against ERFA's observed altitude with
no refraction) has with the Sun up a median error of {hm:.4f}, a 95th
percentile of {h95:.4f} and a maximum of {hmax:.4f} degrees; the parallax of
the Sun (at most 0.0024 degree), which the solar series leaves out, is part of it.

Near the zenith the azimuth changes quickly with any small error in the
Sun's place, so its error grows in the top altitude band; the answer's one
decimal (0.1 degree) is coarser than the typical error elsewhere.

## By the Sun's altitude

{table("altitude", bands, azimuth_error, declination_error, altitude_error)}

## By quarter century, all readings

{table("years", quarters, azimuth_error, declination_error, altitude_error)}

## Azimuth error against date

![Azimuth error against date](accuracy-azimuth.png)

# Accuracy of the magnetic model

umbrant-series gives each line with a compass bearing the declination of
IGRF-14, the International Geomagnetic Reference Field, from its own
synthesis (`geomag/`). Against the model's reference program, igrf14syn, at
the {len(model_ref)} places and moments of
[tests/geomag/igrf14-reference.txt](../tests/geomag/igrf14-reference.txt)
(1900 to 2030, heights 28 to 1590 km, where its source is named), the
declination differs by at most {model_error.max():.5f} degree (median
{np.median(model_error):.5f}), and the north, east and down components by at
most {component_error[:, 0].max():.3f}, {component_error[:, 1].max():.3f} and
{component_error[:, 2].max():.3f} nT: the reference program computes in
single precision, about a millionth of the field. The output gives three
decimals of a degree.

{model_table(model_ref, model_ours, model_ref_declination)}

That is the model as published. The model itself describes the main field
of the core: the crust's own field, which it leaves out, moves the
declination at one spot by a few tenths of a degree in most places and by
degrees over magnetised rock, and the field's daily swing by a tenth or so;
its predicted change after 2025 grows less certain towards 2030. An anomaly
of less than a degree is what the model cannot tell from the truth.

Made by `scripts/accuracy` (seed {SEED}); it rebuilds the routines and
repeats every figure here.
"""
    with open(os.path.join(out_dir, "accuracy.md"), "w") as f:
        f.write(text)
    print(f"azimuth (Sun up): median {am:.4f}, 95% {a95:.4f}, max {amax:.4f} degrees")
    print(f"declination: median {dm:.4f}, 95% {d95:.4f}, max {dmax:.4f} degrees")
    print(f"altitude (Sun up): median {hm:.4f}, 95% {h95:.4f}, max {hmax:.4f} degrees")
    print(f"model declination: max {model_error.max():.5f} degrees over {len(model_ref)} points")


if __name__ == "__main__":
    main()
