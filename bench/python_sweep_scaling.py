#!/usr/bin/python3
"""How a sweep through the Python module scales over the cores: RUNS runs of the 100-item
design for 60 minutes, each with another pump setting, gathered into one DataFrame by
examples/sweep.py's functions: threads (concurrent.futures) with 1 worker, then one per
core; then a Dask LocalCluster with one worker process per core. Prints each wall time
and the speed-up against one thread.

Usage: bench/python_sweep_scaling.py BUILD_DIR [RUNS]   (BUILD_DIR: a release build with benchmarks)
"""

import os
import pathlib
import subprocess
import sys
import time

build = pathlib.Path(sys.argv[1]).resolve()
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
here = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(build / "python"))
sys.path.insert(0, str(here.parent / "examples"))
os.environ["PYTHONPATH"] = os.pathsep.join(sys.path[:2])  # for Dask's worker processes

import sweep  # noqa: E402


def main():
    subprocess.run([build / "bench" / "runner_bench", "--benchmark_filter=BM_RunnerSixtyMinutes/0"],
                   check=True, capture_output=True)
    design = str(pathlib.Path(os.environ.get("TMPDIR", "/tmp")) / "flowrig-runner-bench" / "maximal.pro")
    values = [i % 101 for i in range(runs)]
    cores = os.cpu_count()
    print(f"Python sweep: {runs} runs of {design}, 60 minutes each; {cores} cores; "
          f"load {' '.join(open('/proc/loadavg').read().split()[:3])}")


    def report(label, seconds, one):
        speedup = one / seconds if one else 1.0
        print(f"{label:>24}: {seconds:7.2f} s, {runs / seconds:6.1f} runs/s, speed-up {speedup:.2f}")


    one = None
    for workers in range(1, cores + 1):
        t = time.perf_counter()
        frame = sweep.sweep_local(design, "Pump 0.manual", values, 60, "10:00:00", workers)
        seconds = time.perf_counter() - t
        assert len(frame) == runs
        one = one or seconds
        report(f"threads x {workers}", seconds, one)

    from dask.distributed import Client, LocalCluster

    with LocalCluster(n_workers=cores, threads_per_worker=1, dashboard_address=None) as cluster, \
            Client(cluster) as client:
        client.submit(sweep.run_one, design, "Pump 0.manual", 0, 1, "10:00:00").result()  # warm
        t = time.perf_counter()
        frame = sweep.sweep_dask(client, design, "Pump 0.manual", values, 60, "10:00:00")
        seconds = time.perf_counter() - t
        assert len(frame) == runs
        report(f"dask LocalCluster x {cores}", seconds, one)


# Dask's worker processes import this file again: only the parent runs the sweep.
if __name__ == "__main__":
    main()
