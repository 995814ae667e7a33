#!/usr/bin/env bash
# Times Flowrig from process start to a mapped main window, and reports the idle main
# window's resident memory. With a design, the program opens it from its command line
# and the time runs until the window is mapped with the design shown (target: 1.2 s,
# the one-second splash included).
# Usage: bench/startup_time.sh path/to/flowrig [runs] [design.pro]
# (build/*/bench/desktop_bench --write-design=FILE writes a maximal design.)
set -euo pipefail
bin=${1:?path to flowrig}
runs=${2:-5}
design=${3:-}
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 0.5
export DISPLAY=$display
home=$(mktemp -d)
args=()
[ -n "$design" ] && args=("$(readlink -f "$design")")
for i in $(seq "$runs"); do
    start=$(date +%s.%N)
    HOME=$home XDG_CONFIG_HOME=$home XDG_STATE_HOME=$home "$bin" "${args[@]}" >/dev/null 2>&1 &
    pid=$!
    # The main window is usable once it is mapped with its caption; a design given on
    # the command line is open by then.
    until xdotool search --onlyvisible --name "Press F1 for Help" >/dev/null 2>&1; do sleep 0.01; done
    end=$(date +%s.%N)
    sleep 1
    rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
    printf 'run %d: start-up %.3f s, idle RSS %d MB\n' "$i" "$(echo "$end - $start" | bc)" $((rss / 1024))
    kill "$pid"; wait "$pid" 2>/dev/null || true
done
rm -rf "$home"
