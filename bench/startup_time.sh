#!/usr/bin/env bash
# Times Flowrig from process start to a mapped main window, and reports the idle main
# window's resident memory. With a design, the program opens it from its command line
# and the time runs until the drawing shows on screen (target: 1.2 s, the one-second
# splash included).
# Usage: bench/startup_time.sh path/to/flowrig [runs] [design.pro]
# (build/*/bench/desktop_bench --write-design=FILE writes a maximal design.)
set -euo pipefail
bin=${1:?path to flowrig}
runs=${2:-5}
design=${3:-}
work=$(mktemp -d)
exec 3> "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
until [ -s "$work/displayfd" ]; do sleep 0.05; done
export DISPLAY=:$(head -n 1 "$work/displayfd" | tr -dc '0-9')
args=()
[ -n "$design" ] && args=("$(readlink -f "$design")")
# Whether the canvas below the results grid shows anything but its white background.
drawn() {
    local mean
    mean=$(import -window "$1" -crop 400x120+0+170 +repage -colorspace gray \
        -format '%[fx:mean]' info: 2>/dev/null) || return 1
    awk -v m="$mean" 'BEGIN { exit !(m < 0.995) }'
}
for i in $(seq "$runs"); do
    start=$(date +%s.%N)
    HOME=$work XDG_CONFIG_HOME=$work XDG_STATE_HOME=$work "$bin" "${args[@]}" >/dev/null 2>&1 &
    pid=$!
    # The main window is usable once it is mapped with its caption.
    until id=$(xdotool search --onlyvisible --name "Press F1 for Help" 2>/dev/null); do sleep 0.01; done
    if [ -n "$design" ]; then
        until drawn "$id"; do sleep 0.01; done
    fi
    end=$(date +%s.%N)
    sleep 1
    rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
    printf 'run %d: start-up %.3f s, idle RSS %d MB\n' "$i" "$(echo "$end - $start" | bc)" $((rss / 1024))
    kill "$pid"; wait "$pid" 2>/dev/null || true
done
