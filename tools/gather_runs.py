#!/usr/bin/env python3
"""Gathers flowrig-run --json outputs into one CSV table, one row per run.

Usage: gather_runs.py [FILE...] > study.csv

Each FILE (standard input when none is given, or for "-") holds one or more runs,
one JSON object per line, as `flowrig-run --json` prints them. The columns are the
run's inputs (the design, one column per --set target holding its value, the start
time, the minutes and the capture interval), how the run went (steps, ended_by),
then every item's final values as "<Kind> <n> <value>" ("Pump 0 flow_out"), in the
order they are first met. A value a run does not have is left empty.
"""

import csv
import json
import sys


def read_runs(paths):
    for path in paths or ["-"]:
        stream = sys.stdin if path == "-" else open(path, encoding="utf-8")
        try:
            for number, line in enumerate(stream, 1):
                if not line.strip():
                    continue
                try:
                    yield json.loads(line)
                except json.JSONDecodeError as error:
                    sys.exit(f"gather_runs.py: {path}, line {number}: not a flowrig-run "
                             f"--json line ({error.msg})")
        finally:
            if stream is not sys.stdin:
                stream.close()


def as_row(run):
    """The run's columns, inputs first, in the order the run gives them."""
    inputs = run.get("inputs", {})
    row = {"design": inputs.get("design", "")}
    if "scenario" in inputs:
        row["scenario"] = inputs["scenario"]
    for text in inputs.get("overrides", []):
        target, _, value = text.partition("=")
        row[target] = value
    row["start"] = inputs.get("start", run.get("start", ""))
    row["minutes"] = inputs.get("minutes", "")
    row["capture"] = inputs.get("capture", "")
    row["steps"] = run.get("steps", "")
    row["ended_by"] = run.get("ended_by", "")
    for item in run.get("items", []):
        name = f"{item['kind']} {item['number']}"
        for key, value in item.items():
            if key not in ("kind", "number"):
                row[f"{name} {key}"] = "" if value is None else value
    return row


def main(argv):
    if any(arg in ("-h", "--help") for arg in argv):
        print(__doc__.strip())
        return 0
    rows = [as_row(run) for run in read_runs(argv)]
    # Inputs before results in every table, whatever order the runs came in.
    columns = []
    for row in rows:
        for key in row:
            if key not in columns:
                columns.append(key)
    fixed = ["design"] + (["scenario"] if "scenario" in columns else [])
    results = ["start", "minutes", "capture", "steps", "ended_by"]
    overrides = [c for c in columns if c not in fixed + results and "." in c]
    items = [c for c in columns if c not in fixed + results + overrides]
    writer = csv.DictWriter(sys.stdout, fieldnames=fixed + overrides + results + items,
                            restval="", lineterminator="\n")
    writer.writeheader()
    writer.writerows(rows)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
