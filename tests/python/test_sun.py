"""sun_position and declination: the window's solar routines at random
moments, as umbrant-series gives them for the same readings in UTC."""

import csv
import io

import numpy as np
import pandas as pd
import pytest

import umbrant
from conftest import run_series


def random_points(count, seed):
    rng = np.random.default_rng(seed)
    longitude = rng.uniform(-180, 360, count).round(4)
    latitude = rng.uniform(-89.9, 89.9, count).round(4)
    seconds = rng.integers(-2_208_988_800, 4_102_444_800, count)  # 1900 to 2100
    return longitude, latitude, seconds.astype("datetime64[s]")


def test_the_sun_at_random_moments_is_the_commands(program):
    longitude, latitude, utc = random_points(2000, 7)
    rows = ["longitude,latitude,timestamp,shadow_angle"]
    for lon, lat, moment in zip(longitude, latitude, utc):
        east = lon + 360 if lon < 0 else lon  # the command reads longitudes east, 0 to 360
        rows.append(f"{east!r},{lat!r},{np.datetime_as_string(moment)}Z,0")
    status, output, messages = run_series(program, stdin="\n".join(rows).encode())
    assert status == 0, messages
    written = list(csv.DictReader(io.StringIO(output)))
    azimuth, altitude = umbrant.sun_position(longitude, latitude, utc)
    assert [f"{a:.3f}" for a in azimuth] == [row["azimuth"] for row in written]
    assert [f"{h:.3f}" for h in altitude] == [row["altitude"] for row in written]


def test_moments_in_every_form_give_one_answer():
    one = umbrant.sun_position(237.8, 37.45, "2001-06-21T17:30:00Z")
    forms = [
        np.datetime64("2001-06-21T17:30:00"),
        pd.Timestamp("2001-06-21 10:30:00", tz="America/Los_Angeles"),
        "2001-06-21T19:30:00+02:00",
        pd.Timestamp("2001-06-21T17:30:00.400"),  # to the second, as the window reads it
    ]
    for form in forms:
        assert umbrant.sun_position(237.8, 37.45, form) == one
    # West longitudes count on from 360.
    assert umbrant.sun_position(237.8 - 360, 37.45, "2001-06-21T17:30:00Z") == one


def test_arrays_and_series_keep_their_shape_and_index():
    utc = pd.Series(pd.date_range("2001-06-21T15:00Z", periods=4, freq="h"), index=list("abcd"))
    azimuth, altitude = umbrant.sun_position(237.8, 37.45, utc)
    assert list(azimuth.index) == list("abcd")
    grid, _ = umbrant.sun_position(np.array([[0.0], [90.0]]), np.array([10.0, 20.0, 30.0]),
                                   np.datetime64("2001-06-21T12:00"))
    assert grid.shape == (2, 3)
    missing, _ = umbrant.sun_position([np.nan, 10.0], 0.0, ["2001-06-21T12:00", None])
    assert np.isnan(missing).all()


def test_declination_is_igrf14s():
    # IGRF-14 at Bodega Head, 2001.47: 15.1 degrees east (the command's model_declination).
    assert umbrant.declination(237.0, 38.3, "2001-06-21T17:00Z") == pytest.approx(15.0, abs=0.5)
    assert np.isnan(umbrant.declination(0.0, 0.0, "1850-01-01T00:00Z"))
    assert np.isnan(umbrant.declination(0.0, 0.0, "2035-01-01T00:00Z"))
