#include "simulation/run_session.h"

#include "files/data_path.h"
#include "model/report_error.h"
#include "model/run_error.h"

#include <cmath>

namespace flowrig {

namespace {

int whole_twips(double value)
{
    double r = std::nearbyint(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw RunError(err::kOverflow);
    return static_cast<int>(r);
}

} // namespace

const char* session_state_name(SessionState state)
{
    switch (state) {
    case SessionState::Idle: return "idle";
    case SessionState::Running: return "running";
    case SessionState::Paused: return "paused";
    case SessionState::Ended: return "ended";
    }
    return "";
}

RunSession::RunSession(Flowsheet& sheet, const SettingsTable& settings, Messages& messages,
                       Clock& clock, RunHost& host, FlowPainter& painter, ResultsFile& results_file)
    : sheet_(sheet), settings_(settings), messages_(messages), run_messages_(*this), host_(host),
      clock_(clock), steps_(sheet, run_messages_, painter, clock_, state_), capture_(results_file)
{
}

MsgAnswer RunSession::RunMessages::show(std::string_view text, std::string_view title, MsgIcon icon,
                                        MsgButtons buttons)
{
    RunSession& s = session_;
    if (!s.logs_messages())
        return s.messages_.show(text, title, icon, buttons);
    s.log_.add(s.step_count_, s.item_label(s.state_.current_slot), std::string(text));
    return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
}

bool RunSession::logs_messages() const
{
    return log_messages_ || clock_.speed() == ProcessClock::kMax || clock_.speed() > 1.0;
}

std::string RunSession::item_label(int slot) const
{
    if (slot < 0 || slot >= kSlotCount)
        return "";
    return std::string(kind_name(kind_of_slot(slot))) + " " + std::to_string(number_of_slot(slot));
}

RunResult RunSession::startpro(bool paused_after_first_step)
{
    // The run lets events through; a Start among them would nest a second run in
    // this one, so it is ignored instead.
    if (running())
        return RunResult{};
    if (!start())
        return result_;
    pause_after_step_ = paused_after_first_step;
    while (step()) {
    }
    return result_;
}

bool RunSession::start()
{
    if (running())
        return false;
    result_ = RunResult{};
    result_.ended_by = RunEnd::Error;
    session_state_ = SessionState::Running;
    user_stop_ = false;
    pause_after_step_ = false;
    step_once_ = false;
    redraw_at_end_ = false;
    ending_box_.clear();
    last_display_ = -1e300;
    last_step_ = 0;
    bool go = false;
    trap(messages_, [&] {
        begin_run();
        go = true;
    });
    if (!go || result_.ended_by == RunEnd::Refused) {
        session_state_ = SessionState::Ended;
        return false;
    }
    return true;
}

const char* RunSession::check_positions(int& start_slot)
{
    int starts = 0, ends = 0;
    start_slot = 0;
    for (int s = 0; s < kSlotCount; ++s) {
        double position = sheet_.at(attr::kPosition, s).numeric();
        if (position == kPositionStart) {
            start_slot = s;
            ++starts;
        } else if (position == kPositionEnd) {
            ++ends;
        }
    }
    if (starts >= 2)
        return kMoreThanOneStart;
    if (ends == 0)
        return kNoEndingItem;
    if (kind_of_slot(start_slot) != Kind::Flowmeter)
        return kNoFlowmeterStart;
    return nullptr;
}

void RunSession::begin_run()
{
    state_.stop_requested = false;
    state_.stop_message.clear();
    state_.current_slot = -1;
    if (settings_.applied())
        host_.set_process_time_text(settings_.at(settings::kProcessTime).text());
    double minutes = leading_number(host_.process_time_text());
    clock_.begin();
    WallTime start = clock_.wall_time();
    result_.start = start;
    state_.run_start_minute = start.minute;
    end_ = end_time(start.hour, start.minute, minutes);
    start_second_ = start.second;
    start_time_ = clock_.monotonic_seconds();
    step_count_ = 1;
    capture_counter_ = 0;

    grid_.setup(sheet_.grid_row_count(),
                whole_twips(settings_.at(settings::kCellWidth).leading_number()));
    host_.show_grid(grid_);

    if (const char* refusal = check_positions(start_slot_)) {
        messages_.plain(refusal);
        result_.ended_by = RunEnd::Refused;
        return;
    }

    state_.elapsed_minutes = 0.0;
    WallTime now = clock_.wall_time();
    host_.set_status(2, time_text(now));
    host_.set_status(4, end_time_text(end_, now.second));

    double expected = minutes * 60.0 + 1.0;
    history_.begin(
        sheet_, [this](int slot) { return host_.icon_visible(slot); },
        expected >= 1.0 && expected < RunHistory::kKeptRows ? static_cast<std::int64_t>(expected)
                                                            : RunHistory::kKeptRows);
    capture_.begin_run();
    host_.show_progress();
}

bool RunSession::step()
{
    if (!running())
        return false;
    bool going = false;
    try {
        going = pass();
    } catch (const RunError& e) {
        // The error leaves the run; its box comes now, or after the run when the
        // run's messages go to the log.
        std::optional<std::string> text = error_message(e.code(), e.description());
        report_error(run_messages_, e);
        end(RunEnd::Error, text ? *text : std::string());
    }
    if (!going)
        finish();
    return going;
}

bool RunSession::display_due()
{
    double speed = clock_.speed();
    if (clock_.follows_real() || (speed != ProcessClock::kMax && speed <= 1.0))
        return true;
    double now = clock_.real().monotonic_seconds();
    if (now - last_display_ < display_interval_)
        return false;
    last_display_ = now;
    return true;
}

bool RunSession::pass()
{
    if (!(state_.elapsed_minutes < leading_number(host_.process_time_text()))) {
        redraw_at_end_ = true;
        end(RunEnd::Time);
        return false;
    }
    // A paused run has no next step to wait for: Stop ends it at once.
    if (session_state_ == SessionState::Paused && state_.stop_requested) {
        end(RunEnd::Stop);
        return false;
    }
    const bool show = display_due();
    const double due = start_time_ + static_cast<double>(step_count_);
    if (step_once_ && session_state_ == SessionState::Paused) {
        step_once_ = false;
        clock_.advance_to(due);
    }
    WallTime wall = clock_.wall_time();
    if (show)
        host_.set_status(6, time_text(wall));
    // One reading of the clock per pass: the step below is due by the same
    // reading that measured the elapsed minutes, as in a loop that never waits.
    const double clock_now = clock_.monotonic_seconds();
    state_.elapsed_minutes = (clock_now - start_time_) / 60.0;
    if (wall.hour == end_.hour && wall.minute == end_.minute && wall.second >= start_second_ + 1) {
        end(RunEnd::EndTime);
        return false;
    }
    // Faster than real time the events get their turn with the display, unless
    // the run has to wait for its next step anyway.
    const double real_due = clock_.real_due(due);
    if (show || real_due > clock_.real().monotonic_seconds())
        host_.process_events(real_due);
    clock_.catch_up(due);
    if (clock_now >= due)
        return run_step(show);
    return true;
}

bool RunSession::run_step(bool show)
{
    ++result_.steps;
    last_step_ = step_count_;
    if (!steps_.starting_step(start_slot_)) {
        int number = start_slot_ - kind_info(Kind::Flowmeter).slot_base;
        end(RunEnd::Flowmeter, flowmeter_output_message(number));
        return false;
    }
    refresh_grid(show);
    history_.record(step_count_, sheet_);
    if (state_.stop_requested) {
        end(RunEnd::Stop, user_stop_ ? std::string() : state_.stop_message);
        return false;
    }
    double interval = settings_.at(settings::kCaptureInterval).numeric();
    if (interval > 0 && static_cast<double>(capture_counter_) == interval) {
        bool noted = capture_.failure().has_value();
        capture_.capture_results(grid_, resolve_data_path(host_.data_file_text()),
                                 time_text(clock_.wall_time()));
        // The window stays silent about a capture that failed; the log notes it once.
        if (!noted && capture_.failure()) {
            std::string text = capture_failure_text(*capture_.failure());
            text[0] = 'R';
            log_.add(step_count_, "", text);
        }
        capture_counter_ = 0;
    }
    ++step_count_;
    ++capture_counter_;
    if (pause_after_step_) {
        pause_after_step_ = false;
        pause();
    }
    return true;
}

void RunSession::refresh_grid(bool show)
{
    trap(run_messages_, [&] {
        grid_.refresh(
            sheet_, [this](int slot) { return host_.icon_visible(slot); },
            settings_.number_format());
        if (show) {
            host_.show_grid(grid_);
            host_.show_progress();
        }
    });
}

void RunSession::end(RunEnd how, const std::string& message)
{
    result_.ended_by = how;
    session_state_ = SessionState::Ended;
    if (!message.empty() && logs_messages())
        ending_box_ = message;
}

void RunSession::finish()
{
    if (!clock_.follows_real()) {
        // The display may be behind the run.
        trap(messages_, [&] {
            host_.show_grid(grid_);
            host_.set_status(6, time_text(clock_.wall_time()));
        });
    }
    if (redraw_at_end_)
        host_.redraw_lines();
    host_.show_progress();
    if (!ending_box_.empty())
        messages_.plain(ending_box_);
}

void RunSession::pause()
{
    if (session_state_ != SessionState::Running)
        return;
    clock_.pause();
    session_state_ = SessionState::Paused;
}

void RunSession::resume()
{
    if (session_state_ != SessionState::Paused)
        return;
    step_once_ = false;
    clock_.resume();
    session_state_ = SessionState::Running;
}

void RunSession::step_once()
{
    if (session_state_ == SessionState::Paused)
        step_once_ = true;
    else if (session_state_ == SessionState::Running)
        pause_after_step_ = true;
}

void RunSession::request_stop()
{
    state_.stop_requested = true;
    user_stop_ = true;
}

void RunSession::clear_data()
{
    trap(messages_, [&] {
        flowrig::clear_data(grid_, sheet_);
        host_.show_grid(grid_);
    });
    log_.clear();
    host_.show_progress();
}

} // namespace flowrig
