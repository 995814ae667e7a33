/*
 * Runs a design without a window. load reads the design file into the sheet and settles the run
 * settings, taking each from the caller's options first, the design's stored values second and a
 * fixed default last. run builds the run's parts afresh, starts the session and steps it until it
 * ends, either jumping a simulated clock to each due pass or, in realtime, sleeping until it.
 * History, fired events and capture failure come from the last run's parts and are empty before
 * any run.
 */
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
#include <cmath>
#include <thread>

namespace flowrig {
namespace {

// The runner shows nothing: the run skips its display refreshes.
class HiddenObserver : public RunObserver {
public:
    bool shows() const override { return false; }
};

std::string shortest(double value)
{
    char buf[64];
    // to_chars with no format gives the shortest text that reads back the same: 1.5 gives "1.5"
    // and 2.0 gives "2".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : "0";
}

// A stored setting as a number, if it is one.
std::optional<double> stored_number(const DesignSettings& stored, int index)
{
    if (!stored.found)
        return std::nullopt;
    const Cell& c = stored.values[static_cast<size_t>(index)];
    // A text that parse_number refuses gives no value instead of an error, so the caller takes its
    // default.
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
        // An error with no message text still gives the unreadable exit code, only without a
        // warning.
        if (std::optional<std::string> text = open_failure_message(e))
            messages_.warning(*text);
        return kExitUnreadable;
    }
    settle(stored, options);
    return kExitRan;
}

void HeadlessRunner::settle(const DesignSettings& stored, const HeadlessSettings& options)
{
    // Options win over stored values, which win over defaults: with no option and a stored 2.5,
    // minutes is "2.5".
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
    // Cell width has no option here; a design without a stored number takes 1350.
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
    // The text is kept as given for the run, while the table's cell holds its leading number.
    settings_.at(settings::kProcessTime) = Cell(leading_number(text));
}

void HeadlessRunner::set_data_file(const std::string& path)
{
    data_file_ = path;
    settings_.at(settings::kDataFile) = Cell(path);
}

// Members are built in declaration order, so the clocks, observer, painter and file exist before
// session takes references to them, and they are destroyed after it.
struct HeadlessRunner::Parts {
    explicit Parts(HeadlessRunner& runner)
        : session(runner.sheet_, runner.messages_,
                  runner.realtime_ ? static_cast<Clock&>(system) : simulated, painter, file)
    {
        session.set_observer(&observer);
    }
    // The real clock of the run: one that jumps to each due pass, or the system's.
    SimulatedClock simulated;
    SystemClock system;
    HiddenObserver observer;
    NullFlowPainter painter;
    DiskResultsFile file;
    RunController session;
};

HeadlessRunner::HeadlessRunner(Messages& messages) : messages_(messages) {}
HeadlessRunner::~HeadlessRunner() = default;

int HeadlessRunner::run()
{
    // Each run replaces the previous parts, so history and fired events describe only the latest
    // run.
    parts_ = std::make_unique<Parts>(*this);
    RunSession& session = parts_->session;
    RunSettings settings = run_settings_of(settings_);
    settings.process_time_text = minutes_;
    settings.data_file_text = data_file_;
    settings.start = start_;
    settings.speed = 1.0;
    settings.icons = IconRule::Marked;
    session.set_scenario(scenario_);
    // The run's own loop: from one due pass to the next, at once or (realtime) in
    // step with the real clock.
    if (session.start(settings)) {
        while (session.step()) {
            // Where the window lets its events run: a caller's no stops the run
            // after its next step, as Stop does.
            if (between_steps_ && !between_steps_())
                session.request_stop();
            const double due = session.next_pass_due();
            if (realtime_) {
                using namespace std::chrono;
                double wait = due - parts_->system.monotonic_seconds();
                // A due time that is not finite, or has already passed, causes no sleep; the loop
                // steps again at once.
                if (std::isfinite(wait) && wait > 0)
                    std::this_thread::sleep_for(duration<double>(wait));
            } else if (std::isfinite(due)) {
                // In simulated time the clock jumps straight to the due pass, so a run of many
                // minutes finishes without waiting.
                parts_->simulated.advance_to(due);
            }
        }
    }
    result_ = session.result();
    // Only a run the session refused gives kExitRefused; any other ending counts as ran.
    return result_.ended_by == RunEnd::Refused ? kExitRefused : kExitRan;
}

const RunHistory& HeadlessRunner::history() const
{
    // Before any run, these accessors return an empty history, list or failure.
    static const RunHistory none;
    return parts_ ? parts_->session.history() : none;
}

const std::vector<FiredEvent>& HeadlessRunner::fired() const
{
    static const std::vector<FiredEvent> none;
    return parts_ ? parts_->session.fired() : none;
}

std::optional<CaptureFailure> HeadlessRunner::capture_failure() const
{
    return parts_ ? parts_->session.capture().failure() : std::nullopt;
}

void HeadlessRunner::set_setting(const RunSetting& setting, const std::string& value)
{
    // Unknown names are ignored. capture_interval and cell_width go in as text cells, where settle
    // stores numbers, and decimals that give no format store an empty text.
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
        // Counts above kSlotsPerKind are cut there. Only items whose icon the mark shows are
        // listed, kind by kind in kOrder.
        for (int n = 0; n < sheet.count(kind) && n < kSlotsPerKind; ++n) {
            int s = slot_of(kind, n);
            if (icon_shown_by_mark(sheet, s))
                items.push_back({kind, n, s});
        }
    }
    return items;
}

} // namespace flowrig
