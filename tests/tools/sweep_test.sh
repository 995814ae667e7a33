#!/usr/bin/env bash
# A small study end to end: flowrig-run over three pump settings through GNU
# parallel, gathered into one CSV table by tools/gather_runs.py; then the gather
# script alone on three runs whose inputs differ.
# Usage: sweep_test.sh FLOWRIG_RUN GATHER_SCRIPT DESIGN
set -euo pipefail
runner=$1
gather=$2
design=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail=0

expect() { # name expected actual
    if [ "$2" != "$3" ]; then
        echo "FAIL: $1"
        diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") || true
        fail=1
    fi
}

# -q: each {} stays inside its one argument ("Pump 0.manual=20"), -k: rows in the
# order of the values.
parallel --will-cite -q -k -j 2 "$runner" --set "Pump 0.manual={}" --start 10:00:00 --json \
    "$design" ::: 10 20 30 >runs.jsonl 2>runs.err
table=$("$gather" runs.jsonl | sed "s|$design|DESIGN|")
expect "sweep through parallel" \
'design,Pump 0.manual,start,minutes,capture,steps,ended_by,Flowmeter 0 flow_in,Flowmeter 0 flow_out,Pump 0 flow_in,Pump 0 flow_out,Vessel 0 flow_in,Vessel 0 flow_out,Vessel 0 volume,Vessel 0 level
DESIGN,10,10:00:00,10,0,600,time,100,100,100,10,10,1,5400,54
DESIGN,20,10:00:00,10,0,474,stop,100,100,100,20,20,1,9006,90.06
DESIGN,30,10:00:00,10,0,311,stop,100,100,100,30,30,1,9019,90.19' "$table"
expect "the runs' messages" \
'Flowrig: Vessel Number : 0 has overfilled !, Process will stop !
Flowrig: Vessel Number : 0 has overfilled !, Process will stop !' "$(cat runs.err)"

# A sweep over scenarios beside their design: one run each, a scenario column.
mkdir lesson
cp "$design" lesson/line.pro
for n in 20 80; do
    printf '{"design": "line.pro", "events": [\n  {"at": "00:30", "set": "Pump 0.manual=%s"},\n  {"at": "00:45", "fault": "trip", "item": "Pump 0"}]}\n' \
        "$n" >"lesson/pump-$n.frs"
done
parallel --will-cite -k -j 2 "$runner" --minutes 1 --start 10:00:00 --json --scenario {} \
    ::: lesson/pump-20.frs lesson/pump-80.frs >scenarios.jsonl
expect "sweep over scenarios" \
'design,scenario,start,minutes,capture,steps,ended_by,Flowmeter 0 flow_in,Flowmeter 0 flow_out,Pump 0 flow_in,Pump 0 flow_out,Vessel 0 flow_in,Vessel 0 flow_out,Vessel 0 volume,Vessel 0 level
lesson/line.pro,lesson/pump-20.frs,10:00:00,1,0,60,time,100,100,100,0,0,1,1690,16.900000000000002
lesson/line.pro,lesson/pump-80.frs,10:00:00,1,0,60,time,100,100,100,0,0,1,2590,25.900000000000002' \
    "$("$gather" scenarios.jsonl)"

# Three runs, each with other inputs: a setting, two overrides, none (an older
# runner's output); missing values stay empty, inputs come before results.
cat >a.json <<'JSON'
{"steps": 2, "ended_by": "time", "start": "08:00:00", "items": [{"kind": "Valve", "number": 1, "flow_in": 4, "out1": 1.5, "out2": null}], "inputs": {"design": "a,b.pro", "overrides": ["settings.capture_interval=5"], "start": "08:00:00", "minutes": 0.05, "capture": 5}}
JSON
printf '%s\n' '{"steps": 1, "ended_by": "stop", "start": "09:00:00", "items": [{"kind": "Pump", "number": 0, "flow_in": 1e+20, "flow_out": 3}], "inputs": {"design": "b.pro", "overrides": ["Pump 0.manual=40", "Vessel 0.input=Flowmeter 0"], "start": "09:00:00", "minutes": 1, "capture": 0}}' \
    '' \
    '{"steps": 3, "ended_by": "error", "start": "10:00:00", "items": []}' >bc.json
table=$("$gather" a.json - <bc.json)
expect "gather of three runs" \
'design,settings.capture_interval,Pump 0.manual,Vessel 0.input,start,minutes,capture,steps,ended_by,Valve 1 flow_in,Valve 1 out1,Valve 1 out2,Pump 0 flow_in,Pump 0 flow_out
"a,b.pro",5,,,08:00:00,0.05,5,2,time,4,1.5,,,
b.pro,,40,Flowmeter 0,09:00:00,1,0,1,stop,,,,1e+20,3
,,,,10:00:00,,,3,error,,,,,' "$table"

if echo '{"steps": ' | "$gather" >/dev/null 2>err.txt; then
    echo "FAIL: a cut line is taken"
    fail=1
fi
expect "a cut line" "gather_runs.py: -, line 1: not a flowrig-run --json line (Expecting value)" \
    "$(cat err.txt)"
exit $fail
