#pragma once

#include "model/flowsheet.h"
#include "model/services.h"
#include "simulation/capture.h"
#include "simulation/process_clock.h"
#include "simulation/results_grid.h"
#include "simulation/run_end.h"
#include "simulation/run_history.h"
#include "simulation/run_host.h"
#include "simulation/run_log.h"
#include "simulation/run_observer.h"
#include "simulation/run_plan.h"
#include "simulation/run_settings.h"
#include "simulation/scenario.h"
#include "simulation/steps.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace flowrig {

// An event of a scenario as it fired in a run.
struct FiredEvent {
    std::int64_t seconds = 0; // process time of the step it came before
    std::string item;         // "Pump 0"; empty for a note
    std::string text;         // "set Pump 0.manual=40", "trip began", ...
};

enum class SessionState {
    Idle,    // no run yet
    Running, // a run in progress
    Paused,  // a run in progress whose process time stands still
    Ended,   // the last run has ended (its result, grid and history stay)
};
const char* session_state_name(SessionState state);

// `startpro`: a run of the design. start() checks the design and prepares the grid;
// each step() is one pass of the run loop, which runs a step of the process once its
// time is due on the process clock, refreshes the results grid and captures it at
// the capture interval. The session never waits: after each pass it says when the
// next one is due (next_pass_due) and whether the events should have their turn
// first (yielded). The window drives it from a timer, the headless runner from a
// loop of its own. The session owns the run's state, the grid model, the results
// data file state, the run log and the run's history for the life of the program.
class RunSession {
public:
    RunSession(Flowsheet& sheet, Messages& messages, Clock& clock, FlowPainter& painter,
               ResultsFile& results_file);

    // Where the run reports; none by default.
    void set_observer(RunObserver* observer);

    // Steps 1 to 8 of a run; false when it may not go (a run in progress, or the
    // design was refused: the session has then ended).
    bool start(const RunSettings& settings);
    // One pass of the run loop; false once the run has ended.
    bool step();
    // After a pass: the monotonic time of the real clock at which the next pass is
    // due (plus infinity while paused: a command wakes the run), and whether the
    // events (Stop, dialogs, repaints) should have their turn before it.
    double next_pass_due() const { return next_due_; }
    bool yielded() const { return yielded_; }

    void pause();
    void resume();
    // While paused, one step; while running, pause after the next step.
    void step_once();
    // Stop: the run ends after its next step (at once while paused).
    void request_stop();
    // 1, 2, 5, ... times the real clock, or ProcessClock::kMax.
    void set_speed(double speed) { clock_.set_speed(speed); }
    double speed() const { return clock_.speed(); }
    // At 1x the messages of a run go to the run log only when asked; above 1x
    // always.
    void set_log_messages(bool log) { log_messages_ = log; }
    bool log_messages_ticked() const { return log_messages_; }
    // Whether a message now goes to the log rather than a box.
    bool logs_messages() const;
    // The least real time between two refreshes of the display (and turns of the
    // events) when the run goes faster than the real clock.
    void set_display_interval(double seconds) { display_interval_ = seconds; }

    // The settings dialog's fields while a run goes on: the process time is read at
    // every check, the data file at each capture.
    void set_process_time_text(const std::string& text) { process_time_text_ = text; }
    const std::string& process_time_text() const { return process_time_text_; }
    void set_data_file_text(const std::string& text) { data_file_text_ = text; }
    const std::string& data_file_text() const { return data_file_text_; }
    // The events get their turn now: what they may look at (the grid) is brought up
    // to the last step.
    void before_events() { bring_grid_up_to_date(); }
    // The events had their turn: anything in the design may have changed. The run
    // reads the design again where it did (its plan is made anew).
    void design_may_have_changed();
    // Settings applied while a run goes on, read at each step as the table's.
    void set_capture_interval(const Cell& seconds) { settings_.capture_interval = seconds; }
    void set_number_format(const std::string& picture);

    // The scenario the runs from now on play (none: runs as they always were). Its
    // events fire before the steps at their times; the items it names must be placed.
    // A run of a scenario starts from the design's values as they were before the
    // first run of it, so that its runs repeat: every cell a run left as it ended
    // goes back; a cell changed since (an edit, Clear Data) keeps its new value,
    // which later runs start from. Another scenario, or none, begins afresh.
    void set_scenario(std::optional<Scenario> scenario);
    const std::optional<Scenario>& scenario() const { return scenario_; }
    // The events of the last run's scenario that fired, in order.
    const std::vector<FiredEvent>& fired() const { return fired_; }
    // An item's fault from now on (FaultKind::None clears it); a run in progress only.
    void set_fault(int slot, FaultKind kind);
    // The instructor's fault on an item (FaultKind::None clears it), a run in
    // progress only: it applies from the next step, goes to the run log and the
    // results' events as a scenario's would, and is kept for replay_scenario().
    void instruct(int slot, FaultKind kind);
    // What the last run played as a scenario that replays it: its scenario's events
    // at the times they were due (a random one at the time it drew) and the
    // instructor's faults at the steps they applied from. `design` as given.
    Scenario replay_scenario(const std::string& design) const;
    FaultKind fault(int slot) const { return plan_.fault(slot); }

