#!/usr/bin/env bash
# A seeded "monkey": the real program in its own X server receives a stream of random
# but realistic input (menu access keys, toolbar clicks over the whole toolbar with its
# pause button and speed box, drags, double and right clicks on icons and the canvas,
# typing into whatever has the focus, Esc/Return/Tab, Undo and Redo, runs on a loaded
# design that are stopped at once or last long enough to capture, overfill a vessel and
# end by time, at any speed up to Max, paused and stepped once; the Trends panel and
# values plotted from the results grid; exports of the results, the drawing and the
# chart, also to a directory, a missing folder, a pipe nobody reads and a full device;
# the calculator; kills that leave a recovery copy, and the offer at the next start),
# with every box answered so that the stream goes on. It fails on a crash, a sanitizer
# report, or a window that stops answering for 10 s.
#
# Usage: bash tests/e2e/run_monkey.sh PATH-TO-FLOWRIG
# Environment:
#   MONKEY_SEED     the seed (default: today's UTC date as YYYYMMDD, so one CI day
#                   replays the same stream); printed at the start for replay
#   MONKEY_SECONDS  how long the stream lasts (default 60)
#   MONKEY_KEEP=1   keep the temp directory (always kept on failure)
# The program runs with HOME, the XDG directories, TMPDIR and its working directory
# inside one temp directory, and with an empty PATH, so it starts no other program
# and writes nowhere else; file dialogs only ever get names inside that directory.
set -uo pipefail

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 PATH-TO-FLOWRIG" >&2
    exit 64
fi
FLOWRIG=$(readlink -f "$1")
HERE=$(cd "$(dirname "$0")" && pwd)
SOURCE_ROOT=$(cd "$HERE/../.." && pwd)

SEED=${MONKEY_SEED:-$(date -u +%Y%m%d)}
DURATION=${MONKEY_SECONDS:-60}
case $SEED$DURATION in *[!0-9]*) echo "MONKEY_SEED and MONKEY_SECONDS must be whole numbers" >&2; exit 64 ;; esac
RANDOM=$SEED
echo "monkey: seed $SEED, $DURATION s (replay: MONKEY_SEED=$SEED MONKEY_SECONDS=$DURATION bash tests/e2e/run_monkey.sh PATH-TO-FLOWRIG)"

# ---- tools -----------------------------------------------------------------------------

need_tools() {
    local t
    for t in Xvfb xdotool import cc; do
        command -v "$t" >/dev/null 2>&1 || return 1
    done
    [ -f /usr/include/X11/Xlib.h ]
}
if ! need_tools; then
    echo "monkey: installing the virtual X server and input tools"
    # shellcheck source=../../scripts/lib/packages.sh
    . "$SOURCE_ROOT/scripts/lib/packages.sh"
    ensure_packages xvfb xauth xdotool x11-utils imagemagick gcc libx11-dev || {
        echo "monkey: FAIL: could not install Xvfb, xdotool and the X headers" >&2
        exit 1
    }
fi

# ---- a private place to work -----------------------------------------------------------

WORK=$(mktemp -d "${TMPDIR:-/tmp}/flowrig-monkey.XXXXXX")
mkdir -p "$WORK/home" "$WORK/config" "$WORK/data" "$WORK/cache" "$WORK/state" "$WORK/tmp" \
    "$WORK/run" "$WORK/files" "$WORK/saved" "$WORK/bin" "$WORK/runtime"
chmod 700 "$WORK/runtime"
APP_LOG="$WORK/flowrig.log"
ACTIONS="$WORK/actions.log"
XVFB_PID=""
APP_PID=""
READER_PID=""
KILLED=0
STARTED=$(date +%s)
cc -O1 -o "$WORK/x_wm" "$HERE/x_wm.c" -lX11 || { echo "monkey: FAIL: could not build x_wm" >&2; exit 1; }

