#!/usr/bin/python3
"""Sweep one field of a design over a range of values and gather one DataFrame.

Each run loads the design, sets the field as `flowrig-run --set` would, runs it and keeps
how it ended and every column's final value; the rows come back in the order of the
values. The runs go to the cores of this machine (concurrent.futures) or to a Dask
cluster (dask.distributed): a LocalCluster, or the scheduler at --scheduler.

    examples/sweep.py line.pro --field "Pump 0.manual" --values 0:100:10
    examples/sweep.py line.pro --executor dask --workers 2 --out study.csv
    examples/sweep.py line.pro --executor dask --scheduler tcp://10.0.0.5:8786
    examples/sweep.py line.pro --scenario lesson.frs     # every run plays the scenario

A run writes no file, so runs side by side never collide. On a cluster every worker
needs the module (python3-flowrig) and the design at the same path.
"""

import argparse
import concurrent.futures
import os

import flowrig
import pandas as pd


def run_one(design, field, value, minutes, start, scenario=None):
    """One run: the swept value, how the run ended and each column's final value.
    A scenario (a flowrig.Scenario or a .frs path) plays its events in the run."""
    d = flowrig.Design.load(design)
    d.set(field, value)
    r = d.run(minutes=minutes, start=start, scenario=scenario)
    row = {field: value, "ended": r.ended, "steps": r.steps}
    for name, column in r.table.items():
        if name not in ("time", "events"):
            row[name] = column[-1] if len(column) else float("nan")
    if scenario is not None:
        row["events"] = len(r.events)
    return row


def sweep_local(design, field, values, minutes, start, workers=None, processes=False,
                scenario=None):
    """On this machine. A run releases the interpreter's lock, so threads use every core
    without copying the design or the results between processes."""
    pool = concurrent.futures.ProcessPoolExecutor if processes else concurrent.futures.ThreadPoolExecutor
    n = len(values)
    with pool(max_workers=workers or os.cpu_count()) as executor:
        rows = executor.map(run_one, [design] * n, [field] * n, values, [minutes] * n,
                            [start] * n, [scenario] * n)
        return pd.DataFrame(list(rows))


def sweep_dask(client, design, field, values, minutes, start, scenario=None):
    """On a Dask cluster, through its client."""
    n = len(values)
    futures = client.map(run_one, [design] * n, [field] * n, values, [minutes] * n, [start] * n,
                         [scenario] * n, pure=False)
    return pd.DataFrame(client.gather(futures))


def number_range(text):
    """'0:100:10' is 0, 10, ... 100; '5,7,9' lists the values."""
    def number(part):
        value = float(part)
        return int(value) if value.is_integer() else value

    if ":" in text:
        first, last, step = (number(part) for part in text.split(":"))
        count = int(round((last - first) / step)) + 1
        return [number(first + i * step) for i in range(count)]
    return [number(part) for part in text.split(",")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("design")
    parser.add_argument("--field", default="Pump 0.manual", help="as flowrig-run --set names it")
    parser.add_argument("--values", default="0:100:10", type=number_range,
                        help="FIRST:LAST:STEP or a comma-separated list")
    parser.add_argument("--minutes", type=float, default=60)
    parser.add_argument("--start", default="10:00:00")
    parser.add_argument("--scenario", help="a scenario (.frs) every run plays")
    parser.add_argument("--executor", choices=["threads", "processes", "dask"], default="threads")
    parser.add_argument("--workers", type=int, help="workers on this machine (default: cores)")
    parser.add_argument("--scheduler", help="a Dask scheduler's address (default: a LocalCluster)")
    parser.add_argument("--out", help="write the DataFrame as CSV (default: print it)")
    args = parser.parse_args()
    design = os.path.abspath(args.design)
    # Read here, once: a Scenario travels to the workers with its text, so they need no copy.
    scenario = flowrig.Scenario.load(args.scenario) if args.scenario else None

    if args.executor == "dask":
        from dask.distributed import Client, LocalCluster

        if args.scheduler:
            client = Client(args.scheduler)
        else:
            cluster = LocalCluster(n_workers=args.workers or os.cpu_count(), threads_per_worker=1,
                                   dashboard_address=None)
            client = Client(cluster)
        with client:
            frame = sweep_dask(client, design, args.field, args.values, args.minutes, args.start,
                               scenario)
    else:
        frame = sweep_local(design, args.field, args.values, args.minutes, args.start,
                            args.workers, args.executor == "processes", scenario)

    if args.out:
        frame.to_csv(args.out, index=False)
    else:
        print(frame.to_string(index=False))


if __name__ == "__main__":
    main()
