#include "simulation/headless_runner.h"

#include "files/design_file.h"
#include "files/design_io.h"
#include "model/report_error.h"
#include "settings/settings_apply.h"
#include "simulation/capture.h"
#include "simulation/results_grid.h"
#include "simulation/run_host.h"
#include "simulation/sim_clock.h"

#include <charconv>
#include <chrono>
#include <thread>

namespace flowrig {
namespace {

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
               std::string data_file, const std::function<bool()>& between_steps)
        : sheet_(sheet), simulated_(simulated), minutes_(std::move(minutes)),
          data_file_(std::move(data_file)), between_steps_(between_steps)
    {
    }
    std::function<void()> stop; // the session's Stop

    void process_events(double due) override
    {
        if (between_steps_ && !between_steps_() && stop)
            stop();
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
    const std::function<bool()>& between_steps_;
};

std::string shortest(double value)
{
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : "0";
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

} // namespace

int HeadlessRunner::load(const std::string& design_path, const HeadlessSettings& options)
{
    DesignSettings stored;
    try {
        stored = read_design_file(design_path, sheet_);
    } catch (const RunError& e) {
        if (std::optional<std::string> text = open_failure_message(e))
            messages_.warning(*text);
        return kExitUnreadable;
    }
    settle(stored, options);
    return kExitRan;
}

void HeadlessRunner::settle(const DesignSettings& stored, const HeadlessSettings& options)
{
    std::string minutes = "1";
    if (options.minutes)
        minutes = *options.minutes;
    else if (std::optional<double> m = stored_number(stored, DesignValue::kProcessTime))
        minutes = shortest(*m);
    set_minutes_text(minutes);
    settings_.at(settings::kCaptureInterval) =
        Cell(options.capture ? *options.capture
                             : stored_number(stored, DesignValue::kCaptureInterval).value_or(0.0));
    std::string data_file = "c:\\data.dat";
    if (options.data)
        data_file = *options.data;
    else if (stored.found)
        data_file = stored.values[DesignValue::kDataFile].text();
    set_data_file(data_file);
    settings_.at(settings::kCellWidth) =
        Cell(stored_number(stored, DesignValue::kCellWidth).value_or(1350.0));
    int decimals = 2;
    if (options.decimals)
        decimals = *options.decimals;
    else if (stored.found)
        decimals = picture_decimals(stored.values[DesignValue::kNumberFormat].text()).value_or(2);
    settings_.at(settings::kNumberFormat) = Cell(picture_for(decimals));

    start_ = options.start ? *options.start : SystemClock().wall_time();
    realtime_ = options.realtime;
}

void HeadlessRunner::set_minutes_text(const std::string& text)
{
    minutes_ = text;
    settings_.at(settings::kProcessTime) = Cell(leading_number(text));
}

void HeadlessRunner::set_data_file(const std::string& path)
{
    data_file_ = path;
    settings_.at(settings::kDataFile) = Cell(path);
}

struct HeadlessRunner::Parts {
    Parts(HeadlessRunner& runner)
        : simulated(runner.start_), paced(runner.start_),
          host(runner.sheet_, runner.realtime_ ? nullptr : &simulated, runner.minutes_,
               runner.data_file_, runner.between_steps_),
          session(runner.sheet_, runner.settings_, runner.messages_,
                  runner.realtime_ ? static_cast<Clock&>(paced) : simulated, host, painter, file)
    {
        host.stop = [this] { session.request_stop(); };
    }
    SimulatedClock simulated;
    PacedClock paced;
    RunnerHost host;
    NullFlowPainter painter;
    DiskResultsFile file;
    RunController session;
};

HeadlessRunner::HeadlessRunner(Messages& messages) : messages_(messages) {}
HeadlessRunner::~HeadlessRunner() = default;

int HeadlessRunner::run()
{
    parts_ = std::make_unique<Parts>(*this);
    result_ = parts_->session.startpro();
    return result_.ended_by == RunEnd::Refused ? kExitRefused : kExitRan;
}

const RunHistory& HeadlessRunner::history() const
{
    static const RunHistory none;
    return parts_ ? parts_->session.history() : none;
}

std::optional<CaptureFailure> HeadlessRunner::capture_failure() const
{
    return parts_ ? parts_->session.capture().failure() : std::nullopt;
}

void HeadlessRunner::set_setting(const RunSetting& setting, const std::string& value)
{
    std::string_view name = setting.name;
    if (name == "process_time")
        set_minutes_text(value);
    else if (name == "capture_interval")
        settings_.at(settings::kCaptureInterval) = Cell(value);
    else if (name == "data_file")
        set_data_file(value);
    else if (name == "cell_width")
        settings_.at(settings::kCellWidth) = Cell(value);
    else if (name == "decimals")
        settings_.at(settings::kNumberFormat) =
            Cell(number_format_from_decimals(value).value_or(""));
}

std::vector<ReportedItem> reported_items(const Flowsheet& sheet)
{
    static constexpr Kind kOrder[] = {Kind::Flowmeter, Kind::Pump, Kind::Vessel, Kind::DivertValve,
                                      Kind::ControlValve};
    std::vector<ReportedItem> items;
    for (Kind kind : kOrder) {
        for (int n = 0; n < sheet.count(kind) && n < kSlotsPerKind; ++n) {
            int s = slot_of(kind, n);
            if (icon_shown_by_mark(sheet, s))
                items.push_back({kind, n, s});
        }
    }
    return items;
}

} // namespace flowrig
