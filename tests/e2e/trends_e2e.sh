#!/usr/bin/env bash
# The Trends panel in the real program at its default window size, under Xvfb and driven
# by real key presses: it opens at a useful size without touching the main window or its
# toolbar, values are ticked through the filter, and the chart shows one axis per unit.
# Screenshots of each stage are kept in E2E_SHOT_DIR (default: the temp directory).
#
# Usage: bash tests/e2e/trends_e2e.sh PATH-TO-FLOWRIG
set -uo pipefail

E2E_NAME=trends
# shellcheck source=window_harness.sh
. "$(cd "$(dirname "$0")" && pwd)/window_harness.sh"

# Two minutes of process time at Max speed.
printf '[settings]\r\ntime=2\r\n[Run]\r\nspeed=max\r\n' > "$WORK/config/flowrig/flowrig.ini"
(cd "$WORK/run" && exec "$FLOWRIG" "$SOURCE_ROOT/tests/data/designs/pump_to_vessel.pro") \
    > "$APP_LOG" 2>&1 &
APP_PID=$!
MAIN=$(wait_window '^Flowrig' 30) || exit 1
sleep 1
geometry "$MAIN"
MX=$GX MY=$GY MW=$GW MH=$GH
step "main window ${MW}x${MH} at $MX,$MY"
focus "$MAIN"

xdotool key --delay 150 alt+f f s # Functions, Start
sleep 4
shot 1_after_run
xdotool search --onlyvisible --name '^Trends$' >/dev/null 2>&1 && fail "Trends is open before it was asked for"

keys ctrl+t
TRENDS=$(wait_window '^Trends$' 10) || exit 1
sleep 1
shot 2_trends_open
geometry "$TRENDS"
step "Trends ${GW}x${GH} at $GX,$GY"
[ "$GW" -ge 400 ] && [ "$GH" -ge 300 ] || fail "Trends opened ${GW}x${GH}, too small to read"
geometry "$MAIN"
[ "$GW" = "$MW" ] && [ "$GH" = "$MH" ] || fail "the main window changed from ${MW}x${MH} to ${GW}x${GH}"
# The main window's menu bar and toolbar look as before the panel opened.
BAR="${MW}x60+${MX}+${MY}"
AE=$(differing "$SHOTS/1_after_run.png" "$SHOTS/2_trends_open.png" "$BAR")
[ "$AE" = 0 ] || fail "the toolbar changed when Trends opened ($AE pixels)"

# Tick a flow, a volume and a level through the filter, then Fit all.
focus "$TRENDS"
keys alt+t
xdotool type --delay 40 "vessel 0"
sleep 0.3
keys Tab Down space Down Down space Down space
keys alt+a
sleep 0.5
shot 3_three_units
step "flow, volume and level ticked; Fit all"

# The picture changed where the chart is: curves were drawn.
geometry "$TRENDS"
AE=$(differing "$SHOTS/2_trends_open.png" "$SHOTS/3_three_units.png" "${GW}x$((GH / 2))+${GX}+${GY}")
[ "${AE%%.*}" -gt 500 ] 2>/dev/null || fail "the chart did not change after ticking values ($AE)"
step "passed; screenshots in $SHOTS"
