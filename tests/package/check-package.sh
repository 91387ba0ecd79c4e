#!/usr/bin/env bash
# Builds the Debian package from a build tree and inspects it: its files,
# its dependencies, a stripped binary, lintian without errors, and a valid
# desktop entry and metainfo.
# With "python", the Python module too: in Debian's dist-packages, imported
# from the unpacked package by Debian's python3.
#   check-package.sh BUILD_DIR WORK_DIR [python]
set -euo pipefail
build=$1
work=$2
python=${3:-}
rm -rf "$work"
mkdir -p "$work"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/umbrant_*.deb)
echo "package: $deb"

fail() { echo "FAIL: $*" >&2; exit 1; }

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for want in ./usr/bin/umbrant \
            ./usr/share/applications/org.example.Umbrant.desktop \
            ./usr/share/metainfo/org.example.Umbrant.metainfo.xml \
            ./usr/share/icons/hicolor/32x32/apps/org.example.Umbrant.png \
            ./usr/share/icons/hicolor/128x128/apps/org.example.Umbrant.png \
            ./usr/share/man/man1/umbrant.1.gz \
            ./usr/bin/umbrant-series \
            ./usr/share/man/man1/umbrant-series.1.gz \
            ./usr/share/doc/umbrant/copyright \
            ./usr/share/doc/umbrant/changelog.Debian.gz; do
    grep -qxF "$want" <<<"$files" || fail "missing $want"
done
if [ "$python" = python ]; then
    for want in ./usr/lib/python3/dist-packages/umbrant/__init__.py \
                "./usr/lib/python3/dist-packages/umbrant/_umbrant$(/usr/bin/python3 -c \
                    'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')"; do
        grep -qxF "$want" <<<"$files" || fail "missing $want"
    done
fi
outside=$(grep -vE '^\./usr/((bin|share|lib/python3/dist-packages/umbrant)(/|$)|lib(/python3(/dist-packages)?)?/?$|$)' \
    <<<"$files" || true)
[ -z "$outside" ] || fail "files outside /usr/bin, /usr/share and the Python module: $outside"

depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for lib in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 fonts-liberation2 tzdata; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib"
done
[ "$(dpkg-deb -f "$deb" Maintainer)" = "Umbrant developers <umbrant@example.org>" ] \
    || fail "wrong maintainer"

dpkg-deb -x "$deb" "$work/root"
for program in umbrant umbrant-series; do
    file "$work/root/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
done
file "$work/root/usr/share/icons/hicolor/32x32/apps/org.example.Umbrant.png" | grep -q '32 x 32' \
    || fail "the small icon is not 32 x 32"
file "$work/root/usr/share/icons/hicolor/128x128/apps/org.example.Umbrant.png" | grep -q '128 x 128' \
    || fail "the large icon is not 128 x 128"

if [ "$python" = python ]; then
    grep -q "python3 (>= " <<<"$depends" || fail "Depends lacks python3"
    file "$work/root/usr/lib/python3/dist-packages/umbrant/"_umbrant*.so | grep -q ', stripped' \
        || fail "the Python module is not stripped"
    (cd "$work" && PYTHONPATH="$work/root/usr/lib/python3/dist-packages" PYTHONNOUSERSITE=1 /usr/bin/python3 -c '
import umbrant
azimuth, altitude = umbrant.sun_position(237.8, 37.45, "2001-06-21T17:30:00Z")
assert f"{azimuth:.3f} {altitude:.3f}" == "100.596 52.993", (azimuth, altitude)
assert umbrant.__file__.startswith("'"$work"'/root/usr/lib/python3/dist-packages/")
') || fail "the packaged module does not answer"
fi

desktop-file-validate "$work/root/usr/share/applications/org.example.Umbrant.desktop"
# The menu entry hands the files it is opened with to the window, which
# opens readings into the log and notebooks and site sheets into the samples.
grep -qx 'Exec=umbrant %F' "$work/root/usr/share/applications/org.example.Umbrant.desktop" \
    || fail "the desktop entry passes no files"
grep -q '^MimeType=.*text/csv;' "$work/root/usr/share/applications/org.example.Umbrant.desktop" \
    || fail "the desktop entry names no file types"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.example.Umbrant.metainfo.xml"
lintian --fail-on error "$deb"
echo "package checks passed"
