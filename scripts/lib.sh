# Shared by the scripts: Debian package installs and the build directories.
# Sourced, not run.

UMBRANT_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Runs a command as root: directly when we are root, else through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "need root or sudo to install: $*" >&2
        return 1
    fi
}

# Installs the named Debian packages that dpkg does not list as installed;
# updates the package lists once, and only when something is missing.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}"
    if [ -z "${UMBRANT_APT_UPDATED:-}" ]; then
        as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
        UMBRANT_APT_UPDATED=1
    fi
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building Umbrant needs.
BUILD_PACKAGES=(g++ cmake ninja-build qt6-base-dev qt6-svg-dev libgl-dev)

# What the Python module needs to build, run and be tested: pybind11, the
# interpreter's headers, pandas and numpy, pytest and the notebook runner;
# setuptools and pip for `pip install .`.
PYTHON_PACKAGES=(python3-dev pybind11-dev python3-pybind11 python3-numpy python3-pandas python3-pytest
    python3-nbclient python3-nbformat python3-ipykernel python3-pip python3-setuptools python3-wheel python3-venv)

# What the programs need at run time beyond the libraries they link: a face
# with the widths the window's layout was drawn for (Liberation Sans), and
# the time zone database that umbrant-series reads zone names from.
RUNTIME_PACKAGES=(fonts-liberation2 tzdata)