# Files the Open dialog is given: a design that runs, and three files that are none.
DESIGN="$WORK/files/plant.pro"
cp "$SOURCE_ROOT/tests/data/designs/handwritten.pro" "$DESIGN"
printf 'Shopping list\r\nmilk\r\n3 eggs\r\n' > "$WORK/files/notes.txt"
head -c 4096 /dev/urandom > "$WORK/files/noise.pro"
: > "$WORK/files/empty.pro"
OPEN_CHOICES=("$DESIGN" "$DESIGN" "$DESIGN" "$WORK/files/notes.txt" "$WORK/files/noise.pro"
    "$WORK/files/empty.pro" "$WORK/files/missing.pro" "$WORK/saved")
# Designs whose runs go on: one that ends by its time after two minutes with a capture
# every second, and one whose vessel overfills after about three minutes (both quick
# at Max).
TIMED="$WORK/files/timed.pro"
OVERFILL="$WORK/files/overfill.pro"
sed -e '/^"end"\r$/{n;s/.*/2\r/;n;s/.*/1\r/}' "$SOURCE_ROOT/tests/data/designs/pump_to_vessel.pro" > "$TIMED"
sed -e '/^"end"\r$/{n;n;s/.*/5\r/}' "$SOURCE_ROOT/tests/data/designs/pump_to_vessel.pro" > "$OVERFILL"
OPEN_CHOICES+=("$TIMED" "$TIMED" "$OVERFILL" "$OVERFILL")
RUN_DESIGNS=("$DESIGN" "$TIMED" "$OVERFILL")
# Places to export to that cannot take a file, and a pipe that is read.
mkfifo "$WORK/files/unread.csv" "$WORK/files/read.csv" "$WORK/files/unread.dat"
# The window's own settings: a minute of process time and a capture every two steps,
# into a data file or (one stream in three) into a pipe nobody reads.
mkdir -p "$WORK/config/flowrig"
DATA_FILE=results.dat
((RANDOM % 3 == 0)) && DATA_FILE="$WORK/files/unread.dat"
printf '[settings]\r\ntime_int=2\r\ntime=1\r\ndatasave=%s\r\n' "$DATA_FILE" \
    > "$WORK/config/flowrig/flowrig.ini"
[ "$(id -u)" = 0 ] && mknod "$WORK/files/full" c 1 7 # a disk that is always full
SAVE_CHOICES=(design-N.pro design-N.pro results-N.csv results-N.csv drawing-N.png
    drawing-N@2x.png drawing-N.svg chart-N.png chart-N.svg
    "$WORK/saved" "$WORK/missing/results.csv" "$WORK/files/unread.csv" "$WORK/files/read.csv")
[ -c "$WORK/files/full" ] && SAVE_CHOICES+=("$WORK/files/full")

cleanup() {
    local rc=$?
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null && wait "$APP_PID" 2>/dev/null
    if [ -n "$READER_PID" ]; then
        local readers
        readers=$(pgrep -P "$READER_PID")
        kill "$READER_PID" 2>/dev/null && wait "$READER_PID" 2>/dev/null
        [ -n "$readers" ] && kill $readers 2>/dev/null
    fi
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    if [ "${MONKEY_KEEP:-0}" = 1 ] || [ $rc -ne 0 ]; then
        echo "monkey: work files kept in $WORK"
    else
        rm -rf "$WORK"
    fi
    exit $rc
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

ACTION_COUNT=0
note() { ACTION_COUNT=$((ACTION_COUNT + 1)); echo "[$(($(date +%s) - STARTED))s #$ACTION_COUNT] $*" >> "$ACTIONS"; }

fail() {
    echo "monkey: FAIL (seed $SEED, after $(($(date +%s) - STARTED)) s, $ACTION_COUNT actions): $*" >&2
    [ -n "$XVFB_PID" ] && import -window root "$WORK/failure.png" 2>/dev/null &&
        echo "monkey: screenshot: $WORK/failure.png" >&2
    echo "---- last actions ----" >&2
    tail -n 25 "$ACTIONS" >&2
    if [ -s "$APP_LOG" ]; then
        echo "---- flowrig output ----" >&2
        tail -n 60 "$APP_LOG" >&2
    fi
    exit 1
}

# ---- the X server ----------------------------------------------------------------------

exec 3> "$WORK/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset > "$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$WORK/displayfd" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || { XVFB_PID=""; fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"; }
    sleep 0.1