    SessionState session_state() const { return session_state_; }
    bool running() const
    {
        return session_state_ == SessionState::Running || session_state_ == SessionState::Paused;
    }
    const RunResult& result() const { return result_; }
    // The process time of the step that ran last, in seconds since the run's start.
    std::int64_t process_seconds() const { return last_step_; }

    // Clear data: blank the grid, zero the run values, show the grid; the run log
    // is cleared too.
    void clear_data();

    // The grid as the last step left it.
    const ResultsGrid& grid() const;
    const RunState& state() const { return state_; }
    const Capture& capture() const { return capture_; }
    const RunLog& log() const { return log_; }
    const RunHistory& history() const { return history_; }
    ProcessClock& clock() { return clock_; }

private:
    // Routes the boxes of a run to the run log when the session logs messages.
    class RunMessages : public Messages {
    public:
        explicit RunMessages(RunSession& session) : session_(session) {}
        MsgAnswer show(std::string_view text, std::string_view title, MsgIcon icon,
                       MsgButtons buttons) override;

    private:
        RunSession& session_;
    };

    void begin_run(const RunSettings& settings);
    // The scenario's events due by the step about to run, and its ramps.
    void fire_events();
    void fire(const ScenarioEvent& event);
    void note_event(const std::string& item, const std::string& text);
    bool apply_value(const FieldAssignment& assignment, const std::string& value);
    bool before_wait();
    bool after_wait();
    bool run_step(bool show);
    void show_display();
    void end(RunEnd how, const std::string& message = {});
    void finish();
    const char* check_positions(int& start_slot);
    void refresh_grid(bool show);
    // The grid is written when it is shown or captured: a step only checks what its
    // refresh would raise.
    void bring_grid_up_to_date() const;
    bool display_due();
    bool icon_shown(int slot) const;
    std::vector<int> shown_items() const;
    void lay_out_grid();
    std::string item_label(int slot) const;

    Flowsheet& sheet_;
    Messages& messages_;
    RunMessages run_messages_;
    RunObserver none_;
    RunObserver* observer_ = &none_;
    ProcessClock clock_;
    RunState state_;
    RunPlan plan_;
    mutable ResultsGrid grid_;
    mutable GridRefresher grid_rows_;
    mutable bool grid_behind_ = false;
    std::vector<int> grid_items_; // the items the grid's rows show, in their order
    Capture capture_;
    RunLog log_;
    RunHistory history_;

    // A ramp in progress: the field goes linearly from `from` to `to` by `end`.
    struct Ramp {
        const ScenarioEvent* event = nullptr;
        double from = 0, to = 0;
        std::int64_t begin = 0, end = 0;
    };
    std::optional<Scenario> scenario_;
    std::size_t next_event_ = 0;
    std::vector<Ramp> ramps_;
    std::vector<FiredEvent> fired_;
    std::optional<Scenario> played_;          // the scenario of the last run
    std::vector<ScenarioEvent> instructed_;   // the instructor's faults in it
    std::optional<EquipmentTable> baseline_;  // the values the scenario's runs start from
    std::optional<EquipmentTable> after_run_; // the values its last run left
    void restore_baseline();

    SessionState session_state_ = SessionState::Idle;
    RunResult result_;
    RunSettings settings_;
    std::string process_time_text_ = "1";
    std::string data_file_text_ = "c:\\data.dat";
    bool log_messages_ = false;
    bool user_stop_ = false;
    bool pause_after_step_ = false;
    bool step_once_ = false;
    bool redraw_at_end_ = false;
    std::string ending_box_; // a logged message that ended the run, shown after it
    double display_interval_ = 1.0 / 30.0;
    double last_display_ = -1e300;
    bool display_behind_ = false; // a step ran that the display has not shown
    // A step ran after the current time was last shown: its panel shows the time
    // from before that step (a pass shows the time before it waits for its step).
    bool time_behind_ = false;

    // The pass that waits: what it measured before the wait, for the part after it.
    bool waiting_ = false;
    bool show_ = false;
    double due_ = 0.0;
    double clock_now_ = 0.0;
    double next_due_ = 0.0;
    bool yielded_ = false;

    // The run's timing.
    EndTime end_{};
    int start_second_ = 0;
    double start_time_ = 0.0;
    int start_slot_ = 0;
    std::int64_t step_count_ = 1;
    std::int64_t capture_counter_ = 0;
    std::int64_t last_step_ = 0;
};

} // namespace flowrig
