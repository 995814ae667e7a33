"""The Python module against flowrig-run: same names, same checks, same numbers."""

import csv
import json
import math
import os
import pickle
import signal
import subprocess
import threading
import time

import numpy as np
import pytest

import flowrig


def seconds_of(text):
    h, m, s = (int(part) for part in text.split(":"))
    return 3600 * h + 60 * m + s


def runner_csv(runner, design, tmp_path, *args):
    """flowrig-run's CSV header and rows, its JSON report and its messages."""
    out = tmp_path / "runner.csv"
    done = subprocess.run([runner, "--capture", "0", "--csv", str(out), "--json", *args,
                           str(design)], check=True, cwd=tmp_path, capture_output=True, text=True)
    with open(out, newline="") as f:
        rows = list(csv.reader(f))
    return rows[0], rows[1:], json.loads(done.stdout), done.stderr.splitlines()


def assert_equals_runners(r, header, rows, report, messages):
    """A result against flowrig-run's CSV (value for value), JSON report and messages."""
    assert list(r.table) == header
    assert r.table["time"].dtype == np.int64
    assert r.table["time"].tolist() == [seconds_of(row[0]) for row in rows]
    for i, name in enumerate(header[1:], start=1):
        column = r.table[name]
        assert len(column) == len(rows)
        if name == "events":  # a scenario's, after the numbers
            assert i == len(header) - 1
            assert column.tolist() == [row[i] for row in rows]
            continue
        assert column.dtype == np.float64
        for value, row in zip(column, rows):
            if row[i] == "":
                assert math.isnan(value), name
            else:
                assert value == float(row[i]), name
    assert (r.ended, r.steps, r.start) == (report["ended_by"], report["steps"], report["start"])
    assert r.messages == messages
    frame = r.to_pandas()
    assert list(frame.columns) == header and len(frame) == len(rows)


@pytest.mark.parametrize("sets, minutes, start", [
    ([], 10, "10:00:00"),
    ([("Pump 0.manual", 40)], 3, "23:59:30"),
    ([("Pump 0.flow_rate_output_control", "manual"), ("Vessel 0.output_flow", 2.5)], 5, "08:15:00"),
    ([("settings.process_time", 2)], None, "00:00:00"),
])
def test_results_equal_the_runners_csv_value_for_value(runner, design_path, tmp_path, sets,
                                                       minutes, start):
    d = flowrig.Design.load(design_path)
    args = ["--start", start]
    for name, value in sets:
        d.set(name, value)
        args += ["--set", f"{name}={value}"]
    if minutes is not None:
        args += ["--minutes", str(minutes)]
    header, rows, report, messages = runner_csv(runner, design_path, tmp_path, *args)

    r = d.run(minutes=minutes, start=start)
    assert "events" not in header
    assert_equals_runners(r, header, rows, report, messages)
    assert r.events == []


@pytest.mark.parametrize("name, value, message", [
    ("Pump 0.manual", -5, "Pump: One or more values are set to below zero, adjust the value(s)"),
    ("Pump 0.input", "Pump 1", "Flowrig: Error : Cannot have same equipment type connected !"),
    ("Pump 0.nonsense", 1, "unknown field 'Pump 0.nonsense' (see flowrig-run --help-fields)"),
    ("Pump 7.manual", 1, "Pump 7 is not placed in the design"),
    ("Pump 0.high_level", 2, "Pump 0.high_level takes 0 or 1, not '2'"),
    ("settings.decimals", ".0", "settings.decimals takes .00, .000, .0000, .00000 or .000000, not '.0'"),
])
def test_a_refused_value_raises_the_dialogs_message_and_changes_nothing(design_path, name, value,
                                                                        message):
    d = flowrig.Design.load(design_path)
    before = d.fields()
    with pytest.raises(ValueError) as refused:
        d.set(name, value)
    assert str(refused.value) == message
    assert d.fields() == before


def test_values_take_the_text_set_takes(design_path):
    d = flowrig.Design.load(design_path)
    d.set("Pump 0.manual", 40.0)
    d.set("Pump 0.high_level", True)
    d.set("settings.capture_interval", 5)
    fields = d.fields()
    assert fields["Pump 0.manual"] == "40"
    assert fields["Pump 0.high_level"] == "1"
    assert fields["settings.capture_interval"] == "5"
    with pytest.raises(TypeError):
        d.set("Pump 0.manual", [40])


def test_fields_name_what_set_takes(design_path):
    d = flowrig.Design.load(design_path)
    fields = d.fields()
    assert fields["Pump 0.manual"] == "50"
    assert fields["Vessel 0.input"] == "Pump 0"
    assert fields["settings.process_time"] == "10"
    for name, value in fields.items():
        d.set(name, value)  # every field takes its own value back
    assert d.fields() == fields