done
DISPLAY_NUMBER=$(head -n 1 "$WORK/displayfd" | tr -dc '0-9')
[ -n "$DISPLAY_NUMBER" ] || fail "Xvfb reported no display number"
export DISPLAY=":$DISPLAY_NUMBER"

# ---- the program -----------------------------------------------------------------------

SANITIZER_RE='ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer|ERROR: UndefinedBehaviorSanitizer'
SYMBOLIZER=$(command -v llvm-symbolizer 2>/dev/null || true)
RESTARTS=0
KILLS=0
MAIN=""

start_program() {
    (
        cd "$WORK/run" || exit 1
        export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"
        export XDG_CACHE_HOME="$WORK/cache" XDG_STATE_HOME="$WORK/state" TMPDIR="$WORK/tmp"
        export XDG_RUNTIME_DIR="$WORK/runtime" XDG_DATA_DIRS=/usr/share XDG_CONFIG_DIRS=/etc/xdg
        export PATH="$WORK/bin" QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0
        export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}${SYMBOLIZER:+:external_symbolizer_path=$SYMBOLIZER}"
        export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
        unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_QPA_PLATFORMTHEME
        unset WAYLAND_DISPLAY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
        exec "$FLOWRIG"
    ) >> "$APP_LOG" 2>&1 &
    APP_PID=$!
    local i id
    for ((i = 0; i < 300; i++)); do
        app_alive || fail "flowrig ended at start-up"
        id=$(xdotool search --onlyvisible --name '^Flowrig  - Press F1 for Help$' 2>/dev/null | tail -n 1)
        if [ -n "$id" ]; then
            MAIN=$id
            sleep 0.3
            eval "$(xdotool getwindowgeometry --shell "$MAIN" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/M\1=/p')"
            return 0
        fi
        sleep 0.1
    done
    fail "no main window within 30 s"
}

app_alive() { [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; }

# A crash or a sanitizer report fails the run; File, Exit (which the stream may choose)
# ends the program cleanly, and it is started again.
check_program() {
    if grep -E -q "$SANITIZER_RE" "$APP_LOG" 2>/dev/null; then
        sleep 1
        fail "sanitizer report"
    fi
    app_alive && return 0
    wait "$APP_PID"
    local rc=$?
    APP_PID=""
    grep -E -q "$SANITIZER_RE" "$APP_LOG" && fail "sanitizer report"
    if [ "$KILLED" = 1 ]; then
        KILLED=0
        KILLS=$((KILLS + 1))
        note "program killed as a crash would end it; starting it again"
        start_program
        return 1 # the recovery offer comes up; the stream answers it
    fi
    [ $rc = 0 ] || fail "flowrig crashed or failed (exit status $rc)"
    RESTARTS=$((RESTARTS + 1))
    note "program ended cleanly; starting it again"
    start_program
    open_design
    return 1
}

check_answers() {
    "$WORK/x_wm" ping "$MAIN" 10000 && return 0
    app_alive || return 0
    fail "the main window did not answer for 10 s"
}

# ---- input -----------------------------------------------------------------------------

X() { timeout 5 xdotool "$@" 2>/dev/null; }
pick() { local a=("$@"); echo "${a[RANDOM % ${#a[@]}]}"; }
chance() { [ $((RANDOM % 100)) -lt "$1" ]; }
pause() { sleep "0.$((RANDOM % 3 + 1))"; }

focus_window() { X windowfocus --sync "$1" || X windowfocus "$1"; }

# Visible titled windows other than the main window, "id<TAB>title" a line, newest last.
other_windows() {
    local id name
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        [ "$id" = "$MAIN" ] && continue
        name=$(xdotool getwindowname "$id" 2>/dev/null) || continue
        [ -n "$name" ] && printf '%s\t%s\n' "$id" "$name"
    done
}

random_text() {
    local chars='abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .-+*,=' n=$((RANDOM % 8 + 1)) s="" i
    chance 50 && chars='0123456789.-'
    for ((i = 0; i < n; i++)); do s+=${chars:RANDOM % ${#chars}:1}; done
    printf '%s' "$s"
}

# Opens a menu of the main window and chooses an entry by its access key. Menus that
# share a letter are reached from a neighbour, as the real-window test does.
menu() { # menu name, entry key
    focus_window "$MAIN"
    case $1 in
    File) X key --delay 100 alt+e Left ;;
    Edit) X key alt+e ;;
    Insert) X key alt+i ;;
    Draw) X key --delay 100 alt+i Right ;;
    Display) X key --delay 100 alt+p Left Left ;;
    Functions) X key --delay 100 alt+p Left ;;
    Speed) X key --delay 100 alt+p Left d ;;
    Properties) X key alt+p ;;
    Help) X key alt+h ;;
    esac
    sleep 0.2
    X key "$2"
    note "menu $1, $2"
}

