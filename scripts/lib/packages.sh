# Installs the Debian packages this project needs when any are missing.
# Usage: ensure_packages PKG...   (as root, or through sudo)

ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "Missing packages (${missing[*]}) and neither root nor sudo available." >&2
            return 1
        fi
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building the program needs. Qt Charts' CMake files need the OpenGL module's
# development files, which Debian's qt6-charts-dev does not pull in. The Python module needs
# pybind11 and the interpreter's headers, the manual pages help2man, and the Debian package
# dpkg-dev (its dependencies come from dpkg-shlibdeps, which CPack finds binaries for with file).
BUILD_PACKAGES=(g++ make cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
    libglx-dev libvulkan-dev fonts-dejavu-core ca-certificates libcli11-dev nlohmann-json3-dev
    qt6-charts-dev libqt6opengl6-dev qt6-svg-dev pybind11-dev python3-dev help2man dpkg-dev file)
# What the tests need on top: test frameworks, a virtual X server and input tools for the
# real-window tests (and the X headers for their small window-manager stand-in), PDF
# rendering for the print test, GNU parallel and Python for the study test, the
# desktop-integration checks (desktop entry and metainfo validators, the MIME database and its
# query tools), the Python module's tests and sweeps (numpy, pandas, pytest, Dask), and a
# fresh minimal Debian root to install the package into (debootstrap and the archive's keys).
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils libx11-dev
    poppler-utils imagemagick clang-format parallel python3 desktop-file-utils appstream
    shared-mime-info xdg-utils libglib2.0-bin python3-numpy python3-pandas python3-pytest
    python3-distributed debootstrap debian-archive-keyring gpgv)
