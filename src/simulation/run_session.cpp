/*
 * Runs a design as a loop the caller drives one pass at a time: start() resets the session and
 * begin_run() checks the item positions and sets up the clock, grid, history and capture. Each
 * step() call finishes the wait of the previous pass in after_wait(), which runs a process step
 * only when its due time was reached, then prepares the next wait in before_wait(), which reads
 * the clock once and checks the end conditions. run_step() fires scenario events and ramps,
 * advances the plan, records history and captures results. The grid is written lazily:
 * grid_behind_ marks it stale and bring_grid_up_to_date() writes it before anything reads it.
 * end() only records the outcome; finish() redraws and shows any deferred box.
 */
#include "simulation/run_session.h"

#include "files/data_path.h"
#include "model/report_error.h"
#include "model/run_error.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace flowrig {

namespace {

// Rounds to the nearest whole value and throws kOverflow outside the int range; the negated
// comparison also refuses NaN, since every comparison with NaN is false.
int whole_twips(double value)
{
    double r = std::nearbyint(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw RunError(err::kOverflow);
    return static_cast<int>(r);
}

// A next_due_ of plus infinity means no pass is due; minus infinity means a pass is due at once.
constexpr double kNever = std::numeric_limits<double>::infinity();

} // namespace

const char* session_state_name(SessionState state)
{
    switch (state) {
    case SessionState::Idle: return "idle";
    case SessionState::Running: return "running";
    case SessionState::Paused: return "paused";
    case SessionState::Ended: return "ended";
    }
    // Reached only for a value outside the four named states.
    return "";
}

// plan_ is built from run_messages_, clock_ and state_, which are declared before it and so are
// already constructed when it is.
RunSession::RunSession(Flowsheet& sheet, Messages& messages, Clock& clock, FlowPainter& painter,
                       ResultsFile& results_file)
    : sheet_(sheet), messages_(messages), run_messages_(*this), clock_(clock),
      plan_(sheet, run_messages_, painter, clock_, state_), capture_(results_file)
{
}

// A null observer falls back to the session's own none_, so observer_ is never null and callers
// need no check.
void RunSession::set_observer(RunObserver* observer) { observer_ = observer ? observer : &none_; }

// When logging, the message goes to the run log under the current step and item, and the box is
// answered without asking: No to a yes/no question, Ok otherwise, so an unattended run goes on.
MsgAnswer RunSession::RunMessages::show(std::string_view text, std::string_view title, MsgIcon icon,
                                        MsgButtons buttons)
{
    RunSession& s = session_;
    if (!s.logs_messages())
        return s.messages_.show(text, title, icon, buttons);
    std::string item = s.item_label(s.state_.current_slot);
    std::string message(text);
    s.log_.add(s.step_count_, item, message);
    s.observer_->message(item, message);
    return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
}

bool RunSession::logs_messages() const
{
    return log_messages_ || clock_.speed() == ProcessClock::kMax || clock_.speed() > 1.0;
}

std::string RunSession::item_label(int slot) const
{
    // An out-of-range slot, such as current_slot -1 before any item ran, gives an empty label.
    if (slot < 0 || slot >= kSlotCount)
        return "";
    return std::string(kind_name(kind_of_slot(slot))) + " " + std::to_string(number_of_slot(slot));
}

bool RunSession::icon_shown(int slot) const
{
    return settings_.icons == IconRule::Marked ? icon_shown_by_mark(sheet_, slot)
                                               : sheet_.is_placed(slot);
}

std::vector<int> RunSession::shown_items() const
{
    // Kinds in this fixed order, and within a kind numbers ascending, capped by both the sheet's
    // count and kSlotsPerKind.
    static constexpr Kind kOrder[] = {Kind::Flowmeter, Kind::Pump, Kind::Vessel, Kind::DivertValve,
                                      Kind::ControlValve};
    std::vector<int> items;
    for (Kind kind : kOrder)
        for (int n = 0; n < sheet_.count(kind) && n < kSlotsPerKind; ++n)
            if (icon_shown(slot_of(kind, n)))
                items.push_back(slot_of(kind, n));
    return items;
}

void RunSession::lay_out_grid()
{
    // grid_items_ is kept so design_may_have_changed() and fire_events() can compare it with a
    // fresh shown_items() to decide on a new layout.
    grid_items_ = shown_items();
    grid_rows_.layout(
        sheet_, [this](int slot) { return icon_shown(slot); }, settings_.number_format);
}

void RunSession::set_number_format(const std::string& picture)
{
    settings_.number_format = picture;
    // While idle the new picture is only stored; the next run's lay_out_grid() uses it.
    if (running())
        lay_out_grid();
}

bool RunSession::start(const RunSettings& settings)
{
    if (running())
        return false;
    // ended_by starts as Error, so a begin_run() that does not return normally leaves Error as the
    // result.
    result_ = RunResult{};
    result_.ended_by = RunEnd::Error;
    session_state_ = SessionState::Running;
    settings_ = settings;
    user_stop_ = false;
    pause_after_step_ = false;
    step_once_ = false;
    redraw_at_end_ = false;
    ending_box_.clear();
    last_display_ = -1e300;
    display_behind_ = false;
    time_behind_ = false;
    last_step_ = 0;
    waiting_ = false;
    yielded_ = false;
    next_due_ = -kNever; // the first pass is due at once
    restore_baseline();
    played_ = scenario_;
    instructed_.clear();
    bool go = false;
    // go becomes true only when begin_run() returns normally; otherwise the session ends here and
    // start() returns false.
    trap(messages_, [&] {
        begin_run(settings);
        go = true;
    });
    if (!go || result_.ended_by == RunEnd::Refused) {
        session_state_ = SessionState::Ended;
        return false;
    }
    return true;
}

// Scans every slot: two or more starts are refused first, then a design with no ending item, then
// a start item that is not a flowmeter; the last start found is the one returned.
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

void RunSession::begin_run(const RunSettings& settings)
{
    state_.stop_requested = false;
    state_.stop_message.clear();
    state_.current_slot = -1;
    process_time_text_ = settings.process_time_text;
    data_file_text_ = settings.data_file_text;
    // Without a speed in the settings the clock keeps the speed it had.
    if (settings.speed)
        clock_.set_speed(*settings.speed);
    // Applied settings replace the typed process time with the setting's own text, and the
    // observer's field is updated to match.
    if (settings.applied) {
        process_time_text_ = settings.process_time.text();
        observer_->process_time_field(process_time_text_);
    }
    double minutes = leading_number(process_time_text_);
    clock_.begin(settings.start);
    WallTime start = clock_.wall_time();
    result_.start = start;
    state_.run_start_minute = start.minute;
    // end_ holds the hour and minute the run ends in; start_second_ is kept because the end-time
    // check in before_wait() also compares seconds.
    end_ = end_time(start.hour, start.minute, minutes);
    start_second_ = start.second;
    start_time_ = clock_.monotonic_seconds();
    step_count_ = 1;
    capture_counter_ = 0;

    // The grid is set up and shown before the position check, so even a refused run leaves a
    // fresh, empty grid.
    grid_.setup(sheet_.grid_row_count(), whole_twips(settings.cell_width.leading_number()));
    grid_rows_.forget();
    grid_behind_ = false;
    observer_->grid(grid_);

    if (const char* refusal = check_positions(start_slot_)) {
        messages_.plain(refusal);
        result_.ended_by = RunEnd::Refused;
        return;
    }

    plan_.compile();
    plan_.clear_faults();
    next_event_ = 0;
    ramps_.clear();
    fired_.clear();
    lay_out_grid();
    state_.elapsed_minutes = 0.0;
    WallTime now = clock_.wall_time();
    observer_->status(2, time_text(now));
    observer_->status(4, end_time_text(end_, now.second));

    // One history row per process second plus the first: 5 minutes gives 301 rows. Values outside
    // 1 to kKeptRows, and NaN, whose comparisons fail, give kKeptRows.
    double expected = minutes * 60.0 + 1.0;
    history_.begin(
        sheet_, [this](int slot) { return icon_shown(slot); },
        expected >= 1.0 && expected < RunHistory::kKeptRows ? static_cast<std::int64_t>(expected)
                                                            : RunHistory::kKeptRows);
    // The event column is shown only when a scenario plays; instruct() turns it on later if
    // needed.
    history_.set_event_column(scenario_.has_value());
    capture_.begin_run();
    observer_->progress();
}

bool RunSession::step()
{
    if (!running())
        return false;
    bool going = false;
    try {
        // The first call after start() has no wait to finish and only runs before_wait(); every
        // later call finishes the previous wait, then starts the next.
        going = !waiting_ || after_wait();
        if (going)
            going = before_wait();
    } catch (const RunError& e) {
        // The error leaves the run; its box comes now, or after the run when the
        // run's messages go to the log.
        std::optional<std::string> text = error_message(e.code(), e.description());
        report_error(run_messages_, e);
        end(RunEnd::Error, text ? *text : std::string());
    }
    // A false pass always follows end(), so finish() runs once per run; later calls return false
    // at the running() check.
    if (!going)
        finish();
    return going;
}

bool RunSession::display_due()
{
    if (!observer_->shows())
        return false;
    double speed = clock_.speed();
    // At up to 1x, or when following the real clock, every pass shows. Faster, shows are
    // throttled: with the default interval of 1/30 s, a pass 0.01 s after the last show does not
    // show.
    if (clock_.follows_real() || (speed != ProcessClock::kMax && speed <= 1.0))
        return true;
    double now = clock_.real().monotonic_seconds();
    if (now - last_display_ < display_interval_)
        return false;
    last_display_ = now;
    return true;
}

// The part of a pass before it waits for its step: the checks, the clock's reading
// and the end-time check. The step itself runs after the wait, in the next pass.
bool RunSession::before_wait()
{
    // The negated comparison also ends the run when the process time text gives NaN.
    if (!(state_.elapsed_minutes < leading_number(process_time_text_))) {
        redraw_at_end_ = true;
        end(RunEnd::Time);
        return false;
    }
    // A paused run has no next step to wait for: Stop ends it at once.
    if (session_state_ == SessionState::Paused && state_.stop_requested) {
        end(RunEnd::Stop);
        return false;
    }
    show_ = display_due();
    // Step n is due n seconds after the run's start on the process clock: step 1 at start_time_ +
    // 1.
    due_ = start_time_ + static_cast<double>(step_count_);
    // Step once on a paused run: its step is due now, though the clock stands still.
    const bool stepping = step_once_ && session_state_ == SessionState::Paused;
    if (stepping) {
        step_once_ = false;
        // Moves the standing clock forward to the step's due time, so the step runs while still
        // paused.
        clock_.advance_to(due_);
    }
    WallTime wall = clock_.wall_time();
    if (show_) {
        observer_->status(6, time_text(wall));
        time_behind_ = false;
    }
    // One reading of the clock per pass: the step after the wait is due by the same
    // reading that measured the elapsed minutes, as in a loop that never waits.
    clock_now_ = clock_.monotonic_seconds();
    state_.elapsed_minutes = (clock_now_ - start_time_) / 60.0;
    // If the run began at second 15, it ends within end_'s hour and minute once the wall clock
    // reads second 16 or more.
    if (wall.hour == end_.hour && wall.minute == end_.minute && wall.second >= start_second_ + 1) {
        end(RunEnd::EndTime);
        return false;
    }
    // Faster than real time the events get their turn with the display, unless the
    // run has to wait for its next step anyway.
    next_due_ = stepping ? clock_.real().monotonic_seconds() : clock_.real_due(due_);
    const bool waits = next_due_ > clock_.real().monotonic_seconds();
    yielded_ = show_ || waits;
    // A run that stands still (paused, or between slow steps) shows where it is.
    if (waits && (display_behind_ || time_behind_))
        show_display();
    // Makes the next step() call run after_wait() before anything else.
    waiting_ = true;
    return true;
}

bool RunSession::after_wait()
{
    waiting_ = false;
    clock_.catch_up(due_);
    // The step runs only if the reading taken before the wait had reached due_; otherwise this
    // pass runs no step, step_count_ stays the same, and the next before_wait() reads the clock
    // again.
    if (clock_now_ >= due_)
        return run_step(show_);
    return true;
}

void RunSession::show_display()
{
    if (!observer_->shows())
        return;
    display_behind_ = false;
    time_behind_ = false;
    observer_->status(6, time_text(clock_.wall_time()));
    bring_grid_up_to_date();
    // Errors while the observer draws the grid go through run_messages_, so a fast run logs them
    // rather than stopping for a box.
    trap(run_messages_, [&] { observer_->grid(grid_); });
    observer_->progress();
}

bool RunSession::run_step(bool show)
{
    // Counted before the flowmeter check, so a step that ends the run still counts.
    ++result_.steps;
    last_step_ = step_count_;
    plan_.set_steady_clock(!clock_.follows_real());
    if (scenario_)
        fire_events();
    if (!plan_.starting_step(start_slot_)) {
        // The flowmeter's number within its kind: the start slot less the kind's first slot.
        int number = start_slot_ - kind_info(Kind::Flowmeter).slot_base;
        end(RunEnd::Flowmeter, flowmeter_output_message(number));
        return false;
    }
    refresh_grid(show);
    time_behind_ = true;
    history_.record(step_count_, sheet_);
    observer_->stepped(step_count_);
    if (show)
        observer_->progress();
    if (state_.stop_requested) {
        // A Stop from the user ends silently; a stop the run itself requested carries
        // state_.stop_message.
        end(RunEnd::Stop, user_stop_ ? std::string() : state_.stop_message);
        return false;
    }
    double interval = settings_.capture_interval.numeric();
    // capture_counter_ is 0 when the run begins and goes up after this check, so with an interval
    // of 5 the first capture comes at step 6, then at steps 11, 16 and so on. An interval that is
    // not a whole number never matches.
    if (interval > 0 && static_cast<double>(capture_counter_) == interval) {
        // Only a failure that first appears in this capture is logged and shown, once.
        bool noted = capture_.failure().has_value();
        bring_grid_up_to_date();
        capture_.capture_results(grid_, resolve_data_path(data_file_text_),
                                 time_text(clock_.wall_time()));
        // The window stays silent about a capture that failed; the log notes it once.
        if (!noted && capture_.failure()) {
            std::string text = capture_failure_text(*capture_.failure());
            text[0] = 'R';
            log_.add(step_count_, "", text);
            observer_->message("", text);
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
    // An unshown step only checks what a refresh would raise, so errors surface at their step
    // while the write waits; grid_behind_ stays true until the grid is written.
    display_behind_ = !show;
    grid_behind_ = true;
    trap(run_messages_, [&] {
        if (!show) {
            grid_rows_.check(grid_);
            return;
        }
        grid_behind_ = false;
        grid_rows_.refresh(grid_);
        observer_->grid(grid_);
    });
}

void RunSession::bring_grid_up_to_date() const
{
    if (!grid_behind_)
        return;
    // Cleared before writing, so a refresh that throws is not tried again on every read.
    grid_behind_ = false;
    try {
        grid_rows_.refresh(grid_);
    } catch (const RunError&) {
        // Reported by the step's check; the rows before it are written.
    }
}

const ResultsGrid& RunSession::grid() const
{
    bring_grid_up_to_date();
    return grid_;
}

void RunSession::end(RunEnd how, const std::string& message)
{
    result_.ended_by = how;
    session_state_ = SessionState::Ended;
    waiting_ = false;
    yielded_ = false;
    // Plus infinity tells the driver that no further pass is due.
    next_due_ = kNever;
    // Without logging, the run's messages were already shown as boxes, so only a logged ending
    // message is kept to show after the run.
    if (!message.empty() && logs_messages())
        ending_box_ = message;
}

void RunSession::finish()
{
    bring_grid_up_to_date();
    // When following the real clock every pass showed the grid; otherwise the final state is drawn
    // here.
    if (!clock_.follows_real()) {
        // The display may be behind the run.
        trap(messages_, [&] {
            observer_->grid(grid_);
            observer_->status(6, time_text(clock_.wall_time()));
        });
    }
    display_behind_ = false;
    if (scenario_)
        after_run_ = sheet_.equipment;
    observer_->ended(result_, redraw_at_end_);
    observer_->progress();
    if (!ending_box_.empty())
        messages_.plain(ending_box_);
}

void RunSession::design_may_have_changed()
{
    if (!running())
        return;
    bool changed = plan_.refresh();
    if (changed || shown_items() != grid_items_)
        lay_out_grid();
}

namespace {

// A ramp's value as a field takes it: fixed with at most six decimals.
std::string value_text(double value)
{
    char buf[64];
    // A value whose fixed form does not fit 64 characters gives "0". Otherwise 2.5 gives
    // "2.500000", trimmed to "2.5"; 40 gives "40." then "40"; -0.0000001 gives "-0.000000",
    // trimmed to "-0", returned as "0".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    if (ec != std::errc())
        return "0";
    std::string text(buf, end);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text == "-0" ? "0" : text;
}

} // namespace

void RunSession::note_event(const std::string& item, const std::string& text)
{
    // Each event is recorded at the current step in four places: fired_, the history (item and
    // text joined by a space), the run log and the observer.
    fired_.push_back(FiredEvent{step_count_, item, text});
    history_.note_event(step_count_, item.empty() ? text : item + " " + text);
    log_.add(step_count_, item, text);
    observer_->message(item, text);
}

bool RunSession::apply_value(const FieldAssignment& assignment, const std::string& value)
{
    FieldAssignment a = assignment;
    a.value = value;
    // A refused assignment is noted as an event with its reason, after the set note that came
    // first.
    std::optional<Refusal> refused = apply_item_assignment(sheet_, a);
    if (refused)
        note_event(item_label(slot_of(a.kind, a.number)),
                   "refused " + a.target + "=" + value +
                       (refused->text.empty() ? std::string() : ": " + refused->text));
    return !refused;
}

void RunSession::fire(const ScenarioEvent& e)
{
    const std::string item = e.kind == EventKind::Note ? std::string() : item_label(e.slot);
    const std::string what =
        e.kind == EventKind::Set ? "set " + std::string(e.set.field->name) + "=" + e.set.value : "";
    switch (e.kind) {
    case EventKind::Set:
        // A ramp of zero or less is applied at once; the set note comes before the value, so any
        // refusal note follows it.
        if (e.ramp <= 0) {
            note_event(item, what);
            apply_value(e.set, e.set.value);
            return;
        }
        {
            Ramp r;
            r.event = &e;
            // If a value cannot be read, from or to keeps its default of 0.
            try {
                r.from = sheet_.at(e.set.field->attribute, e.slot).leading_number();
                r.to = Cell(e.set.value).leading_number();
            } catch (const RunError&) {
            }
            r.begin = e.at;
            r.end = e.at + e.ramp;
            ramps_.push_back(r);
            note_event(item, what + " over " + scenario_time_text(e.ramp));
        }
        return;
    case EventKind::Fault:
        plan_.set_fault(e.slot, e.fault);
        note_event(item, std::string(fault_name(e.fault)) + " began");
        observer_->fault(e.slot, e.fault);
        return;
    case EventKind::Clear: {
        FaultKind was = plan_.fault(e.slot);
        plan_.set_fault(e.slot, FaultKind::None);
        note_event(item, was == FaultKind::None ? "clear: no fault"
                                                : std::string(fault_name(was)) + " ended");
        observer_->fault(e.slot, FaultKind::None);
        return;
    }
    case EventKind::Note:
        note_event("", e.note);
        // Only a shown run pauses for a note; a headless run just logs it.
        if (e.pause && observer_->shows()) {
            pause_after_step_ = true;
            observer_->prompt(e.note);
        }
        return;
    }
}

void RunSession::fire_events()
{
    const std::vector<ScenarioEvent>& events = scenario_->events;
    bool wrote = false;
    // Fires in list order while events are due, so an event listed after a later one waits for it.
    while (next_event_ < events.size() && events[next_event_].at <= step_count_) {
        const ScenarioEvent& e = events[next_event_++];
        fire(e);
        wrote = wrote || e.kind == EventKind::Set;
    }
    // With begin 10, end 20, from 0 and to 40, step 15 gives a share of 0.5 and writes "20". At
    // step 20 the event's own value text is written and the ramp is removed; at or before begin
    // nothing is written.
    for (auto r = ramps_.begin(); r != ramps_.end();) {
        const std::int64_t now = std::min(step_count_, r->end);
        if (now > r->begin) {
            const double share =
                static_cast<double>(now - r->begin) / static_cast<double>(r->end - r->begin);
            apply_value(r->event->set, now == r->end
                                           ? r->event->set.value
                                           : value_text(r->from + (r->to - r->from) * share));
            wrote = true;
        }
        r = now >= r->end ? ramps_.erase(r) : r + 1;
    }
    // The plan holds numbers read from the cells that were just written.
    if (wrote && (plan_.refresh() || shown_items() != grid_items_))
        lay_out_grid();
}

void RunSession::set_scenario(std::optional<Scenario> scenario)
{
    // Ignored during a run; a new scenario, or none, drops both snapshots, so the next start takes
    // a fresh baseline.
    if (running())
        return;
    scenario_ = std::move(scenario);
    baseline_.reset();
    after_run_.reset();
}

void RunSession::restore_baseline()
{
    if (!scenario_)
        return;
    // When either snapshot is missing, the present values become the baseline.
    if (!baseline_ || !after_run_) {
        baseline_ = sheet_.equipment;
        return;
    }
    EquipmentTable& now = sheet_.equipment;
    const EquipmentTable& base = *baseline_;
    const EquipmentTable& left = *after_run_;
    // A cell still as the last run left it goes back to the baseline; a cell changed since becomes
    // the new baseline and keeps its value. With a baseline of 40 and a run that ended at 55, the
    // cell returns to 40; an edit to 60 made after the run makes 60 the baseline.
    for (int slot = 0; slot < kSlotCount; ++slot)
        for (int a = 0; a < kAttributeCount; ++a) {
            const Cell& cell = std::as_const(now).at(a, slot);
            if (cell == left.at(a, slot)) {
                if (!(cell == base.at(a, slot)))
                    now.at(a, slot) = base.at(a, slot);
            } else {
                baseline_->at(a, slot) = cell;
            }
        }
    after_run_.reset();
}

void RunSession::instruct(int slot, FaultKind kind)
{
    if (!running() || slot < 0 || slot >= kSlotCount)
        return;
    ScenarioEvent e;
    // Dated at the step about to run, so in replay_scenario() it comes before the scripted events
    // of that step, as it did here.
    e.at = step_count_;
    e.slot = slot;
    e.kind = kind == FaultKind::None ? EventKind::Clear : EventKind::Fault;
    e.fault = kind;
    history_.set_event_column(true);
    fire(e);
    instructed_.push_back(e);
}

Scenario RunSession::replay_scenario(const std::string& design) const
{
    Scenario s;
    s.design = design;
    std::vector<ScenarioEvent> scripted;
    if (played_) {
        s.seed = played_->seed;
        scripted = played_->events;
    }
    // Clearing between and line leaves each event at the time it was due in the last run.
    for (ScenarioEvent& e : scripted) {
        e.between.reset();
        e.line = 0;
    }
    // The instructor acted between two steps, before the events of the next one fired.
    s.events.reserve(scripted.size() + instructed_.size());
    auto next = scripted.begin();
    for (const ScenarioEvent& e : instructed_) {
        // Strictly earlier scripted events go first: a scripted event at 10 and an instructed one
        // at 10 replay with the instructed one first.
        while (next != scripted.end() && next->at < e.at)
            s.events.push_back(*next++);
        s.events.push_back(e);
    }
    s.events.insert(s.events.end(), next, scripted.end());
    return s;
}

void RunSession::set_fault(int slot, FaultKind kind)
{
    if (!running() || slot < 0 || slot >= kSlotCount)
        return;
    // Unlike instruct(), it is neither logged nor kept for replay.
    plan_.set_fault(slot, kind);
    observer_->fault(slot, kind);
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
    // A single step requested while paused is dropped on resume.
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
    // While paused, the next pass ends the run at once; while running, it ends after its next
    // step, without a message.
    state_.stop_requested = true;
    user_stop_ = true;
}

void RunSession::clear_data()
{
    // Allowed while idle too; errors go to the plain message boxes.
    trap(messages_, [&] {
        flowrig::clear_data(grid_, sheet_);
        grid_rows_.forget();
        grid_behind_ = false;
        observer_->grid(grid_);
    });
    log_.clear();
    observer_->progress();
}

} // namespace flowrig
