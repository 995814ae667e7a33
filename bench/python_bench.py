#!/usr/bin/python3
"""The Python module's budget, on a Release build:
  - `import flowrig` at most 50 ms (a fresh interpreter each time; the interpreter's own
    start-up is not counted);
  - a 60-minute run of the 100-item design through Design.run within 10 % of the core's
    own time (flowrig-run's run, its process start and design read taken off) plus the
    copy of the results into numpy;
  - the memory of a result at most twice the numbers it holds.

Usage: bench/python_bench.py BUILD_DIR [REPEATS]   (BUILD_DIR: a release build with benchmarks)
"""

import os
import pathlib
import statistics
import subprocess
import sys
import time
import tracemalloc

build = pathlib.Path(sys.argv[1]).resolve()
repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 10
sys.path.insert(0, str(build / "python"))
env = dict(os.environ, PYTHONPATH=str(build / "python"))
failed = False


def verdict(ok):
    global failed
    failed |= not ok
    return "ok" if ok else "OVER BUDGET"


# import flowrig, in a fresh interpreter each time.
probe = "import time; t = time.perf_counter(); import flowrig; print(time.perf_counter() - t)"
imports = [float(subprocess.run([sys.executable, "-c", probe], env=env, check=True,
                                capture_output=True, text=True).stdout) for _ in range(20)]
best = min(imports) * 1000
print(f"import flowrig: {best:.1f} ms (median {statistics.median(imports) * 1000:.1f} ms), "
      f"budget 50 ms: {verdict(best <= 50)}")

import flowrig  # noqa: E402
import numpy as np  # noqa: E402

# The 100-item design, as the runner benchmark writes it.
subprocess.run([build / "bench" / "runner_bench", "--benchmark_filter=BM_RunnerSmallDesign"],
               check=True, capture_output=True)
design = pathlib.Path(os.environ.get("TMPDIR", "/tmp")) / "flowrig-runner-bench" / "maximal.pro"
if not design.exists():
    subprocess.run([build / "bench" / "runner_bench", "--benchmark_filter=BM_RunnerSixtyMinutes/0"],
                   check=True, capture_output=True)


def wall(args):
    t = time.perf_counter()
    subprocess.run(args, check=True, capture_output=True)
    return time.perf_counter() - t


runner = [str(build / "flowrig-run"), "--capture", "0", "--start", "10:00:00"]
core = min(wall(runner + ["--minutes", "60", str(design)]) for _ in range(repeats)) - min(
    wall(runner + ["--minutes", "0", str(design)]) for _ in range(repeats))

d = flowrig.Design.load(design)
d.run(minutes=1, start="10:00:00")  # numpy's first import is no part of a run
runs = []
for _ in range(repeats):
    t = time.perf_counter()
    r = d.run(minutes=60, start="10:00:00")
    runs.append(time.perf_counter() - t)
python_run = min(runs)
rows, columns = len(r.table["time"]), len(r.table)
# The copy: the history's rows into one array per column.
grid = np.random.default_rng(0).random((rows, columns))
copies = []
for _ in range(repeats):
    t = time.perf_counter()
    [np.array(grid[:, i]) for i in range(columns)]
    copies.append(time.perf_counter() - t)
copy = min(copies)
allowed = 1.1 * core + copy
print(f"60-minute run of {design.name} ({rows} steps x {columns} columns): Design.run "
      f"{python_run * 1000:.1f} ms; core {core * 1000:.1f} ms + copy {copy * 1000:.1f} ms "
      f"-> budget {allowed * 1000:.1f} ms: {verdict(python_run <= allowed)}")

# Memory of a result against the numbers it holds.
del r
tracemalloc.start()
before = tracemalloc.get_traced_memory()[0]
r = d.run(minutes=60, start="10:00:00")
held = tracemalloc.get_traced_memory()[0] - before
tracemalloc.stop()
numbers = rows * columns * 8
print(f"result memory: {held / 1e6:.2f} MB for {numbers / 1e6:.2f} MB of numbers "
      f"({held / numbers:.2f} x), budget 2 x: {verdict(held <= 2 * numbers)}")
sys.exit(1 if failed else 0)
