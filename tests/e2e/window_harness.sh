# What the real-window tests share, sourced by each after it sets E2E_NAME: the program
# named by the script's one argument, the tools (installed when missing), a work folder
# with its own home and settings, an Xvfb display (with -noreset, so that the program can
# connect again after the last client left), clean-up on exit, and small xdotool and
# ImageMagick helpers. Usage in a script: E2E_NAME=name; . "$HERE/window_harness.sh"
# shellcheck shell=bash

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 PATH-TO-FLOWRIG" >&2
    exit 64
fi
FLOWRIG=$(readlink -f "$1")
HERE=$(cd "$(dirname "$0")" && pwd)
SOURCE_ROOT=$(cd "$HERE/../.." && pwd)

for t in Xvfb xdotool import compare convert; do
    command -v "$t" >/dev/null 2>&1 && continue
    # shellcheck source=../../scripts/lib/packages.sh
    . "$SOURCE_ROOT/scripts/lib/packages.sh"
    ensure_packages xvfb xauth xdotool x11-utils imagemagick || {
        echo "$E2E_NAME e2e: FAIL: could not install Xvfb, xdotool and ImageMagick" >&2
        exit 1
    }
    break
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/flowrig-$E2E_NAME.XXXXXX")
mkdir -p "$WORK/home" "$WORK/config/flowrig" "$WORK/run" "$WORK/runtime"
chmod 700 "$WORK/runtime"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_STATE_HOME="$WORK/state"
export XDG_RUNTIME_DIR="$WORK/runtime"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_QPA_PLATFORMTHEME
unset WAYLAND_DISPLAY SESSION_MANAGER
SHOTS=${E2E_SHOT_DIR:-$WORK}
mkdir -p "$SHOTS"
APP_LOG="$WORK/flowrig.log"
XVFB_PID="" APP_PID=""

cleanup() {
    local rc=$?
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null && wait "$APP_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    if [ $rc -ne 0 ] || [ "$SHOTS" != "$WORK" ] || [ "${E2E_KEEP:-0}" = 1 ]; then
        [ $rc -ne 0 ] && echo "$E2E_NAME e2e: work files kept in $WORK"
        [ "$SHOTS" = "$WORK" ] || rm -rf "$WORK"
    else
        rm -rf "$WORK"
    fi
    exit $rc
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

fail() {
    echo "$E2E_NAME e2e: FAIL: $*" >&2
    [ -n "$XVFB_PID" ] && import -window root "$SHOTS/${E2E_NAME}_failure.png" 2>/dev/null
    [ -s "$APP_LOG" ] && tail -n 20 "$APP_LOG" >&2
    exit 1
}
step() { echo "$E2E_NAME e2e: $*"; }
shot() { import -window root "$SHOTS/$1.png" 2>/dev/null; }
app_alive() { kill -0 "$APP_PID" 2>/dev/null; }

exec 3> "$WORK/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset > "$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$WORK/displayfd" ] && break; sleep 0.1; done
DISPLAY=":$(head -n 1 "$WORK/displayfd" | tr -dc '0-9')"
[ "$DISPLAY" != ":" ] || fail "Xvfb did not start"
export DISPLAY

wait_window() { # title pattern, seconds
    local id i
    for ((i = 0; i < ${2:-20} * 10; i++)); do
        app_alive || fail "flowrig ended while waiting for \"$1\""
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    fail "no window \"$1\" within ${2:-20}s"
}
focus() { timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"; sleep 0.2; }
keys() { xdotool key --delay 120 "$@"; sleep 0.4; }
geometry() { # sets GX GY GW GH
    eval "$(xdotool getwindowgeometry --shell "$1" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/G\1=/p')"
    GW=$GWIDTH GH=$GHEIGHT
}
# The pixels of a screen area that differ between two screenshots.
differing() { # a b geometry
    convert "$1" -crop "$3" +repage "$WORK/crop_a.png"
    convert "$2" -crop "$3" +repage "$WORK/crop_b.png"
    compare -metric AE "$WORK/crop_a.png" "$WORK/crop_b.png" null: 2>&1 | cut -d' ' -f1
}
