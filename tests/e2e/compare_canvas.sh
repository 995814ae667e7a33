#!/usr/bin/env bash
# The real window of two builds, pixel for pixel, over designs that use every kind of
# canvas content (make_canvas_designs.py writes them).
#
# Starts its own Xvfb at 96 dpi, opens each design from the command line in each build,
# in the default window and in a window of 1000 by 800 pixels, waits until the window
# has settled and takes a picture of it, and another after Insert, Pump and Insert,
# vEssels (icons at their starting places, over the results grid); then compares the
# pictures. Prints one line per picture and exits 1 when any picture differs (a
# difference picture is kept next to the two).
#
# Usage: bash tests/e2e/compare_canvas.sh OLD-FLOWRIG NEW-FLOWRIG [OUT-DIR]
set -uo pipefail

OLD=$(readlink -f "$1")
NEW=$(readlink -f "$2")
HERE=$(cd "$(dirname "$0")" && pwd)
OUT=${3:-$(mktemp -d "${TMPDIR:-/tmp}/flowrig-compare.XXXXXX")}
mkdir -p "$OUT/home" "$OUT/config" "$OUT/runtime"
chmod 700 "$OUT/runtime"
export HOME="$OUT/home" XDG_CONFIG_HOME="$OUT/config" XDG_RUNTIME_DIR="$OUT/runtime"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_QPA_PLATFORMTHEME

/usr/bin/python3 "$HERE/make_canvas_designs.py" "$OUT/designs" || exit 1

XVFB_PID="" APP_PID=""
cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null && wait "$APP_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
}
trap cleanup EXIT

exec 3> "$OUT/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset > "$OUT/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$OUT/displayfd" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$OUT/displayfd" | tr -dc '0-9')"

# Picture of the main window of $1 with design $2, into $3.
picture() {
    local binary=$1 design=$2 png=$3 id="" i
    "$binary" "$design" > "$png.log" 2>&1 &
    APP_PID=$!
    for ((i = 0; i < 300; i++)); do
        id=$(xdotool search --onlyvisible --name '^Flowrig  - Press F1 for Help$' 2>/dev/null | tail -n 1)
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || { echo "no window for $design" >&2; return 1; }
    # Park the pointer outside the window and let the splash and the first paints end.
    xdotool mousemove 1270 1010
    sleep 3
    import -window "$id" "$png" 2>/dev/null
    # Then a pump and a vessel placed at their starting places, over the results grid.
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
    xdotool key alt+i p
    sleep 0.5
    xdotool key alt+i e
    sleep 1.5
    import -window "$id" "${png%.png}.placed.png" 2>/dev/null
    kill "$APP_PID" 2>/dev/null
    wait "$APP_PID" 2>/dev/null
    APP_PID=""
}

status=0
mkdir -p "$XDG_CONFIG_HOME/flowrig"
for window in default large; do
    if [ $window = large ]; then
        printf '[settings]\r\nwidth=15000\r\nheight=12000\r\n' > "$XDG_CONFIG_HOME/flowrig/flowrig.ini"
    else
        rm -f "$XDG_CONFIG_HOME/flowrig/flowrig.ini"
    fi
    for design in "$OUT"/designs/*.pro; do
        name=$(basename "$design" .pro).$window
        cp "$XDG_CONFIG_HOME/flowrig/flowrig.ini" "$OUT/ini" 2>/dev/null || rm -f "$OUT/ini"
        picture "$OLD" "$design" "$OUT/$name.old.png" || { status=1; continue; }
        # The program writes its settings back at the end: each run starts alike.
        if [ -f "$OUT/ini" ]; then cp "$OUT/ini" "$XDG_CONFIG_HOME/flowrig/flowrig.ini"
        else rm -f "$XDG_CONFIG_HOME/flowrig/flowrig.ini"; fi
        picture "$NEW" "$design" "$OUT/$name.new.png" || { status=1; continue; }
        if [ -f "$OUT/ini" ]; then cp "$OUT/ini" "$XDG_CONFIG_HOME/flowrig/flowrig.ini"
        else rm -f "$XDG_CONFIG_HOME/flowrig/flowrig.ini"; fi
        ae=$(compare -metric AE "$OUT/$name.old.png" "$OUT/$name.new.png" "$OUT/$name.diff.png" 2>&1 |
            cut -d' ' -f1)
        echo "$name: $ae pixels differ"
        [ "$ae" = 0 ] || status=1
        ae=$(compare -metric AE "$OUT/$name.old.placed.png" "$OUT/$name.new.placed.png" \
            "$OUT/$name.placed.diff.png" 2>&1 | cut -d' ' -f1)
        echo "$name with a pump and a vessel placed: $ae pixels differ"
        [ "$ae" = 0 ] || status=1
    done
done
echo "pictures in $OUT"
exit $status
