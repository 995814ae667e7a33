#!/usr/bin/env bash
# A training scenario in the real program under Xvfb, driven by real key presses: the
# program opens a .frs given to it (its design, then the scenario), runs it at Max, the
# fault it scripts shows in the run log and as a red outline on the canvas while it
# lasts, and a note pauses the run until F6 continues it.
# Screenshots of each stage are kept in E2E_SHOT_DIR (default: the temp directory).
#
# Usage: bash tests/e2e/scenario_e2e.sh PATH-TO-FLOWRIG
set -uo pipefail

E2E_NAME=scenario
# shellcheck source=window_harness.sh
. "$(cd "$(dirname "$0")" && pwd)/window_harness.sh"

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