random_menu() {
    case $((RANDOM % 9)) in
    0) menu File "$(pick n o a a p p d x Escape)" ;; # never Exit here; that is rare below
    1) menu Edit "$(pick d t e c u r y Escape)" ;;
    2) menu Insert "$(pick t c f p v e e p)" ;;
    3) menu Draw "$(pick s d l i a c s)" ;;
    4) menu Display "$(pick g c t t)" ;;
    5) menu Functions "$(pick s t p o l)" ;;
    6) menu Properties "$(pick r Escape)" ;;
    7) menu Help "$(pick h a)" ;;
    8) menu Speed "$(pick m m Down Down+Return Up+Return Return Escape)" ;;
    esac
}

# Points in the main window, screen coordinates.
canvas_point() { PX=$((MX + 5 + RANDOM % (MWIDTH - 10))); PY=$((MY + 60 + RANDOM % (MHEIGHT - 100))); }
# The whole toolbar: its buttons, the pause button and the speed box behind them.
toolbar_point() {
    local span=$((MWIDTH > 640 ? 632 : MWIDTH - 8))
    PX=$((MX + 4 + RANDOM % span)) PY=$((MY + 38 + RANDOM % 8))
}
# A value cell of the results grid (rows of the items, columns of flows and volumes).
grid_point() { PX=$((MX + 60 + RANDOM % 300)); PY=$((MY + 75 + RANDOM % 40)); }
# Where the loaded design's icons and label stand (their twips over 15, below the menu
# bar), and where new icons start, give or take.
icon_point() {
    local spot
    spot=$(pick "160 120" "160 120" "160 120" "240 120" "240 120" "240 120" "133 200" "133 200" \
        "80 120" "10 140" "6 140" "200 300")
    PX=$((MX + ${spot% *} + RANDOM % 20 - 10)) PY=$((MY + 20 + ${spot#* } + RANDOM % 20 - 10))
}

# Moves the pointer; a point off the screen's left or top edge goes to that edge.
move() { X mousemove $(($1 < 0 ? 0 : $1)) $(($2 < 0 ? 0 : $2)); }
click_at() { move "$PX" "$PY"; X click "$1"; }

drag_from_to() {
    move "$1" "$2"
    sleep 0.05
    X mousedown 1
    local i
    for i in 1 2 3 4; do
        move $(($1 + ($3 - $1) * i / 4)) $(($2 + ($4 - $2) * i / 4))
        sleep 0.03
    done
    X mouseup 1
}

main_action() {
    focus_window "$MAIN"
    local r=$((RANDOM % 100)) x y
    if ((r < 18)); then
        random_menu
    elif ((r < 30)); then
        toolbar_point
        click_at 1
        note "toolbar click at $((PX - MX)),$((PY - MY))"
    elif ((r < 42)); then
        if chance 60; then icon_point; else canvas_point; fi
        x=$PX y=$PY
        canvas_point
        drag_from_to "$x" "$y" "$PX" "$PY"
        note "drag $((x - MX)),$((y - MY)) to $((PX - MX)),$((PY - MY))"
    elif ((r < 52)); then
        if chance 60; then icon_point; else canvas_point; fi
        move "$PX" "$PY"
        X click --repeat 2 --delay 80 1
        note "double click at $((PX - MX)),$((PY - MY))"
    elif ((r < 62)); then
        if chance 70; then icon_point; else canvas_point; fi
        click_at 3
        note "right click at $((PX - MX)),$((PY - MY))"
    elif ((r < 70)); then
        canvas_point
        click_at 1
        note "click at $((PX - MX)),$((PY - MY))"
    elif ((r < 78)); then
        local k
        k=$(pick Escape Escape Return Tab space Delete F1 alt+e alt+i ctrl+z ctrl+shift+z ctrl+y \
            Left Down F5 shift+F5 F6 F10 F10 ctrl+t)
        X key "$k"
        note "key $k"
    elif ((r < 81)); then
        # Plot a value: the grid's menu on a cell, then its one entry.
        grid_point
        click_at 3
        sleep 0.3
        X key "$(pick Down+Return Down+Return Escape)"
        note "plot the value at $((PX - MX)),$((PY - MY))"
    elif ((r < 88)); then
        # A run on the loaded design: stopped at once, or left to capture, overfill and
        # end by its time, now and then at Max, paused and stepped.
        chance 25 && menu Speed "$(pick m m Down+Return Up+Return)"
        menu Functions s
        if chance 50; then
            sleep "0.$((RANDOM % 9 + 1))"
        else
            sleep $((RANDOM % 10 + 2))
            chance 30 && { X key F6; note "key F6"; sleep 1; X key F10; note "key F10"; }
        fi
        chance 60 && menu Functions t
    elif ((r < 90)) && ((KILLS < 2)); then
        # A crash with unsaved work: a pump placed, the copy written before a run, a kill.
        menu Insert p
        menu Functions s
        sleep 1
        KILLED=1
        kill -KILL "$APP_PID" 2>/dev/null
        note "kill -KILL flowrig"
        sleep 0.5
    elif ((r < 93)); then
        menu File o
    elif ((r < 97)); then
        menu Display c
    elif chance 15; then
        menu File e
    else
        menu Edit c
    fi
}

# ---- answering what comes up -----------------------------------------------------------

declare -A FIRST_SEEN=()

answer_file_dialog() { # id, title
    focus_window "$1"
    if chance 25; then
        X key Escape
        note "file dialog \"$2\": Esc"
        return
    fi
    local name
    if [ "$2" = "Save As" ]; then
        name=$(pick "${SAVE_CHOICES[@]}")
        case $name in */*) ;; *) name="$WORK/saved/${name/N/$ACTION_COUNT}" ;; esac
    else
        name=$(pick "${OPEN_CHOICES[@]}")
    fi
    X key ctrl+a
    X type --delay 5 -- "$name"
    X key Return
    note "file dialog \"$2\": $name"
}

dialog_action() { # id, title
    focus_window "$1"
    local r=$((RANDOM % 100)) k
    if ((r < 30)); then
        # Access keys where the window has them (the settings dialog's Apply and Okay,
        # the trends panel's exports); property dialogs' buttons are reached by Tab.
        k=$(pick Tab Tab Tab shift+Tab space Return Down Up Escape alt+a alt+o alt+n alt+v \
            "Tab Tab space" "shift+Tab space" "shift+Tab shift+Tab space")
        X key $k
        note "\"$2\": key $k"
    elif ((r < 60)); then
        k=$(random_text)
        X key ctrl+a
        X type --delay 10 -- "$k"
        note "\"$2\": typed \"$k\""
    else
        eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/D\1=/p')"
        PX=$((DX + 2 + RANDOM % (DWIDTH > 4 ? DWIDTH - 4 : 1)))
        PY=$((DY + 2 + RANDOM % (DHEIGHT > 4 ? DHEIGHT - 4 : 1)))
        click_at 1
        note "\"$2\": click at $((PX - DX)),$((PY - DY))"
    fi
}

# Gets a window that has been up for long out of the way: Okay, then the close box.
close_window() { # id, title
    focus_window "$1"
    X key Escape
    X key alt+o
    sleep 0.2
    if xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$1"; then
        "$WORK/x_wm" close "$1"
    fi
    note "\"$2\": closed"
}

# Acts on the newest window other than the main window; false when there is none.
tend_windows() {
    local list id title
    list=$(other_windows)
    [ -n "$list" ] || return 1
    IFS=$'\t' read -r id title <<<"$(tail -n 1 <<<"$list")"
    [ -n "${FIRST_SEEN[$id]:-}" ] || FIRST_SEEN[$id]=$ACTION_COUNT
    local age=$((ACTION_COUNT - FIRST_SEEN[$id]))
    case $title in
    Calculator* | "Flowrig Help")
        # Windows that leave the main window working get a share of the input.
        if chance 50; then return 1; fi
        if ((age > 12)); then close_window "$id" "$title"; else dialog_action "$id" "$title"; fi
        ;;
    "Open" | "Save As" | "Find Directory")
        answer_file_dialog "$id" "$title" ;;
    Flowrig | Calulator | "Save As"* | Print | "Select Font" | "Select Color")
        # Boxes and common dialogs: answered at once (Return takes the default button).
        focus_window "$id"
        local k
        k=$(pick Return Return Return alt+n alt+y Escape)
        X key "$k"
        note "box \"$title\": $k"
        ;;
    *)
        if ((age > 12)); then
            close_window "$id" "$title"
        else
            dialog_action "$id" "$title"
        fi
        ;;
    esac
    return 0
}

# ---- the stream ------------------------------------------------------------------------

# A design to run and to click on, opened as the stream starts.
open_design() {
    local i id
    menu File o
    for ((i = 0; i < 50; i++)); do
        id=$(xdotool search --onlyvisible --name '^Open$' 2>/dev/null | tail -n 1)
        [ -n "$id" ] && break
        sleep 0.2
    done
    [ -n "$id" ] || return 0
    focus_window "$id"
    local design
    design=$(pick "${RUN_DESIGNS[@]}")
    X key ctrl+a
    X type --delay 5 -- "$design"
    X key Return
    note "opened $design"
    sleep 0.5
}

# A reader for the pipe that is read, for the whole stream.
(while :; do cat "$WORK/files/read.csv" > /dev/null 2>&1 || sleep 0.2; done) &
READER_PID=$!

start_program
note "main window $MAIN at $MX,$MY ${MWIDTH}x$MHEIGHT"
open_design

END=$((STARTED + DURATION))
while (($(date +%s) < END)); do
    check_program || continue
    check_answers
    if chance 75 && tend_windows; then
        pause
        continue
    fi
    main_action
    pause
done
check_program
check_answers
STATUS="$(($(date +%s) - STARTED)) s, $ACTION_COUNT actions, $RESTARTS restarts after File, Exit, $KILLS kills"
grep -E -q "$SANITIZER_RE" "$APP_LOG" && fail "sanitizer report"
echo "monkey: PASS (seed $SEED: $STATUS)"
