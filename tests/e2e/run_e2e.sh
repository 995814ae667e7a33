#!/usr/bin/env bash
# The real program in a real X session, driven only by real input events.
#
# Starts its own Xvfb (no window manager), launches flowrig there and works it as a user
# would, with xdotool: menu access keys, clicks, drags and typed text. It lays out a
# flowmeter, a pump and a vessel, links them in their property dialogs, sets a capture
# interval of 1 and a results file, runs the process for a few seconds, stops it, saves
# the design, starts a new one, opens the saved design again and checks the results file,
# the saved file and the screen; then runs the minute at Max speed and exports the results
# as CSV. A screenshot of the end state is kept. Then it starts flowrig with the saved
# design on its command line, edits and runs it, kills it, and answers the recovery
# question Yes and, after a second kill, No.
#
# Usage: bash tests/e2e/run_e2e.sh PATH-TO-FLOWRIG
# Environment: E2E_SHOT_DIR (where the screenshot flowrig_e2e.png goes; default: the
# working directory, or $TMPDIR when that is part of the sources), E2E_KEEP=1 keeps the
# temp directory (it is always kept on failure).
set -uo pipefail

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 PATH-TO-FLOWRIG" >&2
    exit 64
fi
FLOWRIG=$(readlink -f "$1")
HERE=$(cd "$(dirname "$0")" && pwd)
SOURCE_ROOT=$(cd "$HERE/../.." && pwd)

# ---- tools -----------------------------------------------------------------------------

need_tools() {
    local t
    for t in Xvfb xdotool import compare convert; do
        command -v "$t" >/dev/null 2>&1 || return 1
    done
}
if ! need_tools; then
    echo "e2e: installing the virtual X server and input tools"
    # shellcheck source=../../scripts/lib/packages.sh
    . "$SOURCE_ROOT/scripts/lib/packages.sh"
    ensure_packages xvfb xauth xdotool x11-utils imagemagick || {
        echo "e2e: FAIL: could not install Xvfb, xdotool and ImageMagick" >&2
        exit 1
    }
fi

# ---- a private place to work -----------------------------------------------------------

WORK=$(mktemp -d "${TMPDIR:-/tmp}/flowrig-e2e.XXXXXX")
mkdir -p "$WORK/home" "$WORK/config" "$WORK/run" "$WORK/shots"
export HOME="$WORK/home"
export XDG_CONFIG_HOME="$WORK/config"
export XDG_STATE_HOME="$WORK/state"
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
# The real xcb platform at 96 dots per inch, so that 15 twips make a pixel.
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_QPA_PLATFORMTHEME
unset WAYLAND_DISPLAY SESSION_MANAGER
export QT_ENABLE_HIGHDPI_SCALING=0