def test_runs_write_no_file_unless_asked(design_path, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    monkeypatch.setenv("HOME", str(tmp_path))
    d = flowrig.Design.load(design_path)  # its results data file: study.dat
    d.run(minutes=1, start="10:00:00")
    assert list(tmp_path.iterdir()) == []

    data = tmp_path / "run.dat"
    r = d.run(minutes=1, start="10:00:00", capture=10, data=data)
    assert data.exists() and r.capture_failure is None
    bad = d.run(minutes=1, start="10:00:00", capture=10, data=tmp_path)
    assert bad.capture_failure and "captures from" in bad.capture_failure


def test_runs_leave_the_design_as_it_was(design_path):
    d = flowrig.Design.load(design_path)
    first = d.run(minutes=2, start="10:00:00")
    second = d.run(minutes=2, start="10:00:00")
    for name in first.table:
        np.testing.assert_array_equal(first.table[name], second.table[name])


def test_a_refused_run_says_why(tmp_path, design_path):
    d = flowrig.Design.load(design_path)
    d.set("Flowmeter 0.position", 0)  # nothing starts the process
    r = d.run(minutes=1, start="10:00:00")
    assert r.ended == "refused" and r.steps == 0 and r.messages


def test_bad_arguments(design_path, tmp_path):
    with pytest.raises(FileNotFoundError):
        flowrig.Design.load(tmp_path / "missing.pro")
    d = flowrig.Design.load(design_path)
    with pytest.raises(ValueError, match="HH:MM:SS"):
        d.run(start="25:00")
    with pytest.raises(ValueError, match="minutes needs a number"):
        d.run(minutes="soon")
    with pytest.raises(FileNotFoundError):
        d.run(minutes=1, scenario=tmp_path / "events.frs")
    with pytest.raises(TypeError):
        d.run(minutes=1, scenario=42)


@pytest.fixture
def endless(design_path):
    """The design with a vessel that never fills: it runs until its minutes are up."""
    d = flowrig.Design.load(design_path)
    d.set("Vessel 0.output_flow", 100)
    return d


def test_ctrl_c_stops_a_run_between_steps(endless):
    d = endless
    timer = threading.Timer(0.2, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    begun = time.monotonic()
    with pytest.raises(KeyboardInterrupt):
        d.run(minutes=10**7, start="10:00:00")  # far more than the timer allows
    timer.join()
    assert time.monotonic() - begun < 30


def test_a_run_lets_other_threads_go_on(endless):
    d = endless
    done = []
    worker = threading.Thread(target=lambda: done.append(d.run(minutes=600, start="10:00:00")))
    turns = 0
    worker.start()
    while worker.is_alive():
        turns += 1
    worker.join()
    assert done[0].ended == "time"
    assert turns > 1000  # the run held no lock that kept this thread waiting


def test_designs_and_results_travel_to_other_processes(design_path):
    d = flowrig.Design.load(design_path)
    d.set("Pump 0.manual", 40)
    d.set("settings.process_time", 2)
    copy = pickle.loads(pickle.dumps(d))
    assert copy.fields() == d.fields()
    r = copy.run(start="10:00:00")
    back = pickle.loads(pickle.dumps(r))
    assert (back.ended, back.steps, back.start, back.messages) == (r.ended, r.steps, r.start,
                                                                   r.messages)
    assert list(back.table) == list(r.table)
    np.testing.assert_array_equal(back.table["Pump 0 Flow Out"], r.table["Pump 0 Flow Out"])


# Scenarios for the design pump_to_vessel.pro (Flowmeter 0 -> Pump 0 -> Vessel 0). The design
# each names is not there: a run is of the design it is given, as flowrig-run with a design
# beside --scenario.
TRIP = """{"design": "not-here.pro", "seed": 7, "events": [
  {"at": "00:02", "set": "Pump 0.manual=40"},
  {"at": "00:04", "fault": "trip", "item": "Pump 0"},
  {"at": 4, "note": "two, at once"},
  {"between": ["00:05", "00:08"], "clear": "Pump 0"},
  {"at": 9, "note": "Watch the vessel level, \\"closely\\"", "pause": true},
  {"at": "59:00", "note": "after the end"}]}"""
RAMP = """{"design": "../elsewhere/line.pro", "events": [
  {"at": "00:10", "set": "Pump 0.manual=80", "ramp": "00:30"},
  {"at": "00:20", "fault": "stick", "item": "Vessel 0"},
  {"at": "00:50", "clear": "Vessel 0"},
  {"at": "01:00", "clear": "Pump 0"}]}"""
QUIET = """{"design": "line.pro", "events": []}"""


@pytest.mark.parametrize("text, sets, minutes, form", [
    (TRIP, [], 0.5, str),
    (TRIP, [("Pump 0.manual", 20)], 0.2, "scenario"),
    (RAMP, [("Pump 0.manual", 10), ("settings.process_time", 2)], None, os.fspath),
    (RAMP, [("Vessel 0.output_flow", 2.5)], 1.5, "scenario"),
    (QUIET, [], 0.5, str),
])
def test_scenario_runs_equal_the_runners_csv_value_for_value(runner, design_path, tmp_path, text,
                                                              sets, minutes, form):
    path = tmp_path / "lesson" / "play.frs"
    path.parent.mkdir()
    path.write_text(text)
    d = flowrig.Design.load(design_path)
    args = ["--start", "10:00:00", "--scenario", str(path)]
    for name, value in sets:
        d.set(name, value)
        args += ["--set", f"{name}={value}"]
    if minutes is not None:
        args += ["--minutes", str(minutes)]
    header, rows, report, messages = runner_csv(runner, design_path, tmp_path, *args)

    scenario = flowrig.Scenario.load(path) if form == "scenario" else form(path)
    r = d.run(minutes=minutes, start="10:00:00", scenario=scenario)
    assert header[-1] == "events"
    assert_equals_runners(r, header, rows, report, messages)
    assert r.events == [(seconds_of("0:" + e["at"]), e["item"], e["event"])
                        for e in report["events"]]
    again = d.run(minutes=minutes, start="10:00:00", scenario=scenario)  # the same every time
    assert again.events == r.events and again.table["events"].tolist() == r.table["events"].tolist()


def test_a_scenario_says_what_it_holds(tmp_path):
    path = tmp_path / "lesson" / "trip.frs"
    path.parent.mkdir()
    path.write_text(TRIP)
    s = flowrig.Scenario.load(path)
    assert s.path == str(path) and s.seed == 7
    assert s.design == str(tmp_path / "lesson" / "not-here.pro")  # where flowrig-run looks
    assert s.events[:3] == [(2, "set Pump 0.manual=40"), (4, "trip Pump 0"), (4, "note two, at once")]
    assert 5 <= s.events[3][0] <= 8 and s.events[3][1] == "clear Pump 0"


@pytest.mark.parametrize("name, text, refused_by", [
    ("not JSON", '{"design": "line.pro",\n "events": [}', "load"),
    ("an unknown fault", '{"design": "line.pro", "events": [\n{"at": 1, "note": "ok"},\n'
                         '{"at": 2, "fault": "leak", "item": "Pump 0"}]}', "load"),
    ("a time that is no time", '{"design": "line.pro", "events": [\n{"at": "soon", "note": "x"}]}',
     "load"),
    ("a value the field refuses", '{"design": "line.pro", "events": [\n{"at": 1, "note": "ok"},\n'
                                  '{"at": 2, "set": "Pump 0.manual=abc"}]}', "run"),
    ("an item not placed", '{"design": "line.pro", "events": [\n'
                           '{"at": 2, "fault": "stick", "item": "Control Valve 4"}]}', "run"),
])
def test_a_bad_scenario_says_the_runners_line_and_reason_and_runs_nothing(
        runner, design_path, tmp_path, name, text, refused_by):
    path = tmp_path / "bad.frs"
    path.write_text(text)
    data = tmp_path / "never.dat"
    done = subprocess.run([runner, "--scenario", str(path), "--capture", "1", "--data", str(data),
                           str(design_path)], cwd=tmp_path, capture_output=True, text=True)
    assert done.returncode == 64 and done.stderr.startswith("flowrig-run: scenario ")
    message = done.stderr.removeprefix("flowrig-run: ").rstrip("\n")
    assert "line " in message

    if refused_by == "load":
        with pytest.raises(ValueError) as refused:
            flowrig.Scenario.load(path)
        assert str(refused.value) == message
    else:
        flowrig.Scenario.load(path)  # the scenario alone is sound; the design refuses it
    d = flowrig.Design.load(design_path)
    with pytest.raises(ValueError) as refused:
        d.run(minutes=1, start="10:00:00", capture=1, data=data, scenario=path)
    assert str(refused.value) == message
    assert not data.exists()


def test_an_unreadable_scenario_is_an_os_error(tmp_path):
    with pytest.raises(FileNotFoundError) as missing:
        flowrig.Scenario.load(tmp_path / "missing.frs")
    assert missing.value.filename == str(tmp_path / "missing.frs")
    with pytest.raises(IsADirectoryError):
        flowrig.Scenario.load(tmp_path)


def test_scenarios_travel_to_other_processes_without_their_file(design_path, tmp_path):
    path = tmp_path / "trip.frs"
    path.write_text(TRIP)
    s = flowrig.Scenario.load(path)
    copy = pickle.loads(pickle.dumps(s))
    path.unlink()
    assert (copy.path, copy.seed, copy.events) == (s.path, s.seed, s.events)
    d = flowrig.Design.load(design_path)
    r = d.run(minutes=0.2, start="10:00:00", scenario=copy)
    back = pickle.loads(pickle.dumps(r))
    assert back.events == r.events and (4, "Pump 0", "trip began") in r.events
    assert back.table["events"].tolist() == r.table["events"].tolist()
