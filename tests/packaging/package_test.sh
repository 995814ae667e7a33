#!/usr/bin/env bash
# Builds the Debian packages from a Release tree of their own (the test tree's programs
# carry sanitizers), installs them with apt into a fresh minimal Debian root made by
# debootstrap, and checks there that flowrig --version, flowrig-run on a sample design
# and the Python module work, and that the design file type and the launcher entry are
# registered. Skips (status 77) when not run as root or when the Debian mirror cannot be
# reached. Usage: package_test.sh SOURCE_DIR WORK_DIR
# FLOWRIG_DEBIAN_MIRROR names another mirror.
set -euo pipefail
src=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
mirror=${FLOWRIG_DEBIAN_MIRROR:-http://deb.debian.org/debian}
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
root=$work/root
began=$(date +%s)
phase() { echo "[$(($(date +%s) - began)) s] $*"; }
skip() { echo "SKIPPED: $*"; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "making a Debian root with debootstrap and chroot needs root"
wget -q --spider --tries=1 --timeout=20 "$mirror/dists/$suite/Release" ||
    skip "the Debian mirror $mirror cannot be reached"
command -v debootstrap >/dev/null || { echo "debootstrap is missing: run ./scripts/test's set-up" >&2; exit 1; }

cleanup() {
    if mountpoint -q "$root/proc" 2>/dev/null; then umount "$root/proc" || umount -l "$root/proc"; fi
}
trap cleanup EXIT
cleanup
rm -rf "$root"

# The root is made while the programs build: the one waits on the network, the other on
# the processor. Downloaded packages are kept beside it for the next run.
mkdir -p "$work/debs"
phase "debootstrap --variant=minbase $suite from $mirror (in the background)"
debootstrap --variant=minbase --cache-dir="$work/debs" "$suite" "$root" "$mirror" \
    >"$work/debootstrap.log" 2>&1 &
bootstrap=$!

phase "Release build of the packages' programs"
cmake -S "$src" -B "$work/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFLOWRIG_TESTS=OFF \
    -DFLOWRIG_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr >"$work/configure.log"
nice cmake --build "$work/release" -j "$(nproc)" >"$work/build.log" ||
    { tail -30 "$work/build.log"; exit 1; }
phase "cpack"
rm -f "$work/release"/*.deb
(cd "$work/release" && cpack -G DEB >"$work/cpack.log") || { cat "$work/cpack.log"; exit 1; }
debs=("$work/release"/flowrig_*.deb "$work/release"/python3-flowrig_*.deb)
for deb in "${debs[@]}"; do
    [ -f "$deb" ] || { echo "no package: $deb" >&2; exit 1; }
    echo "  $(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
done

phase "waiting for debootstrap"
wait "$bootstrap" || { tail -30 "$work/debootstrap.log"; exit 1; }

phase "apt-get install of the packages in the fresh root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
cp "${debs[@]}" "$src/tests/data/designs/pump_to_vessel.pro" "$root/tmp/"
# A desktop has the file-type database and the launcher-entry tools; their triggers
# register what the package brings.
chroot "$root" sh -c 'cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
    --no-install-recommends shared-mime-info desktop-file-utils ./flowrig_*.deb \
    ./python3-flowrig_*.deb' >"$work/install.log" 2>&1 || { tail -30 "$work/install.log"; exit 1; }

phase "checks in the root"
failed=0
check() { # DESCRIPTION SHELL-COMMAND
    if out=$(eval "$2" 2>&1); then
        echo "  ok: $1"
    else
        echo "  FAIL: $1"
        printf '%s\n' "$out" | sed 's/^/    /'
        failed=1
    fi
}
in_root() { chroot "$root" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME=/tmp "$@"; }
check "flowrig --version" 'in_root flowrig --version | grep -x "Flowrig [0-9.]*"'
check "flowrig-run on a sample design" 'in_root flowrig-run --minutes 2 --capture 0 \
    --start 10:00:00 --json /tmp/pump_to_vessel.pro | grep "\"steps\": 120"'
check "the design file type is registered" \
    'grep -x application/x-flowrig-design "$root/usr/share/mime/types"'
check "the launcher entry opens designs" \
    'grep "application/x-flowrig-design=.*flowrig.desktop" "$root/usr/share/applications/mimeinfo.cache"'
for file in /usr/share/man/man1/flowrig.1 /usr/share/man/man1/flowrig-run.1 \
    /usr/share/metainfo/example.flowrig.Flowrig.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/flowrig.svg /usr/share/doc/flowrig/copyright \
    /usr/share/doc/flowrig/html/index.html; do
    check "installed: $file" 'test -f "$root$file"'
done
check "import flowrig and run a design" 'in_root python3 -c "
import flowrig
r = flowrig.Design.load(\"/tmp/pump_to_vessel.pro\").run(minutes=2, start=\"10:00:00\")
assert r.steps == 120 and len(r.table[\"time\"]) == 120, r"'

phase "done"
if [ $failed -eq 0 ]; then
    cleanup
    rm -rf "$root"
fi
exit $failed
