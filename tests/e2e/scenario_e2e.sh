#!/usr/bin/env bash
# A training scenario in the real program under Xvfb, driven by real key presses: the
# program opens a .frs given to it (its design, then the scenario), runs it at Max, the
# fault it scripts shows in the run log and as a red outline on the canvas while it
# lasts, and a note pauses the run until F6 continues it.
# Screenshots of each stage are kept in E2E_SHOT_DIR (default: the temp directory).
#
# Usage: bash tests/e2e/scenario_e2e.sh PATH-TO-FLOWRIG
set -uo pipefail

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
        echo "scenario e2e: FAIL: could not install Xvfb, xdotool and ImageMagick" >&2
        exit 1
    }
    break
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/flowrig-scenario.XXXXXX")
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
        [ $rc -ne 0 ] && echo "scenario e2e: work files kept in $WORK"
        [ "$SHOTS" = "$WORK" ] || rm -rf "$WORK"
    else
        rm -rf "$WORK"
    fi
    exit $rc
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

fail() {
    echo "scenario e2e: FAIL: $*" >&2
    [ -n "$XVFB_PID" ] && import -window root "$SHOTS/scenario_failure.png" 2>/dev/null
    [ -s "$APP_LOG" ] && tail -n 20 "$APP_LOG" >&2
    exit 1
}
step() { echo "scenario e2e: $*"; }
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

# Pure red pixels in a screenshot (the fault outline; a faulted row's name in the grid).
# Where an icon lies over the toolbar only the part of its outline below it shows.
red_pixels() {
    convert "$1" -fill black +opaque "#FF0000" -fill white -opaque "#FF0000" \
        -format "%[fx:round(mean*w*h)]" info:
}
# The pixels of a screen area that differ between two screenshots.
differing() { # a b geometry
    convert "$1" -crop "$3" +repage "$WORK/crop_a.png"
    convert "$2" -crop "$3" +repage "$WORK/crop_b.png"
    compare -metric AE "$WORK/crop_a.png" "$WORK/crop_b.png" null: 2>&1 | cut -d' ' -f1
}

# Two minutes of process time at Max speed; the scenario trips the pump at 3 s and
# pauses the run at 6 s.
printf '[settings]\r\ntime=2\r\n[Run]\r\nspeed=max\r\n' > "$WORK/config/flowrig/flowrig.ini"
mkdir -p "$WORK/run/lesson"
cp "$SOURCE_ROOT/tests/data/designs/pump_to_vessel.pro" "$WORK/run/line.pro"
cat > "$WORK/run/lesson/drill.frs" <<'FRS'
{"design": "../line.pro", "events": [
  {"at": "00:03", "fault": "trip", "item": "Pump 0"},
  {"at": "00:06", "note": "Watch the vessel", "pause": true}]}
FRS
(cd "$WORK/run" && exec "$FLOWRIG" lesson/drill.frs) > "$APP_LOG" 2>&1 &
APP_PID=$!
MAIN=$(wait_window '^Flowrig' 30) || exit 1
sleep 1
geometry "$MAIN"
MX=$GX MY=$GY MW=$GW MH=$GH
step "main window ${MW}x${MH} at $MX,$MY"
focus "$MAIN"
shot 1_scenario_loaded
BEFORE=$(red_pixels "$SHOTS/1_scenario_loaded.png")

xdotool key --delay 150 alt+f f s # Functions, Start
sleep 3
shot 2_paused_by_note
app_alive || fail "flowrig ended during the run"
PAUSED=$(red_pixels "$SHOTS/2_paused_by_note.png")
step "red pixels: $BEFORE before the run, $PAUSED with the pump tripped"
# The run log opened under the canvas with the fault and the note.
LOWER="${MW}x$((MH / 3))+${MX}+$((MY + MH * 2 / 3))"
AE=$(differing "$SHOTS/1_scenario_loaded.png" "$SHOTS/2_paused_by_note.png" "$LOWER")
[ "${AE%%.*}" -gt 2000 ] 2>/dev/null || fail "the run log did not open ($AE pixels changed)"

keys F6 # Continue
sleep 4
shot 3_run_ended
ENDED=$(red_pixels "$SHOTS/3_run_ended.png")
step "red pixels after the run: $ENDED"
[ $((PAUSED - ENDED)) -ge 50 ] ||
    fail "no red outline that the run's end took away ($BEFORE, $PAUSED, $ENDED)"
[ $((PAUSED - BEFORE)) -ge 50 ] || fail "no red outline on the tripped pump ($BEFORE, $PAUSED)"
step "passed; screenshots in $SHOTS"
