#!/usr/bin/env bash
# How a study scales over the cores: RUNS runs of flowrig-run on the 100-item design
# for 60 minutes of process time, each with another pump setting and its JSON kept,
# through GNU parallel with -j 1, then -j 2 ... up to the cores; then the gather of
# all outputs into one CSV. Prints each wall time and the speed-up against one job;
# a job count N should come within 15 % of N times (efficiency 85 % or more).
# Usage: bench/sweep_scaling.sh BUILD_DIR [RUNS]   (BUILD_DIR: a release build with benchmarks)
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
runs=${2:-1000}
here=$(cd "$(dirname "$0")" && pwd)
runner=$build/flowrig-run
# The benchmark program writes the 100-item design beside its own runs.
"$build/bench/runner_bench" --benchmark_filter=BM_RunnerSixtyMinutes/0 >/dev/null 2>&1
design=${TMPDIR:-/tmp}/flowrig-runner-bench/maximal.pro
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds_now() { date +%s.%N; }
echo "flowrig-run sweep: $runs runs of $design, 60 minutes each; $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg)"
one=0
for jobs in $(seq 1 "$(nproc)"); do
    start=$(seconds_now)
    # The processor time of the jobs (and of parallel) shows how busy the cores were.
    /usr/bin/time -f "%U %S" -o "$work/cpu" bash -c 'seq "$1" | awk "{ print \$1 % 101 }" |
        parallel --will-cite -q -k -j "$2" "$3" --minutes 60 --capture 0 --start 10:00:00 \
            --set "Pump 0.manual={}" --json "$4"' sweep "$runs" "$jobs" "$runner" "$design" \
        >"$work/runs.jsonl"
    wall=$(echo "$(seconds_now) - $start" | bc -l)
    cpu=$(awk '{ print $1 + $2 }' "$work/cpu")
    [ "$jobs" -eq 1 ] && one=$wall
    lines=$(wc -l <"$work/runs.jsonl")
    [ "$lines" -eq "$runs" ] || { echo "only $lines of $runs runs wrote their JSON" >&2; exit 1; }
    awk -v j="$jobs" -v w="$wall" -v one="$one" -v n="$runs" -v cpu="$cpu" 'BEGIN {
        s = one / w
        printf "-j %d: %7.2f s, %6.1f runs/s, speed-up %.2f (%.0f %% of %d x); %.1f cores busy\n",
            j, w, n / w, s, 100 * s / j, j, cpu / w
    }'
done
start=$(seconds_now)
python3 "$here/../tools/gather_runs.py" "$work/runs.jsonl" >"$work/study.csv"
printf 'gather: %d rows in %.2f s\n' "$(($(wc -l <"$work/study.csv") - 1))" "$(echo "$(seconds_now) - $start" | bc -l)"