# Never into the sources: a build directory inside the project is fine (it is ignored).
SHOT_DIR=${E2E_SHOT_DIR:-$PWD}
case "$SHOT_DIR/" in
"$SOURCE_ROOT"/*)
    git -C "$SOURCE_ROOT" check-ignore -q "$SHOT_DIR" 2>/dev/null || SHOT_DIR=${TMPDIR:-/tmp} ;;
esac
[ -w "$SHOT_DIR" ] || SHOT_DIR=${TMPDIR:-/tmp}
SHOT="$SHOT_DIR/flowrig_e2e.png"

DATA_FILE="$WORK/results.dat"
DESIGN="$WORK/design.pro"
DESIGN_AGAIN="$WORK/design_again.pro"
APP_LOG="$WORK/flowrig.log"
XVFB_PID=""
APP_PID=""
STARTED=$(date +%s)

cleanup() {
    local rc=$?
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null && wait "$APP_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    if [ "${E2E_KEEP:-0}" = 1 ] || [ $rc -ne 0 ]; then
        echo "e2e: work files kept in $WORK"
    else
        rm -rf "$WORK"
    fi
    exit $rc
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

step() { echo "e2e [$(($(date +%s) - STARTED))s] $*"; }

shot() { import -window root "$1" 2>/dev/null; }

fail() {
    echo "e2e: FAIL: $*" >&2
    if [ -n "$XVFB_PID" ]; then
        shot "$SHOT" && echo "e2e: screenshot of the failure: $SHOT" >&2
    fi
    if [ -s "$APP_LOG" ]; then
        echo "---- flowrig output ----" >&2
        tail -n 40 "$APP_LOG" >&2
    fi
    exit 1
}

# Runs a check until it holds, for up to 5 s.
eventually() {
    local i
    for ((i = 0; i < 20; i++)); do
        "$@" && return 0
        sleep 0.25
    done
    return 1
}

app_alive() { [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; }

settle() { sleep "${1:-0.4}"; }

# ---- the X server ----------------------------------------------------------------------

exec 3> "$WORK/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
    > "$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$WORK/displayfd" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || { cat "$WORK/xvfb.log" >&2; XVFB_PID=""; fail "Xvfb did not start"; }
    sleep 0.1
done
DISPLAY_NUMBER=$(head -n 1 "$WORK/displayfd" | tr -dc '0-9')
[ -n "$DISPLAY_NUMBER" ] || fail "Xvfb reported no display number"
export DISPLAY=":$DISPLAY_NUMBER"
step "Xvfb on $DISPLAY"

# ---- input helpers ---------------------------------------------------------------------

# Waits for a visible window whose title matches the regular expression $1.
wait_window() {
    local pattern=$1 timeout=${2:-20} id i
    for ((i = 0; i < timeout * 10; i++)); do
        app_alive || fail "flowrig ended while waiting for \"$pattern\""
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | tail -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    fail "no window \"$pattern\" within ${timeout}s"
}

wait_window_gone() {
    local pattern=$1 timeout=${2:-10} i
    for ((i = 0; i < timeout * 10; i++)); do
        xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "window \"$pattern\" still open after ${timeout}s"
}

# Gives a window the keyboard (there is no window manager to do it).
focus() {
    timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    settle 0.2
}

keys() { xdotool key --delay 80 "$@"; settle 0.3; }

# Replaces the text of the focused field.
type_field() {
    xdotool key ctrl+a
    xdotool type --delay 40 "$1"
    settle 0.15
}

geometry() { # sets GX GY GW GH for window $1
    eval "$(xdotool getwindowgeometry --shell "$1" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/G\1=/p')"
    GW=$GWIDTH GH=$GHEIGHT
}

# Bounding box (W H X Y) of the pixels that differ between two screenshots.
changed_box() {
    convert "$1" "$2" -compose difference -composite -colorspace gray -threshold 0 \
        -format '%@' info: 2>/dev/null | sed 's/[x+]/ /g'
}

# Moves the pointer and waits until it got there (--sync alone would wait for ever when
# the pointer is there already).
move_to() { timeout 3 xdotool mousemove --sync "$1" "$2" 2>/dev/null || true; }

drag() { # from x1 y1 to x2 y2, left button
    move_to "$1" "$2"
    settle 0.2
    xdotool mousedown 1
    settle 0.15
    local i
    for i in 1 2 3 4 5 6 7 8; do
        move_to $(($1 + ($3 - $1) * i / 8)) $(($2 + ($4 - $2) * i / 8))
        sleep 0.05
    done
    settle 0.15
    xdotool mouseup 1
    settle 0.4
}

# Out of the way of the icons and the toolbar's tooltips, over the bare canvas.
park_pointer() { move_to $((MAIN_X + MAIN_W - 40)) $((MAIN_Y + MAIN_H - 80)); settle 0.1; }

# Visible windows with a title, one "id title" a line.
titled_windows() {
    local id name
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        name=$(xdotool getwindowname "$id" 2>/dev/null) || continue
        [ -n "$name" ] && echo "$id $name"
    done
}

# Fails when a window other than the main window and the named ones is showing, such
# as a warning box that a step did not expect.
expect_only_windows() {
    local extra
    extra=$(titled_windows | while read -r id name; do
        [ "$id" = "$MAIN" ] && continue
        local known=0 want
        for want in "$@"; do [ "$name" = "$want" ] && known=1; done
        [ $known = 1 ] || echo "\"$name\""
    done)
    [ -z "$extra" ] || fail "unexpected window(s) $extra $CONTEXT"
}

# Waits for a new titled window other than the main window; prints its id.
wait_new_window() {
    local timeout=${1:-20} i line
    for ((i = 0; i < timeout * 10; i++)); do
        app_alive || fail "flowrig ended while waiting for a dialog $CONTEXT"
        line=$(titled_windows | awk -v main="$MAIN" '$1 != main {print $1; exit}')
        if [ -n "$line" ]; then
            echo "$line"
            return 0
        fi
        sleep 0.1
    done
    fail "no dialog appeared within ${timeout}s $CONTEXT"
}

# Opens a menu by its access key. "&File" and "&Functions" share F: a fresh Alt+F opens
# File every time, and F pressed while File is open moves on to Functions.
menu() { # $1 = File | Functions | Insert | Properties, $2 = entry access key
    focus "$MAIN"
    case $1 in
    File) xdotool key alt+f ;;
    Functions) xdotool key --delay 150 alt+f f ;;
    Insert) xdotool key alt+i ;;
    Properties) xdotool key alt+p ;;
    esac
    settle 0.3
    xdotool key "$2"
    settle 0.4
}

# Compares the icons on the screen with those of a screenshot; prints how many of the
# three differ.
icons_differing_from() { # screenshot
    local now="$WORK/shots/icons_now.png" kind differ=0 ae
    shot "$now"
    for kind in Flowmeter Pump Vessel; do
        local crop="${ICON_W}x${ICON_H}+${ICON_X[$kind]}+${ICON_Y[$kind]}"
        convert "$1" -crop "$crop" +repage "$WORK/shots/icon_then.png"
        convert "$now" -crop "$crop" +repage "$WORK/shots/icon_now.png"
        ae=$(compare -metric AE -fuzz 10% "$WORK/shots/icon_then.png" "$WORK/shots/icon_now.png" \
            null: 2>&1 | cut -d' ' -f1)
        case $ae in
        '' | *[!0-9.]*) fail "could not compare the $kind icon: $ae" ;;
        esac
        # More than a twentieth of the icon's pixels differ.
        [ "${ae%%.*}" -gt $((ICON_W * ICON_H / 20)) ] && differ=$((differ + 1))
    done
    echo "$differ"
}

# ---- start the program -----------------------------------------------------------------

CONTEXT="at start-up"
(cd "$WORK/run" && exec "$FLOWRIG") > "$APP_LOG" 2>&1 &
APP_PID=$!
MAIN=$(wait_window '^Flowrig  - Press F1 for Help$' 30) || exit 1
step "main window $MAIN is up"
settle 0.5
geometry "$MAIN"
MAIN_X=$GX MAIN_Y=$GY MAIN_W=$GW MAIN_H=$GH
expect_only_windows
focus "$MAIN"
park_pointer

# ---- place, drag and link the three items ----------------------------------------------

# Where the items go, in canvas pixels: left to right, below the results grid.
declare -A DROP_X=([Flowmeter]=120 [Pump]=270 [Vessel]=420)
DROP_Y=280
# The starting places of item 0 of each kind, in canvas pixels (60 + 24 x kind index,
# 2100 twips, at 15 twips a pixel).
declare -A START_X=([Flowmeter]=10 [Pump]=4 [Vessel]=6)
START_Y=140
declare -A ACCESS=([Flowmeter]=f [Pump]=p [Vessel]=e)
declare -A ICON_X ICON_Y # where each icon ended, screen pixels of its top-left corner
CANVAS_X="" CANVAS_Y=""

insert_and_drag() { # kind
    local kind=$1 before="$WORK/shots/before_$1.png" after="$WORK/shots/after_$1.png" box
    CONTEXT="inserting the $kind"
    # The main window takes the keyboard first, so that only the icon changes.
    focus "$MAIN"
    settle 0.3
    shot "$before"
    menu Insert "${ACCESS[$kind]}"
    # The icon shows once the program has painted it; a loaded machine may take a while.
    for ((i = 0; i < 25; i++)); do
        shot "$after"
        read -r bw bh bx by <<<"$(changed_box "$before" "$after")"
        [ -n "${bw:-}" ] && [ "$bw" -ge 20 ] && break
        sleep 0.2
    done
    if [ -n "${bw:-}" ] && [ -n "${ICON_W:-}" ] && { [ "$bw" -gt 80 ] || [ "$bh" -gt 80 ]; }; then
        # A placed item counts as dropped where it stands: its connection to an item
        # already linked to it shows with it, below and right of the new icon.
        bw=$ICON_W bh=$ICON_H
    fi
    [ -n "${bw:-}" ] && [ "$bw" -ge 20 ] && [ "$bw" -le 80 ] && [ "$bh" -ge 20 ] && [ "$bh" -le 80 ] ||
        fail "Insert, ${ACCESS[$kind]} showed no $kind icon (changed area: ${bw:-none}x${bh:-} at ${bx:-}, ${by:-})"
    if [ -z "$CANVAS_X" ]; then
        # The first icon tells where the canvas starts on the screen.
        CANVAS_X=$((bx - START_X[$kind])) CANVAS_Y=$((by - START_Y))
        step "canvas origin at $CANVAS_X, $CANVAS_Y"
    else
        local dx=$((bx - CANVAS_X - START_X[$kind])) dy=$((by - CANVAS_Y - START_Y))
        [ ${dx#-} -le 1 ] && [ ${dy#-} -le 1 ] ||
            fail "the new $kind icon is at canvas $((bx - CANVAS_X)), $((by - CANVAS_Y)) px, not at its starting place ${START_X[$kind]}, $START_Y"
    fi
    expect_only_windows
    CONTEXT="dragging the $kind"
    local tx=$((CANVAS_X + DROP_X[$kind])) ty=$((CANVAS_Y + DROP_Y))
    drag $((bx + bw / 2)) $((by + bh / 2)) "$tx" "$ty"
    park_pointer
    moved() {
        shot "$WORK/shots/dropped_$kind.png"
        read -r bw2 bh2 bx2 by2 <<<"$(changed_box "$after" "$WORK/shots/dropped_$kind.png")"
        [ -n "${bw2:-}" ] && [ "$tx" -ge "$bx2" ] && [ "$tx" -lt $((bx2 + bw2)) ] &&
            [ "$ty" -ge "$by2" ] && [ "$ty" -lt $((by2 + bh2)) ]
    }
    eventually moved || fail "the $kind icon did not move to $tx, $ty"
    ICON_X[$kind]=$((tx - bw / 2)) ICON_Y[$kind]=$((ty - bh / 2))
    ICON_W=$bw ICON_H=$bh
    step "$kind placed and dragged to canvas ${DROP_X[$kind]}, $DROP_Y"
}

# Opens the property dialog of an item with a right click on its icon.
open_dialog() { # kind, caption
    CONTEXT="opening the $1 dialog"
    move_to $((CANVAS_X + DROP_X[$1])) $((CANVAS_Y + DROP_Y))
    xdotool click 3
    DIALOG=$(wait_window "^$2\$" 10) || exit 1
    focus "$DIALOG"
    park_pointer
}

# Presses the focused button, then checks that no warning came up.
press() { xdotool key space; settle 0.5; }

# The dialogs are filled by keyboard: a dialog opens with the position field focused
# and Tab walks the fields in their order on the dialog (an option group is one stop).
insert_and_drag Flowmeter
open_dialog Flowmeter "Flow Meter Propertites"
CONTEXT="in the flowmeter dialog"
type_field 1                               # rownum: the starting item
keys Tab Tab Tab Tab                       # flow_in, flow_input_item, input_item_num
type_field Pump                            # flow_out_item
keys Tab
type_field 0                               # flow_num_out
keys Tab Tab Tab Tab Tab Tab Tab Tab       # options, 3 level fields, 2 time fields, man_open
press                                      # Apply
expect_only_windows "Flow Meter Propertites"
keys Tab
press                                      # Okay
wait_window_gone "^Flow Meter Propertites\$"
step "flowmeter 0: position 1, output Pump 0, applied"

insert_and_drag Pump
open_dialog Pump "PUMP Properties"
CONTEXT="in the pump dialog"
keys Tab                                   # rownum stays 0
type_field Flowmeter                       # item_equip
keys Tab
type_field 0                               # ninputs
keys Tab
type_field Vessel                          # item_out_equip
keys Tab
type_field 0                               # num_out_item
keys Tab Tab                               # the option group (manual is on), pmanual
type_field 50
keys Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab # valve number, 3 checks, 5 level fields, Apply
press
expect_only_windows "PUMP Properties"
keys Tab
press                                      # Okay
wait_window_gone "^PUMP Properties\$"
step "pump 0: manual 50 %, input Flowmeter 0, output Vessel 0, applied"

insert_and_drag Vessel
open_dialog Vessel "Vessel Properties"
CONTEXT="in the vessel dialog"
type_field 2                               # angrow: an ending item
keys Tab
type_field Pump                            # vess_input_equip
keys Tab
type_field 0                               # vess_input_num
keys Tab Tab Tab Tab Tab Tab               # output type and number, flow, volume, overfill, Apply
press
expect_only_windows "Vessel Properties"
keys Tab
press                                      # Okay
wait_window_gone "^Vessel Properties\$"
step "vessel 0: position 2, input Pump 0, applied"
shot "$WORK/shots/linked.png"

# ---- Esc after a menu command by access keys -------------------------------------------

# Edit, delete iTem by its keys, then Esc: delete mode is off, so a double-click on an
# icon deletes nothing, and the keyboard is back with the canvas, so a plain letter
# opens no menu.
CONTEXT="leaving delete mode by Esc"
focus "$MAIN"
shown_windows() { xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | wc -l; }
WINDOWS_BEFORE=$(shown_windows)
xdotool key --delay 150 alt+e t
settle 0.4
xdotool key Escape
settle 0.3
xdotool key f
settle 0.4
[ "$(shown_windows)" = "$WINDOWS_BEFORE" ] || fail "a plain F after Esc opened a menu"
move_to $((CANVAS_X + DROP_X[Vessel])) $((CANVAS_Y + DROP_Y))
xdotool click --repeat 2 --delay 60 1
settle 0.5
park_pointer
expect_only_windows
[ "$(icons_differing_from "$WORK/shots/linked.png")" = 0 ] ||
    fail "a double-click after Edit, delete iTem and Esc deleted an icon"
step "Esc left delete mode after Alt+E, T; the double-clicked vessel stays"

# ---- undo and redo ---------------------------------------------------------------------

# A drag of the vessel is one edit: Ctrl+Z puts the icon back, Ctrl+Shift+Z moves it
# again, and a last Ctrl+Z leaves the design as it was linked.
CONTEXT="undoing and redoing a move"
focus "$MAIN"
drag $((CANVAS_X + DROP_X[Vessel])) $((CANVAS_Y + DROP_Y)) \
    $((CANVAS_X + DROP_X[Vessel])) $((CANVAS_Y + DROP_Y + 90))
park_pointer
vessel_moved() { [ "$(icons_differing_from "$WORK/shots/linked.png")" = 1 ]; }
vessel_back() { [ "$(icons_differing_from "$WORK/shots/linked.png")" = 0 ]; }
eventually vessel_moved || fail "the vessel did not move for the undo to take back"
focus "$MAIN"
keys ctrl+z
eventually vessel_back || fail "Ctrl+Z did not put the vessel back"
keys ctrl+shift+z
eventually vessel_moved || fail "Ctrl+Shift+Z did not move the vessel again"
keys ctrl+z
eventually vessel_back || fail "the second Ctrl+Z did not put the vessel back"
expect_only_windows
step "Ctrl+Z and Ctrl+Shift+Z took the vessel's move back and made it again"

# ---- process settings ------------------------------------------------------------------

CONTEXT="in the process settings"
menu Properties p
SETTINGS=$(wait_window '^Process Settings$' 10) || exit 1
focus "$SETTINGS"
keys Tab                                   # from the tab bar to protime
type_field 1                               # process time, minutes
keys Tab
type_field 1                               # time_interval: capture every step
keys Tab
type_field "$DATA_FILE"                    # file_name_dir
xdotool key alt+a                          # &Apply
settle 0.5
expect_only_windows "Process Settings"
xdotool key alt+o                          # &Okay
wait_window_gone '^Process Settings$'
step "settings applied: process time 1 min, capture interval 1, data file $DATA_FILE"

# ---- a run of a few seconds ------------------------------------------------------------

captures() {
    if [ -f "$DATA_FILE" ]; then
        grep -c '^"[0-9][0-9]*:[0-9][0-9]:[0-9][0-9]' "$DATA_FILE" || true
    else
        echo 0
    fi
}

CONTEXT="during the run"
menu Functions s                           # Functions, Start
step "run started"
for ((i = 0; i < 200; i++)); do
    [ "$(captures)" -ge 3 ] && break
    app_alive || fail "flowrig ended during the run"
    sleep 0.1
done
[ "$(captures)" -ge 3 ] || fail "no captures in $DATA_FILE 20 s after Start"
shot "$WORK/shots/running.png"
menu Functions t                           # Functions, sTop
settle 1.5
STOPPED_AT=$(captures)
sleep 2
[ "$(captures)" = "$STOPPED_AT" ] || fail "the run went on capturing after Stop ($STOPPED_AT, then $(captures))"
expect_only_windows
step "run stopped after $STOPPED_AT captures"

# ---- the results data file -------------------------------------------------------------

CONTEXT="checking $DATA_FILE"
# Each capture is the whole grid: a header row led by the time, a blank row, one row per
# item (flowmeters, pumps, vessels), then blank rows up to item count + 7 rows. Every
# row is one quoted record of nine cells, each padded to 20 characters and followed by
# " | ", ending in CR LF.
awk -v rows=10 '
    function fail(msg) { print "line " NR ": " msg; bad = 1; exit 1 }
    function num(s) { gsub(/ /, "", s); return s + 0 }
    function cell(i) { c = f[i]; sub(/ +$/, "", c); return c }
    {
        if ($0 !~ /\r$/) fail("no CR LF at the end")
        line = $0; sub(/\r$/, "", line)
        if (line !~ /^".*"$/) fail("not one quoted record: " line)
        line = substr(line, 2, length(line) - 2)
        if (match(line, /^[0-9]+:[0-9][0-9]:[0-9][0-9]( ?[AaPp][Mm])?/)) {
            if ((NR - 1) % rows != 0) fail("a capture header in the middle of a capture")
            line = substr(line, RLENGTH + 1)
            ++captures
        } else if ((NR - 1) % rows == 0) fail("a capture that does not start with the time")
        n = split(line, f, / \| /)
        if (n != 10 || f[10] != "") fail("not nine cells each followed by \" | \": " line)
        for (i = 1; i <= 9; i++) if (length(f[i]) < 20) fail("cell " i " not padded to 20")
        r = (NR - 1) % rows
        if (r == 0 && (cell(2) != "Flow In" || cell(3) != "Flow Out" || cell(5) != "Total Volume"))
            fail("wrong header row: " line)
        if (r == 2) {
            if (cell(1) != "Flowmeter 0" || num(f[2]) != 100 || num(f[3]) != 100 || cell(8) != "Pump")
                fail("flowmeter row is not Flowmeter 0, 100 in, 100 out, to Pump: " line)
            ++fm
        }
        if (r == 3) {
            if (cell(1) != "Pump 0" || num(f[2]) != 100 || num(f[3]) != 50 ||
                cell(7) != "Flowmeter 0" || cell(8) != "Vessel 0")
                fail("pump row is not Pump 0, 100 in, 50 out, Flowmeter 0 to Vessel 0: " line)
            ++pu
        }
        if (r == 4) {
            if (cell(1) != "Vessel 0" || num(f[2]) != 50 || num(f[3]) != 1 || cell(7) != "Pump 0")
                fail("vessel row is not Vessel 0, 50 in, 1 out, from Pump 0: " line)
            v = num(f[5])
            if (vessels && v <= last) fail("the vessel volume did not grow: " last " then " v)
            last = v; ++vessels
        }
        if (r == 1 || r >= 5) { for (i = 1; i <= 9; i++) if (cell(i) != "") fail("row " r " not blank") }
    }
    END {
        if (bad) exit 1
        if (NR == 0 || NR % rows != 0) { print NR " lines: not whole captures of " rows " rows"; exit 1 }
        if (captures < 2 || fm != captures || pu != captures || vessels != captures) {
            print "captures " captures ", item rows " fm "/" pu "/" vessels; exit 1
        }
        printf "%d captures, vessel volume %s at the last\n", captures, last
    }' "$DATA_FILE" > "$WORK/data_check.txt" 2>&1 ||
    fail "results data file: $(cat "$WORK/data_check.txt")"
step "results data file: $(cat "$WORK/data_check.txt")"

# ---- save, new, open -------------------------------------------------------------------

# Types a full path into a file dialog's file name field and accepts it.
file_dialog() { # path, what
    CONTEXT="in the $2 dialog"
    local dlg i
    dlg=$(wait_new_window 15) || exit 1
    focus "$dlg"
    type_field "$1"
    settle 0.3
    xdotool key Return
    # A completion list may take the first Return.
    for ((i = 0; i < 30; i++)); do
        xdotool getwindowname "$dlg" >/dev/null 2>&1 || return 0
        xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$dlg" || return 0
        [ $i = 10 ] && xdotool key Return
        sleep 0.1
    done
    fail "the $2 dialog did not take $1"
}

CONTEXT="saving"
menu File a                                # File, save As
file_dialog "$DESIGN" "save"
for ((i = 0; i < 50; i++)); do [ -s "$DESIGN" ] && break; sleep 0.1; done
[ -s "$DESIGN" ] || fail "File, save As wrote no $DESIGN"
expect_only_windows
cp "$DESIGN" "$WORK/design_as_saved.pro"
step "design saved to $DESIGN"

CONTEXT="choosing New"
menu File n                                # File, New
QUESTION=$(wait_window '^Flowrig$' 10) || exit 1
focus "$QUESTION"
xdotool key alt+n                          # "Save current file ? " - No
wait_window_gone '^Flowrig$'
settle 0.5
expect_only_windows
icons_gone() { [ "$(icons_differing_from "$WORK/shots/linked.png")" = 3 ]; }
eventually icons_gone ||
    fail "after File, New the icons are still on the canvas"
step "New answered No: the canvas is empty"

CONTEXT="opening"
menu File o                                # File, Open
file_dialog "$DESIGN" "open"
settle 0.8
expect_only_windows
shot "$WORK/shots/opened.png"
icons_back() { DIFFER=$(icons_differing_from "$WORK/shots/linked.png"); [ "$DIFFER" = 0 ]; }
eventually icons_back || fail "after File, Open $DIFFER of the three icons are not back in their places"
step "design opened: the three icons are back in place"

# Saving the opened design again must give the same file.
CONTEXT="saving the opened design"
menu File a
file_dialog "$DESIGN_AGAIN" "save"
for ((i = 0; i < 50; i++)); do [ -s "$DESIGN_AGAIN" ] && break; sleep 0.1; done
[ -s "$DESIGN_AGAIN" ] || fail "the second save wrote no $DESIGN_AGAIN"
cmp -s "$WORK/design_as_saved.pro" "$DESIGN_AGAIN" ||
    fail "the design saved after Open differs from the one saved before: $(diff <(tr -d '\r' <"$WORK/design_as_saved.pro") <(tr -d '\r' <"$DESIGN_AGAIN") | head -20)"
step "saved again after Open: identical file"

# ---- the saved design file -------------------------------------------------------------

CONTEXT="checking $DESIGN"
# One value a line, CR LF; "start1", the seven counts, each kind's marker and 37
# attributes per item, "shapes", "Label", "end" and the eight settings values.
awk -v fx=$((DROP_X[Flowmeter] * 15)) -v px=$((DROP_X[Pump] * 15)) \
    -v vx=$((DROP_X[Vessel] * 15)) -v y=$((DROP_Y * 15)) -v data="$DATA_FILE" '
    { if ($0 !~ /\r$/) { print "line " NR " does not end in CR LF"; bad = 1 }
      sub(/\r$/, ""); L[NR] = $0 }
    function expect(line, want, what) {
        if (L[line] != want) { printf "line %d (%s): %s, not %s\n", line, what, L[line], want; bad = 1 }
    }
    function number(line, want, what) {
        v = L[line]; gsub(/"/, "", v)
        if (v == "" || v + 0 != want) { printf "line %d (%s): %s, not %s\n", line, what, L[line], want; bad = 1 }
    }
    function item(base, name, x, y, pos) {    # attribute k of the item is line base + k
        expect(base + 0, "#TRUE#", name " configured")
        number(base + 19, x, name " centre x"); number(base + 20, y, name " centre y")
        expect(base + 32, "\"y\"", name " drag mark")
        expect(base + 33, "\"" pos "\"", name " position")
    }
    END {
        if (NR != 135) { print NR " lines, not 135"; bad = 1 }
        expect(1, "\"start1\"", "marker")
        split("1 1 0 0 1 0 0", counts, " ")
        split("pumps vessels control-valves divert-valves flowmeters lines labels", what, " ")
        for (i = 1; i <= 7; i++) number(1 + i, counts[i], what[i])
        expect(9, "\"pump1\"", "marker");            P = 10
        expect(47, "\"vessel1\"", "marker");         V = 48
        expect(85, "\"control valve1\"", "marker")
        expect(86, "\"valve1\"", "marker")
        expect(87, "\"flowmeter1\"", "marker");      F = 88
        expect(125, "\"shapes\"", "marker")
        expect(126, "\"Label\"", "marker")
        expect(127, "\"end\"", "marker")

        item(F, "flowmeter", fx, y, 1)
        expect(F + 14, "\"Pump\"", "flowmeter output"); number(F + 15, 0, "flowmeter output number")
        expect(F + 16, "\"100\"", "flowmeter set flow"); expect(F + 18, "\"100\"", "flowmeter manual %")
        number(F + 23, px, "flowmeter output end x"); number(F + 24, y, "flowmeter output end y")
        number(F + 27, 100, "flowmeter flow in"); number(F + 29, 100, "flowmeter flow out")

        item(P, "pump", px, y, 0)
        expect(P + 9, "#TRUE#", "pump manual mode"); expect(P + 10, "\"50\"", "pump manual %")
        expect(P + 12, "\"Flowmeter\"", "pump input"); number(P + 13, 0, "pump input number")
        expect(P + 14, "\"Vessel\"", "pump output"); number(P + 15, 0, "pump output number")
        number(P + 21, fx, "pump input end x"); number(P + 22, y, "pump input end y")
        number(P + 23, vx, "pump output end x"); number(P + 24, y, "pump output end y")
        number(P + 27, 100, "pump flow in"); number(P + 29, 50, "pump flow out")

        item(V, "vessel", vx, y, 2)
        expect(V + 12, "\"Pump\"", "vessel input"); number(V + 13, 0, "vessel input number")
        number(V + 21, px, "vessel input end x"); number(V + 22, y, "vessel input end y")
        number(V + 2, 10000, "vessel volume setting")
        number(V + 27, 50, "vessel flow in"); number(V + 29, 1, "vessel flow out")
        v = L[V + 28]; if (!(v + 0 > 0)) { print "vessel contents " v " after the run"; bad = 1 }

        number(128, 1, "process time"); number(129, 1, "capture interval")
        expect(130, "\"" data "\"", "results data file")
        exit bad
    }' "$DESIGN" > "$WORK/design_check.txt" 2>&1 || fail "saved design: $(cat "$WORK/design_check.txt")"
step "saved design holds the three linked items, their places, run values and the settings"

# ---- a run at Max and its export --------------------------------------------------------

CONTEXT="in the run at Max"
BEFORE=$(captures)
menu Functions d                           # Functions, Spee&d
xdotool key m                              # &Max
settle 0.4
expect_only_windows
RUN_T0=$(date +%s)
menu Functions s                           # Functions, Start
# A minute of process time at Max: done in seconds. A vessel overfill would end it early,
# with its box after the run.
LAST=-1
ENDING_BOX=""
for ((i = 0; i < 300; i++)); do
    app_alive || fail "flowrig ended during the run at Max"
    ENDING_BOX=$(titled_windows | awk -v m="$MAIN" '$1 != m && $2 == "Flowrig" { print $1 }' | head -1)
    [ -n "$ENDING_BOX" ] && break
    NOW=$(captures)
    [ "$NOW" -ge $((BEFORE + 59)) ] && break
    [ "$NOW" = "$LAST" ] && [ "$NOW" -gt "$BEFORE" ] && [ $((i % 10)) = 0 ] && break
    LAST=$NOW
    sleep 0.1
done
RUN_SECONDS=$(($(date +%s) - RUN_T0))
if [ -n "$ENDING_BOX" ]; then
    focus "$ENDING_BOX"
    xdotool key Return
    wait_window_gone '^Flowrig$'
fi
expect_only_windows
[ "$RUN_SECONDS" -lt 30 ] || fail "the minute at Max took $RUN_SECONDS s"
MAX_CAPTURES=$(($(captures) - BEFORE))
step "run at Max: $MAX_CAPTURES captures in about $RUN_SECONDS s"

CONTEXT="exporting the results"
CSV_FILE="$WORK/results.csv"
menu File x                                # File, E&xport results
file_dialog "$CSV_FILE" "export"
for ((i = 0; i < 50; i++)); do [ -s "$CSV_FILE" ] && break; sleep 0.1; done
[ -s "$CSV_FILE" ] || fail "File, Export results wrote no $CSV_FILE"
expect_only_windows
awk -v captures="$MAX_CAPTURES" '
    function fail(msg) { print "line " NR ": " msg; bad = 1; exit 1 }
    {
        if ($0 !~ /\r$/) fail("no CR LF at the end")
        line = $0; sub(/\r$/, "", line)
        if (NR == 1) {
            if (line != "time,Flowmeter 0 Flow In,Flowmeter 0 Flow Out,Pump 0 Flow In,Pump 0 Flow Out,Vessel 0 Flow In,Vessel 0 Flow Out,Vessel 0 Total Volume,Vessel 0 % Volume")
                fail("wrong header: " line)
            next
        }
        n = split(line, f, ",")
        if (n != 9) fail("not nine fields: " line)
        if (f[1] != sprintf("00:%02d:%02d", int((NR - 1) / 60), (NR - 1) % 60)) fail("time " f[1] " at step " NR - 1)
        if (f[2] != 100 || f[3] != 100 || f[4] != 100 || f[5] != 50 || f[6] != 50 || f[7] != 1)
            fail("flows are not 100, 100, 100, 50, 50, 1: " line)
        if (NR > 2 && f[8] + 0 <= volume) fail("the volume did not grow")
        volume = f[8] + 0
    }
    END {
        if (bad) exit 1
        steps = NR - 1
        if (captures != steps - 1 && captures != steps - 2) { print steps " steps but " captures " captures"; exit 1 }
        printf "%d steps, vessel volume %s at the last\n", steps, volume
    }' "$CSV_FILE" > "$WORK/csv_check.txt" 2>&1 || fail "exported CSV: $(cat "$WORK/csv_check.txt")"
step "exported CSV: $(cat "$WORK/csv_check.txt")"

# Back to 1x, the speed the rest expects; the choice is kept in the settings file at once.
CONTEXT="back to 1x"
INI="$XDG_CONFIG_HOME/flowrig/flowrig.ini"
grep -q '^speed=max' "$INI" 2>/dev/null || fail "the speed Max is not in $INI"
menu Functions d                           # Functions, Spee&d
xdotool key Home Return                    # 1x, the first
settle 0.4
grep -q '^speed=1' "$INI" || fail "the speed 1x is not in $INI: $(grep -i speed "$INI")"
step "speed back to 1x, kept in $INI"

# ---- the end ---------------------------------------------------------------------------

CONTEXT="at the end"
shot "$SHOT" || fail "no screenshot"
step "screenshot: $SHOT"
menu File e                                # File, Exit
for ((i = 0; i < 100; i++)); do app_alive || break; sleep 0.1; done
app_alive && fail "File, Exit did not end flowrig"
wait "$APP_PID"
APP_RC=$?
APP_PID=""
[ "$APP_RC" = 0 ] || fail "flowrig ended with status $APP_RC"
if grep -E -q 'ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer' "$APP_LOG"; then
    fail "sanitizer report in flowrig's output"
fi

# ---- the command line and crash recovery -----------------------------------------------

RECOVERY="$XDG_STATE_HOME/flowrig/recovery.pro"
[ -e "$RECOVERY" ] && fail "a clean end left the recovery copy $RECOVERY"

start_flowrig() { # arguments for flowrig
    (cd "$WORK/run" && exec "$FLOWRIG" "$@") >> "$APP_LOG" 2>&1 &
    APP_PID=$!
    MAIN=$(wait_window '^Flowrig  - Press F1 for Help$' 30) || exit 1
    settle 0.5
}

kill_flowrig() {
    kill -KILL "$APP_PID"
    wait "$APP_PID" 2>/dev/null
    APP_PID=""
    wait_window_gone 'Press F1 for Help'
}

CONTEXT="starting with the design on the command line"
start_flowrig "$DESIGN"
expect_only_windows
eventually icons_back || fail "flowrig DESIGN: $DIFFER of the three icons are not in their places"
step "flowrig DESIGN.pro: the design is open, the three icons in place"

CONTEXT="an edit, then a run"
menu Insert p                              # a second pump: a change no file holds
menu Functions s                           # the copy is written before the run starts
# (or, at the latest, 30 s after the edit)
for ((i = 0; i < 80; i++)); do [ -s "$RECOVERY" ] && break; sleep 0.5; done
[ -s "$RECOVERY" ] || fail "no recovery copy $RECOVERY after an edit and a run"
menu Functions t
settle 0.5
kill_flowrig
step "recovery copy written; flowrig killed"

CONTEXT="recovering"
start_flowrig
QUESTION=$(wait_window '^Flowrig$' 10) || exit 1
focus "$QUESTION"
xdotool key alt+y                          # "Flowrig did not close properly. Recover ...?" - Yes
wait_window_gone '^Flowrig$'
settle 0.5
expect_only_windows
eventually icons_back || fail "after Yes $DIFFER of the three icons are not back"
step "Yes: the unsaved design is back"
kill_flowrig

CONTEXT="declining the recovery"
start_flowrig
QUESTION=$(wait_window '^Flowrig$' 10) || exit 1
focus "$QUESTION"
xdotool key alt+n                          # No
wait_window_gone '^Flowrig$'
settle 0.5
expect_only_windows
[ -e "$RECOVERY" ] && fail "No left the recovery copy $RECOVERY"
eventually icons_gone || fail "after No the icons of the killed design are on the canvas"
step "No: the copy is deleted and the canvas is empty"

# ---- keyboard only: place, select, move, open properties and delete ---------------------

# With the keys alone: Insert, Pump places pump 0; Tab gives it the focus and picks it;
# ten Shift+Right and ten Shift+Down move it ten grid steps (150 twips each) right and
# down as one edit; Delete removes it. The saved files tell where it went.
CONTEXT="working with the keyboard alone"
focus "$MAIN"
park_pointer
menu Insert p                              # pump 0 at its starting place
settle 0.5
shot "$WORK/shots/keys_placed.png"
keys Tab                                   # the focus and the selection on pump 0
for _ in 1 2 3 4 5 6 7 8 9 10; do xdotool key shift+Right; sleep 0.05; done
for _ in 1 2 3 4 5 6 7 8 9 10; do xdotool key shift+Down; sleep 0.05; done
settle 1.2                                 # the burst of keys ends: one edit
shot "$WORK/shots/keys_moved.png"
read -r kw kh kx ky <<<"$(changed_box "$WORK/shots/keys_placed.png" "$WORK/shots/keys_moved.png")"
[ -n "${kw:-}" ] && [ "$kx" -le $((CANVAS_X + START_X[Pump] + 1)) ] &&
    [ $((kx + kw)) -ge $((CANVAS_X + START_X[Pump] + 42 + 100)) ] ||
    fail "Shift+arrows did not move the pump 100 pixels right and down (changed ${kw:-none}x${kh:-} at ${kx:-}, ${ky:-})"
focus "$MAIN"
menu File a
file_dialog "$WORK/keys_moved.pro" "save"
for ((i = 0; i < 50; i++)); do [ -s "$WORK/keys_moved.pro" ] && break; sleep 0.1; done
# Pump 0's centre: its starting place's middle (375, 2415 twips) and ten steps of 150.
mapfile -t KEYS_FILE < <(tr -d '\r' < "$WORK/keys_moved.pro")
[ "${KEYS_FILE[1]}" = 1 ] && [ "${KEYS_FILE[9 + 19]}" = 1875 ] && [ "${KEYS_FILE[9 + 20]}" = 3915 ] &&
    [ "${KEYS_FILE[9 + 32]}" = '"y"' ] ||
    fail "the keyboard's move stored ${KEYS_FILE[9 + 19]:-?}, ${KEYS_FILE[9 + 20]:-?} (mark ${KEYS_FILE[9 + 32]:-?}), not 1875, 3915"
# Enter opens the focused pump's dialog, as a right-click does; Shift+Tab from its first
# field reaches Okay, the last in the dialog's order.
focus "$MAIN"
keys Return
DIALOG=$(wait_window '^PUMP Properties$' 10) || exit 1
focus "$DIALOG"
keys shift+Tab
press                                      # Okay
wait_window_gone '^PUMP Properties$'
focus "$MAIN"
keys Delete
settle 0.4
menu File a
file_dialog "$WORK/keys_deleted.pro" "save"
for ((i = 0; i < 50; i++)); do [ -s "$WORK/keys_deleted.pro" ] && break; sleep 0.1; done
mapfile -t KEYS_FILE < <(tr -d '\r' < "$WORK/keys_deleted.pro")
[ "${KEYS_FILE[9 + 19]}" = 0 ] && [ "${KEYS_FILE[9 + 32]}" = 0 ] ||
    fail "Delete left pump 0 in the design (${KEYS_FILE[9 + 19]:-?}, mark ${KEYS_FILE[9 + 32]:-?})"
# Ctrl+Z brings the pump back where the keys had moved it, byte for byte.
focus "$MAIN"
keys ctrl+z
settle 0.4
menu File a
file_dialog "$WORK/keys_undone.pro" "save"
for ((i = 0; i < 50; i++)); do [ -s "$WORK/keys_undone.pro" ] && break; sleep 0.1; done
cmp -s "$WORK/keys_moved.pro" "$WORK/keys_undone.pro" ||
    fail "Ctrl+Z after Delete did not give back the moved design's bytes"
expect_only_windows
step "keys alone: placed, picked with Tab, moved ten grid steps, Enter opened its dialog, Delete removed it, Ctrl+Z gave it back"
menu File e
for ((i = 0; i < 100; i++)); do app_alive || break; sleep 0.1; done
app_alive && fail "File, Exit did not end flowrig"
wait "$APP_PID"
APP_PID=""
if grep -E -q 'ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer' "$APP_LOG"; then
    fail "sanitizer report in flowrig's output"
fi
step "PASS ($(($(date +%s) - STARTED)) s)"
