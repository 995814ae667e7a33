#include "simulation/headless_runner.h"

#include "files/design_file.h"
#include "files/design_io.h"
#include "model/flowsheet.h"
#include "model/report_error.h"
#include "model/services.h"
#include "settings/settings_table.h"
#include "simulation/capture.h"
#include "simulation/results_grid.h"
#include "simulation/run_controller.h"
#include "simulation/run_host.h"
#include "simulation/sim_clock.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace flowrig {
namespace {

constexpr const char* kVersion = "2.0.0";

constexpr int kExitRan = 0;
constexpr int kExitRefused = 2;
constexpr int kExitUnreadable = 3;
constexpr int kExitUsage = 64;

const char* const kUsage =
    "Usage: flowrig-run [OPTIONS] DESIGN.pro\n"
    "Run a Flowrig design without a window, as Start would, then exit.\n"
    "\n"
    "  --minutes M        process time in minutes (default: the design's, else 1)\n"
    "  --capture N        capture interval in seconds (default: the design's, else 0)\n"
    "  --data FILE        results data file (default: the design's)\n"
    "  --decimals D       decimals of the grid values, 2 to 6 (default: the design's, else 2)\n"
    "  --start HH:MM:SS   time of day at which the run starts (default: now)\n"
    "  --json             print the final state as JSON on standard output\n"
    "  --realtime         pace the steps by the real clock, one per second\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Exit status: 0 the run ran, 2 the start checks refused it, 3 the design file\n"
    "could not be read, 64 bad arguments.\n";

// Each box becomes one line on standard error: "TITLE: TEXT".
class StreamMessages : public Messages {
public:
    explicit StreamMessages(std::ostream& err) : err_(err) {}
    MsgAnswer show(std::string_view text, std::string_view title, MsgIcon, MsgButtons) override
    {
        std::string line(title.empty() ? std::string_view(kAppTitle) : title);
        line += ": ";
        for (char c : text)
            line += (c == '\r' || c == '\n') ? ' ' : c;
        line += '\n';
        err_ << line << std::flush;
        return MsgAnswer::Ok;
    }

private:
    std::ostream& err_;
};

// Time of day from the given start plus the seconds passed on a steady clock.
class PacedClock : public Clock {
public:
    explicit PacedClock(WallTime start) : start_(start), origin_(now()) {}
    WallTime wall_time() override
    {
        SimulatedClock at(start_, origin_);
        at.advance_to(now());
        return at.wall_time();
    }
    double monotonic_seconds() override { return now(); }

private:
    static double now()
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    WallTime start_;
    double origin_;
};

class RunnerHost : public RunHost {
public:
    RunnerHost(const Flowsheet& sheet, SimulatedClock* simulated, std::string minutes,
               std::string data_file)
        : sheet_(sheet), simulated_(simulated), minutes_(std::move(minutes)),
          data_file_(std::move(data_file))
    {
    }

