"""examples/sweep.py on a small sweep: threads and a Dask LocalCluster gather the same
DataFrame, and its rows are flowrig-run's final values."""

import json
import pathlib
import subprocess
import sys

import pandas as pd
import pytest

SWEEP = pathlib.Path(__file__).parents[2] / "examples" / "sweep.py"


def sweep(design, tmp_path, *args):
    out = tmp_path / f"sweep-{len(list(tmp_path.iterdir()))}.csv"
    subprocess.run([sys.executable, str(SWEEP), str(design), "--field", "Pump 0.manual",
                    "--values", "0:100:50", "--minutes", "2", "--start", "10:00:00",
                    "--out", str(out), *args], check=True, cwd=tmp_path, timeout=240)
    return pd.read_csv(out)


def test_threads_and_dask_gather_the_runners_values(design_path, runner, tmp_path):
    threads = sweep(design_path, tmp_path, "--executor", "threads", "--workers", "2")
    dask = sweep(design_path, tmp_path, "--executor", "dask", "--workers", "2")
    pd.testing.assert_frame_equal(threads, dask)
    assert threads["Pump 0.manual"].tolist() == [0, 50, 100]

    for _, row in threads.iterrows():
        done = subprocess.run([runner, "--minutes", "2", "--capture", "0", "--start", "10:00:00",
                               "--set", f"Pump 0.manual={row['Pump 0.manual']}", "--json",
                               str(design_path)], check=True, capture_output=True, text=True)
        report = json.loads(done.stdout)
        vessel = next(item for item in report["items"] if item["kind"] == "Vessel")
        assert (row["ended"], row["steps"]) == (report["ended_by"], report["steps"])
        assert row["Vessel 0 Total Volume"] == pytest.approx(vessel["volume"], abs=0)
        assert row["Vessel 0 % Volume"] == pytest.approx(vessel["level"], abs=0)


def test_every_run_of_a_sweep_plays_the_scenario(design_path, runner, tmp_path):
    scenario = tmp_path / "trip.frs"
    scenario.write_text('{"design": "line.pro", "events": [{"at": 30, "fault": "trip", '
                        '"item": "Pump 0"}, {"at": 60, "clear": "Pump 0"}]}')
    # Processes: the scenario goes to them pickled.
    frame = sweep(design_path, tmp_path, "--executor", "processes", "--workers", "2",
                  "--scenario", str(scenario))
    assert frame["events"].tolist() == [2, 2, 2]
    for _, row in frame.iterrows():
        done = subprocess.run([runner, "--minutes", "2", "--capture", "0", "--start", "10:00:00",
                               "--set", f"Pump 0.manual={row['Pump 0.manual']}", "--json",
                               "--scenario", str(scenario), str(design_path)],
                              check=True, capture_output=True, text=True)
        report = json.loads(done.stdout)
        vessel = next(item for item in report["items"] if item["kind"] == "Vessel")
        assert (row["ended"], row["steps"]) == (report["ended_by"], report["steps"])
        assert row["Vessel 0 Total Volume"] == pytest.approx(vessel["volume"], abs=0)
