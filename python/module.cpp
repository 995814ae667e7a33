// The Python module `flowrig`: load a design, change its fields as --set does, run it
// without a window and get every step's values as numpy arrays. The core only, no Qt.

#include "design.h"

#include "model/cell.h"
#include "simulation/capture.h"
#include "simulation/run_end.h"
#include "simulation/sim_clock.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <charconv>
#include <chrono>
#include <cstring>
#include <optional>
#include <tuple>

namespace py = pybind11;
using namespace flowrig;
using namespace flowrig::python;

namespace {

// A run's outcome as Python sees it: numbers copied out of the core, nothing else kept.
struct Result {
    py::dict table;
    std::vector<std::string> messages;
    std::string ended;
    std::int64_t steps = 0;
    std::string start;
    std::optional<std::string> capture_failure;
    // The scenario's events as they fired: process seconds, item ("" for a note), event.
    std::vector<std::tuple<std::int64_t, std::string, std::string>> events;
};

// With no format given, std::to_chars writes the shortest text that reads back as the same double,
// so 40.0 gives "40" and 0.1 gives "0.1"; if it fails, end is replaced by buf and the result is
// empty.
std::string shortest(double value)
{
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, ec == std::errc() ? end : buf);
}

// A field's or a setting's value in the text --set takes: True is 1, 40.0 is 40.
std::string value_text(const py::handle& value, const char* what)
{
    // bool is tested before int because a Python bool is also an int; without this order True
    // would become "True" rather than "1".
    if (py::isinstance<py::bool_>(value))
        return value.cast<bool>() ? "1" : "0";
    if (py::isinstance<py::int_>(value))
        return py::str(value);
    if (py::isinstance<py::float_>(value))
        return shortest(value.cast<double>());
    if (py::isinstance<py::str>(value))
        return value.cast<std::string>();
    // Any other type, such as None or a list, raises TypeError naming it, for example "minutes
    // takes a number or a text, not list".
    throw py::type_error(std::string(what) + " takes a number or a text, not " +
                         std::string(py::str(py::type::handle_of(value).attr("__name__"))));
}

// parse_number only checks the text: a throw and an empty result both count as not a number and
// raise ValueError, and the text itself is passed on unchanged.
std::string minutes_text(const py::handle& minutes)
{
    std::string text = value_text(minutes, "minutes");
    std::optional<double> n;
    try {
        n = parse_number(text);
    } catch (const RunError&) {
    }
    if (!n)
        throw py::value_error("minutes needs a number, not '" + text + "'");
    return text;
}

// A str or an os.PathLike as a path.
std::string path_text(const py::object& path)
{
    // os.fspath raises TypeError for an object that is neither a path text nor path-like.
    return py::str(py::module_::import("os").attr("fspath")(path));
}

// Copies the finished run's history into a dict of new numpy arrays, so nothing in the Result
// refers back to the runner. Because dict order is insertion order, the keys are "time", then one
// column per series in series order, then "events" when there is one.
Result table_of(const RunOutput& out)
{
    const HeadlessRunner& runner = out.runner;
    const RunHistory& h = runner.history();
    const std::size_t rows = h.row_count();
    const auto& series = h.series();
    Result r;
    py::array_t<std::int64_t> time(static_cast<py::ssize_t>(rows));
    std::int64_t* t = time.mutable_data();
    for (std::size_t row = 0; row < rows; ++row)
        t[row] = h.seconds(row);
    r.table["time"] = time;
    for (std::size_t i = 0; i < series.size(); ++i) {
        py::array_t<double> column(static_cast<py::ssize_t>(rows));
        double* v = column.mutable_data();
        for (std::size_t row = 0; row < rows; ++row)
            v[row] = h.value(row, i);
        r.table[py::str(series[i].name)] = column;
    }
    // A run that plays a scenario: what fired before each step, as the CSV's last column.
    if (h.event_column()) {
        // The events texts are built per row and turned into a numpy object array, so this column
        // has the same length as the others and to_pandas can take it.
        py::list events(rows);
        for (std::size_t row = 0; row < rows; ++row)
            events[row] = py::str(h.events_at(h.seconds(row)));
        r.table["events"] = py::module_::import("numpy").attr("array")(events, "object");
    }
    for (const FiredEvent& e : runner.fired())
        r.events.emplace_back(e.seconds, e.item, e.text);
    r.messages = out.messages.lines;
    r.ended = run_end_name(runner.result().ended_by);
    r.steps = runner.result().steps;
    r.start = time_text(runner.start());
    if (const auto& failure = runner.capture_failure())
        r.capture_failure = capture_failure_text(*failure);
    return r;
}