    void process_events(double due) override
    {
        if (simulated_) {
            simulated_->advance_to(due);
            return;
        }
        using namespace std::chrono;
        double wait = due - duration<double>(steady_clock::now().time_since_epoch()).count();
        if (wait > 0)
            std::this_thread::sleep_for(duration<double>(wait));
    }
    std::string process_time_text() override { return minutes_; }
    void set_process_time_text(const std::string& text) override { minutes_ = text; }
    std::string data_file_text() override { return data_file_; }
    void set_status(int, const std::string&) override {}
    void show_grid(const ResultsGrid&) override {}
    bool icon_visible(int slot) override { return icon_shown_by_mark(sheet_, slot); }
    void redraw_lines() override {}

private:
    const Flowsheet& sheet_;
    SimulatedClock* simulated_;
    std::string minutes_;
    std::string data_file_;
};

struct Options {
    std::optional<std::string> minutes;
    std::optional<double> capture;
    std::optional<std::string> data;
    std::optional<int> decimals;
    std::optional<WallTime> start;
    bool json = false;
    bool realtime = false;
    std::string design;
};

std::string shortest(double value)
{
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : "0";
}

bool usage_error(std::ostream& err, const std::string& text)
{
    err << "flowrig-run: " << text << "\nTry 'flowrig-run --help'.\n";
    return false;
}

// Parses the arguments; false (after the message) for bad ones.
bool parse_options(const std::vector<std::string>& args, Options& o, bool& done, std::ostream& out,
                   std::ostream& err)
{
    bool positional_only = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (positional_only || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            if (!o.design.empty())
                return usage_error(err, "only one design file may be given");
            o.design = arg;
            continue;
        }
        if (arg == "--") {
            positional_only = true;
            continue;
        }
        std::optional<std::string> inline_value;
        if (size_t eq = arg.find('='); eq != std::string::npos) {
            inline_value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        auto flag = [&](bool& target) {
            if (inline_value)
                return usage_error(err, "option " + arg + " takes no value");
            target = true;
            return true;
        };
        auto value = [&](std::string& out) {
            if (inline_value) {
                out = *inline_value;
                return true;
            }
            if (i + 1 >= args.size())
                return usage_error(err, "option " + arg + " needs a value");
            out = args[++i];
            return true;
        };
        auto number = [&](std::string& text, double& out) {
            if (!value(text))
                return false;
            try {
                std::optional<double> n = parse_number(text);
                if (!n)
                    return usage_error(err,
                                       "option " + arg + " needs a number, not '" + text + "'");
                out = *n;
            } catch (const RunError&) {
                return usage_error(err, "option " + arg + ": number out of range: " + text);
            }
            return true;
        };

        std::string text;
        double n = 0;
        if (arg == "--help" || arg == "--version") {
            if (arg == "--help")
                out << kUsage;
            else
                out << "flowrig-run " << kVersion << "\n";
            done = true;
            return true;
        } else if (arg == "--json") {
            if (!flag(o.json))
                return false;
        } else if (arg == "--realtime") {
            if (!flag(o.realtime))
                return false;
        } else if (arg == "--minutes") {
            if (!number(text, n))
                return false;
            o.minutes = text;
        } else if (arg == "--capture") {
            if (!number(text, n))
                return false;
            o.capture = n;
        } else if (arg == "--data") {
            if (!value(text))
                return false;
            if (text.empty())
                return usage_error(err, "option --data needs a file name");
            o.data = text;
        } else if (arg == "--decimals") {
            if (!number(text, n))
                return false;
            if (n != std::floor(n) || n < 2 || n > 6)
                return usage_error(err, "option --decimals takes 2 to 6, not '" + text + "'");
            o.decimals = static_cast<int>(n);
        } else if (arg == "--start") {
            if (!value(text))
                return false;
            o.start = parse_time_text(text);
            if (!o.start)
                return usage_error(err, "option --start takes HH:MM:SS, not '" + text + "'");
        } else {
            return usage_error(err, "unknown option " + arg);
        }
    }
    if (o.design.empty())
        return usage_error(err, "no design file given");
    return true;
}

// A stored setting as a number, if it is one.
std::optional<double> stored_number(const DesignSettings& stored, int index)
{
    if (!stored.found)
        return std::nullopt;
    const Cell& c = stored.values[static_cast<size_t>(index)];
    try {
        if (c.is_number())
            return c.number_value();
        if (c.is_text())
            return parse_number(c.text_value());
    } catch (const RunError&) {
    }
    return std::nullopt;
}

void print_json(std::ostream& stream, const RunResult& result, const Flowsheet& sheet)
{
    auto value = [&](int attribute, int slot) {
        try {
            return shortest(sheet.at(attribute, slot).leading_number());
        } catch (const RunError&) {
            return std::string("null");
        }
    };
    std::string out = "{\"steps\": " + std::to_string(result.steps) + ", \"ended_by\": \"" +
                      run_end_name(result.ended_by) + "\", \"start\": \"" +
                      time_text(result.start) + "\", \"items\": [";
    static constexpr Kind kOrder[] = {Kind::Flowmeter, Kind::Pump, Kind::Vessel, Kind::DivertValve,
                                      Kind::ControlValve};
    bool first = true;
    for (Kind kind : kOrder) {
        for (int n = 0; n < sheet.count(kind) && n < kSlotsPerKind; ++n) {
            int s = slot_of(kind, n);
            if (!icon_shown_by_mark(sheet, s))
                continue;
            out += first ? "" : ", ";
            first = false;
            out += "{\"kind\": \"" + std::string(kind_name(kind)) +
                   "\", \"number\": " + std::to_string(n) +
                   ", \"flow_in\": " + value(attr::kFlowIn, s);
            if (kind == Kind::DivertValve) {
                out += ", \"out1\": " + value(attr::kVolume, s) +
                       ", \"out2\": " + value(attr::kFlowOut, s);
            } else {
                out += ", \"flow_out\": " + value(attr::kFlowOut, s);
                if (kind == Kind::Vessel)
                    out +=
                        ", \"volume\": " + value(attr::kVolume, s) + ", \"level\": " + value(5, s);
            }
            out += "}";
        }
    }
    out += "]}\n";
    stream << out << std::flush;
}

} // namespace

int run_headless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Options options;
    bool done = false;
    if (!parse_options(args, options, done, out, err))
        return kExitUsage;
    if (done)
        return kExitRan;

    StreamMessages messages(err);
    Flowsheet sheet;
    DesignSettings stored;
    try {
        stored = read_design_file(options.design, sheet);
    } catch (const RunError& e) {
        if (std::optional<std::string> text = open_failure_message(e))
            messages.warning(*text);
        return kExitUnreadable;
    }

    std::string minutes = "1";
    if (options.minutes)
        minutes = *options.minutes;
    else if (std::optional<double> m = stored_number(stored, 0))
        minutes = shortest(*m);

    SettingsTable settings;
    settings.at(1, 0) = Cell(leading_number(minutes));
    settings.at(1, 1) =
        Cell(options.capture ? *options.capture : stored_number(stored, 1).value_or(0.0));
    std::string data_file = "c:\\data.dat";
    if (options.data)
        data_file = *options.data;
    else if (stored.found)
        data_file = stored.values[2].text();
    settings.at(2, 2) = Cell(data_file);
    settings.at(2, 3) = Cell(stored_number(stored, 5).value_or(1350.0));
    int decimals = 2;
    if (options.decimals)
        decimals = *options.decimals;
    else if (stored.found)
        decimals = picture_decimals(stored.values[6].text()).value_or(2);
    settings.at(0, 4) = Cell(picture_for(decimals));

    WallTime start = options.start ? *options.start : SystemClock().wall_time();
    SimulatedClock simulated(start);
    PacedClock paced(start);
    Clock& clock = options.realtime ? static_cast<Clock&>(paced) : simulated;

    RunnerHost host(sheet, options.realtime ? nullptr : &simulated, minutes, data_file);
    NullFlowPainter painter;
    DiskResultsFile file;
    RunController controller(sheet, settings, messages, clock, host, painter, file);
    RunResult result = controller.startpro();
    if (result.ended_by == RunEnd::Refused)
        return kExitRefused;
    if (options.json)
        print_json(out, result, sheet);
    return kExitRan;
}

} // namespace flowrig
