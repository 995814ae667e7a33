/*
 * Drives one run of the flowsheet. startpro refuses a nested start and traps errors. run checks
 * the positions and sets up the grid and status panels. It then loops on a monotonic clock,
 * running one step each second until the process time, the wall-clock end time, a Stop, a refused
 * flowmeter step or an error ends the run. After each step the results grid is refreshed, and
 * every capture-interval steps it is written to the results file.
 */
#include "simulation/run_controller.h"

#include "files/data_path.h"
#include "model/report_error.h"
#include "model/run_error.h"

#include <cmath>
#include <cstdio>

namespace flowrig {

// These refusals are shown by run when check_positions finds that the positions do not make a
// process.
const char* const kMoreThanOneStart =
    "Error : There are more then 1 starting equipment item. "
    " There can only be 1 starting item, Adjust the Position of a Flowmeter, there must be "
    "atleast one flowmeter in the process, it is the starting item.";
const char* const kNoEndingItem =
    "Error : There are no ending equipment process items, i.e. no position 2 items. "
    " There must be atleast one ending equipment items, Adjust the Position of an ending "
    "process item.";
const char* const kNoFlowmeterStart = "Error : There is no Flowmeter to commence the process. "
                                      " Process must start with a Flowmeter at position 1. !";

EndTime end_time(int hour, int minute, double minutes)
{
    EndTime end;
    // Example: a start of 10:50 for 30 minutes gives minute 80, which the carry below turns into
    // 11:20. A process shorter than an hour keeps its fraction in the minute.
    if (minutes / 60.0 < 1.0) {
        end.hour = hour;
        end.minute = minute + minutes;
    } else {
        // Whole hours, then the whole minutes left over. Counted on the minutes, so
        // that 65 minutes gives 5 and not the 4.999... of a fraction of an hour.
        double whole_hours = std::floor(minutes / 60.0);
        end.hour = hour + whole_hours;
        // Example: 10:50 for 65 minutes gives hour 11 and minute 50 + 5 = 55.
        end.minute = minute + std::floor(minutes - whole_hours * 60.0);
    }
    // A start minute under 60 plus a leftover under 60 stays under 120, so one carry is enough.
    // The hour is never wrapped at 24.
    if (end.minute >= 60.0) {
        end.hour += 1.0;
        end.minute -= 60.0;
    }
    return end;
}

namespace {

std::string two_digits(double value)
{
    // The value is rounded to the nearest whole number and padded to two digits, with its sign in
    // front: 5 gives "05", -3 gives "-03" and 123 gives "123".
    double r = std::nearbyint(value);
    // Values this large go through number_text, which keeps the cast to long long below within
    // range.
    if (std::fabs(r) >= 1e15)
        return number_text(r);
    char buf[32];
    long long whole = static_cast<long long>(std::fabs(r));
    std::snprintf(buf, sizeof buf, "%s%02lld", r < 0 ? "-" : "", whole);
    return buf;
}

int whole_twips(double value)
{
    double r = std::nearbyint(value);
    // The range test is negated so that NaN, which fails every comparison, also throws instead of
    // reaching the cast.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw RunError(err::kOverflow);
    return static_cast<int>(r);
}

} // namespace

std::string end_time_text(const EndTime& end, int second)
{
    return two_digits(end.hour) + ":" + two_digits(end.minute) + ":" + two_digits(second);
}

const char* run_end_name(RunEnd end)
{
    switch (end) {
    case RunEnd::Ignored: return "ignored";
    case RunEnd::Refused: return "refused";
    case RunEnd::Time: return "time";
    case RunEnd::EndTime: return "end-time";
    case RunEnd::Stop: return "stop";
    case RunEnd::Flowmeter: return "flowmeter";
    case RunEnd::Error: return "error";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

RunController::RunController(Flowsheet& sheet, SettingsTable& settings, Messages& messages,
                             Clock& clock, RunHost& host, FlowPainter& painter,
                             ResultsFile& results_file)
    : sheet_(sheet), settings_(settings), messages_(messages), clock_(clock), host_(host),
      steps_(sheet, messages, painter, clock, state_), capture_(results_file)
{
}

RunResult RunController::startpro()
{
    // The run lets events through; a Start among them would nest a second run in
    // this one, so it is ignored instead.
    if (running_)
        return RunResult{};
    // The guard clears running_ however the run leaves, including by a thrown exception.
    running_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{running_};

    RunResult result;
    // Error stands until run sets another end, so a run left through an exception caught by trap
    // reports Error.
    result.ended_by = RunEnd::Error;
    trap(messages_, [&] { run(result); });
    return result;
}

const char* RunController::check_positions(int& start_slot)
{
    int starts = 0, ends = 0;
    start_slot = 0;
    // Only the last start slot found is kept; more than one start is refused below anyway.
    for (int s = 0; s < kSlotCount; ++s) {
        double position = sheet_.at(attr::kPosition, s).numeric();
        if (position == kPositionStart) {
            start_slot = s;
            ++starts;
        } else if (position == kPositionEnd) {
            ++ends;
        }
    }
    // The order of the checks decides which refusal is shown. With no start at all, start_slot
    // stays 0 and slot 0's kind is checked.
    if (starts >= 2)
        return kMoreThanOneStart;
    if (ends == 0)
        return kNoEndingItem;
    if (kind_of_slot(start_slot) != Kind::Flowmeter)
        return kNoFlowmeterStart;
    return nullptr;
}

void RunController::refresh_grid()
{
    trap(messages_, [&] {
        grid_.refresh(
            sheet_, [this](int slot) { return host_.icon_visible(slot); },
            settings_.number_format());
        host_.show_grid(grid_);
    });
}

void RunController::run(RunResult& result)
{
    state_.stop_requested = false;
    // Applied settings overwrite the window's process-time text first, so the minutes below come
    // from the settings.
    if (settings_.applied())
        host_.set_process_time_text(settings_.at(settings::kProcessTime).text());
    double minutes = leading_number(host_.process_time_text());
    WallTime start = clock_.wall_time();
    result.start = start;
    state_.run_start_minute = start.minute;
    EndTime end = end_time(start.hour, start.minute, minutes);
    const int start_second = start.second;
    const double start_time = clock_.monotonic_seconds();
    // Step n is due n seconds after start_time, so the first step runs one second into the run.
    std::int64_t step_count = 1;
    std::int64_t capture_counter = 0;

    // The grid is set up and shown before the position checks, so a refused run still shows a
    // freshly set-up grid.
    grid_.setup(sheet_.grid_row_count(),
                whole_twips(settings_.at(settings::kCellWidth).leading_number()));
    host_.show_grid(grid_);

    int start_slot = 0;
    if (const char* refusal = check_positions(start_slot)) {
        messages_.plain(refusal);
        result.ended_by = RunEnd::Refused;
        return;
    }

    state_.elapsed_minutes = 0.0;
    WallTime now = clock_.wall_time();
    // Panels 2 and 4 show the start and end times; panel 6 shows the current time, updated on each
    // pass.
    host_.set_status(2, time_text(now));
    host_.set_status(4, end_time_text(end, now.second));

    for (;;) {
        // The process time is read again on each pass, so a change to the field during the run
        // takes effect at once.
        if (!(state_.elapsed_minutes < leading_number(host_.process_time_text()))) {
            result.ended_by = RunEnd::Time;
            break;
        }
        WallTime wall = clock_.wall_time();
        host_.set_status(6, time_text(wall));
        // One reading of the clock per pass: the step below is due by the same
        // reading that measured the elapsed minutes, as in a loop that never waits.
        const double clock_now = clock_.monotonic_seconds();
        state_.elapsed_minutes = (clock_now - start_time) / 60.0;
        // The end time matches only within its hour and minute, and only from one second past the
        // start second. Example: a run started at 10:50:30 for 30 minutes ends between 11:20:31
        // and 11:20:59.
        if (wall.hour == end.hour && wall.minute == end.minute && wall.second >= start_second + 1) {
            result.ended_by = RunEnd::EndTime;
            return;
        }
        const double due = start_time + static_cast<double>(step_count);
        // Events are handled on every pass, whether or not a step is due.
        host_.process_events(due);
        if (clock_now >= due) {
            // The step is counted before it runs, so a step that ends the run is included.
            ++result.steps;
            if (!steps_.starting_step(start_slot)) {
                result.ended_by = RunEnd::Flowmeter;
                return;
            }
            refresh_grid();
            if (state_.stop_requested) {
                result.ended_by = RunEnd::Stop;
                return;
            }
            double interval = settings_.at(settings::kCaptureInterval).numeric();
            // The counter starts at 0 and grows after each step. With an interval of 3, results
            // are captured at steps 4, 7, 10 and so on. An interval that is not a whole number
            // never matches.
            if (interval > 0 && static_cast<double>(capture_counter) == interval) {
                capture_.capture_results(grid_, resolve_data_path(host_.data_file_text()),
                                         time_text(clock_.wall_time()));
                capture_counter = 0;
            }
            ++step_count;
            ++capture_counter;
        }
    }
    // Only a run that reached its process time gets here; every other end returns from inside the
    // loop.
    host_.redraw_lines();
}

void RunController::clear_data()
{
    trap(messages_, [&] {
        // The call is qualified so that it reaches the free function rather than this member of
        // the same name.
        flowrig::clear_data(grid_, sheet_);
        host_.show_grid(grid_);
    });
}

} // namespace flowrig