// Each argument left as None keeps the design's own value. scenario may be a flowrig.Scenario,
// which is used as it is, or a path, which is loaded here.
Result run_design(const Design& design, const py::object& minutes, const py::object& start,
                  const py::object& capture, const py::object& data, const py::object& scenario)
{
    RunRequest request;
    // request.scenario points into this local when a path is given, so it must stay alive until
    // the run is over; it lives until run_design returns.
    std::optional<ScenarioFile> read;
    if (py::isinstance<ScenarioFile>(scenario))
        request.scenario = &scenario.cast<const ScenarioFile&>();
    else if (!scenario.is_none())
        request.scenario = &read.emplace(ScenarioFile::load(path_text(scenario)));
    if (!minutes.is_none())
        request.minutes = minutes_text(minutes);
    if (!start.is_none()) {
        std::string text = py::str(start);
        request.start = parse_time_text(text);
        if (!request.start)
            throw py::value_error("start takes HH:MM:SS, not '" + text + "'");
    }
    if (!capture.is_none())
        request.capture = py::float_(capture).cast<double>();
    if (!data.is_none())
        request.data = path_text(data);
    // prepare_run throws ValueRefused before anything runs, and the translator below turns it into
    // ValueError.
    std::unique_ptr<RunOutput> out = design.prepare_run(request);

    // Ctrl+C: the signal handlers run only with the interpreter, so it is let in
    // between steps, a few times a second.
    std::optional<py::error_already_set> interrupted;
    auto last_check = std::chrono::steady_clock::now();
    out->runner.set_between_steps([&]() {
        // After a signal has been seen, every later call answers false at once, without taking the
        // GIL again.
        if (interrupted)
            return false;
        auto now = std::chrono::steady_clock::now();
        // Checks at most once every 50 ms (about 20 times a second), so most steps do not pay for
        // taking the GIL.
        if (now - last_check < std::chrono::milliseconds(50))
            return true;
        last_check = now;
        // PyErr_CheckSignals needs the GIL, which the runner's thread gave up for the run.
        py::gil_scoped_acquire gil;
        if (PyErr_CheckSignals() == 0)
            return true;
        // error_already_set takes the pending Python error, which is KeyboardInterrupt for Ctrl+C,
        // so it can be raised again later.
        interrupted.emplace();
        return false;
    });
    {
        // The GIL is released so other Python threads can run meanwhile; only the between-steps
        // callback takes it back.
        py::gil_scoped_release released;
        out->runner.run();
    }
    // The GIL is held again here, so pybind11 can set the stored error as the Python exception.
    if (interrupted)
        throw *interrupted;
    // table_of builds numpy arrays and needs the GIL, so it runs after the released scope.
    return table_of(*out);
}

} // namespace

PYBIND11_MODULE(flowrig, m)
{
    m.doc() = "Flowrig designs without a window: load, change fields as flowrig-run --set "
              "does, run, and read every step's values as numpy arrays.";
    m.attr("__version__") = FLOWRIG_VERSION;

    // Any exception type not caught below leaves the lambda as it is and goes on to pybind11's
    // other translators; a null pointer sets no error.
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p)
                std::rethrow_exception(p);
        } catch (const DesignUnreadable& e) {
            // 53: no such file; 76: no such directory.
            if (e.code == 53 || e.code == 76)
                PyErr_SetString(PyExc_FileNotFoundError, e.what());
            else
                PyErr_SetString(PyExc_OSError, e.what());
        } catch (const ValueRefused& e) {
            PyErr_SetString(PyExc_ValueError, e.what());
        } catch (const FileUnreadable& e) {
            // OSError(errno, text, path) is FileNotFoundError for ENOENT, and so on.
            py::object error = py::reinterpret_borrow<py::object>(PyExc_OSError)(
                e.error, std::strerror(e.error), e.path);
            // Setting the instance itself keeps the subclass Python picked from the errno, such as
            // FileNotFoundError for ENOENT.
            PyErr_SetObject(PyExc_OSError, error.ptr());
        }
    });

    py::class_<Result>(m, "Result", "The outcome of Design.run.")
        .def_readonly("table", &Result::table,
                      "dict of numpy arrays: 'time' (process seconds, int64) and one float64 "
                      "column per item and quantity, named as in flowrig-run's CSV header; a "
                      "blank cell is NaN")
        .def_readonly("messages", &Result::messages,
                      "the boxes the run showed, as 'TITLE: TEXT' (flowrig-run's standard error)")
        .def_readonly("ended", &Result::ended,
                      "how the run ended: 'time', 'end-time', 'stop', 'flowmeter', 'error' or "
                      "'refused' (the start checks refused it; see messages)")
        .def_readonly("steps", &Result::steps, "steps that ran")
        .def_readonly("start", &Result::start, "time of day of the run's start, HH:MM:SS")
        .def_readonly("capture_failure", &Result::capture_failure,
                      "why captures were not all written, or None")
        .def_readonly("events", &Result::events,
                      "the scenario's events as they fired, as (process seconds, item, event): "
                      "(4, 'Pump 0', 'trip began'); the item is '' for a note. The table's "
                      "'events' column says the same per step, as flowrig-run's CSV does")
        .def(
            "to_pandas",
            [](const Result& r) {
                // pandas is imported on each call, so ImportError is raised only when to_pandas is
                // used without pandas installed.
                return py::module_::import("pandas").attr("DataFrame")(r.table);
            },
            "the table as a pandas DataFrame")
        .def(py::pickle(
            [](const Result& r) {
                // The tuple follows Result's member order, because the unpickle below rebuilds
                // Result by aggregate initialisation in that same order.
                return py::make_tuple(r.table, r.messages, r.ended, r.steps, r.start,
                                      r.capture_failure, r.events);
            },
            [](const py::tuple& t) {
                return Result{t[0].cast<py::dict>(),
                              t[1].cast<std::vector<std::string>>(),
                              t[2].cast<std::string>(),
                              t[3].cast<std::int64_t>(),
                              t[4].cast<std::string>(),
                              t[5].cast<std::optional<std::string>>(),
                              t[6].cast<decltype(Result::events)>()};
            }))
        .def("__repr__", [](const Result& r) {
            // For example "<flowrig.Result ended=time steps=600 columns=5>"; the column count
            // includes "time" and "events".
            return "<flowrig.Result ended=" + r.ended + " steps=" + std::to_string(r.steps) +
                   " columns=" + std::to_string(py::len(r.table)) + ">";
        });

    py::class_<ScenarioFile>(m, "Scenario",
                             "A training scenario (.frs) read and checked, for Design.run.")
        .def_static(
            "load", [](const py::object& path) { return ScenarioFile::load(path_text(path)); },
            py::arg("path"),
            "Read a scenario file as flowrig-run --scenario does. Raises OSError "
            "(FileNotFoundError, ...) when it cannot be read, ValueError ('scenario FILE: line "
            "N: reason') when an event is bad.")
        .def_property_readonly("path", &ScenarioFile::path)
        .def_property_readonly("design", &ScenarioFile::design_path,
                               "the design it names, beside the scenario (for Design.load)")
        .def_property_readonly(
            "seed", [](const ScenarioFile& s) { return s.scenario().seed; },
            "the seed of its 'between' times")
        .def_property_readonly(
            "events",
            [](const ScenarioFile& s) {
                std::vector<std::pair<std::int64_t, std::string>> out;
                for (const ScenarioEvent& e : s.scenario().events)
                    out.emplace_back(e.at, e.describe());
                return out;
            },
            "its events in the order they fire, as (process seconds, what): (4, 'trip Pump 0')")
        // Sent as its path and its text: a worker needs no copy of the file.
        .def(py::pickle(
            [](const ScenarioFile& s) { return py::make_tuple(s.path(), py::bytes(s.text())); },
            [](const py::tuple& t) {
                // The worker parses the stored text again instead of reading a file; the parse can
                // still raise ValueError as load does.
                return ScenarioFile::parse(t[0].cast<std::string>(), t[1].cast<std::string>());
            }))
        .def("__repr__",
             [](const ScenarioFile& s) { return "<flowrig.Scenario " + s.path() + ">"; });

    py::class_<Design>(m, "Design", "A design (.pro) in memory.")
        .def_static(
            "load", [](const py::object& path) { return Design::load(path_text(path)); },
            py::arg("path"),
            "Read a design file. Raises FileNotFoundError or OSError when it cannot be "
            "read.")
        .def(
            "set",
            [](Design& d, const std::string& name, const py::handle& value) {
                // The field's name is the "what" of a TypeError, for example "Pump 0.manual takes
                // a number or a text, not NoneType".
                d.set(name, value_text(value, name.c_str()));
            },
            py::arg("name"), py::arg("value"),
            "Change one field as flowrig-run --set does: d.set('Pump 0.manual', 40), "
            "d.set('settings.capture_interval', 5). A value the dialog's Apply refuses raises "
            "ValueError with its message; the design keeps its value.")
        .def(
            "fields",
            [](const Design& d) {
                py::dict out;
                for (const auto& [name, value] : d.fields())
                    out[py::str(name)] = value;
                return out;
            },
            "dict of every field set() can change in this design and its value")
        .def("run", &run_design, py::kw_only(), py::arg("minutes") = py::none(),
             py::arg("start") = py::none(), py::arg("capture") = py::none(),
             py::arg("data") = py::none(), py::arg("scenario") = py::none(),
             "Run the design as flowrig-run does and return a Result. minutes: process time "
             "(default: the design's); start: 'HH:MM:SS' (default: now); capture: capture "
             "interval in seconds, to the results data file `data` (default: the design's); "
             "without capture the run writes no file. scenario: a .frs file (str or "
             "os.PathLike) or a flowrig.Scenario whose events and faults the run plays, as "
             "flowrig-run --scenario FILE DESIGN does: the run is of this design with its own "
             "values, and the design the scenario names is not read. A bad scenario, one that "
             "names an item this design has not placed or sets a value its field refuses, "
             "raises ValueError ('scenario FILE: line N: reason') and nothing runs. Releases the "
             "GIL while it runs; Ctrl+C stops it and raises KeyboardInterrupt.")
        .def_property_readonly("path", &Design::path)
        // Sent as its path and its changes: the file must be at the same path there.
        .def(py::pickle([](const Design& d) { return py::make_tuple(d.path(), d.changes()); },
                        [](const py::tuple& t) {
                            // The worker rebuilds the design by loading the path and replaying
                            // each recorded set() in order, so the file there must match for the
                            // same changes to be accepted.
                            Design d = Design::load(t[0].cast<std::string>());
                            for (const auto& [name, value] :
                                 t[1].cast<std::vector<std::pair<std::string, std::string>>>())
                                d.set(name, value);
                            return d;
                        }))
        .def("__repr__", [](const Design& d) { return "<flowrig.Design " + d.path() + ">"; });
}
