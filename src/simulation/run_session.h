#pragma once

#include "model/flowsheet.h"
#include "model/services.h"
#include "settings/settings_table.h"
#include "simulation/capture.h"
#include "simulation/process_clock.h"
#include "simulation/results_grid.h"
#include "simulation/run_end.h"
#include "simulation/run_history.h"
#include "simulation/run_host.h"
#include "simulation/run_log.h"
#include "simulation/steps.h"

#include <cstdint>
#include <string>

namespace flowrig {

enum class SessionState {
    Idle,    // no run yet
    Running, // a run in progress
    Paused,  // a run in progress whose process time stands still
    Ended,   // the last run has ended (its result, grid and history stay)
};
const char* session_state_name(SessionState state);

// `startpro`: a run of the design. start() checks the design and prepares the
// grid; each step() is one pass of the run loop, which runs a step of the process
// once its time is due on the process clock, refreshes the results grid and
// captures it at the capture interval. The session owns the run's state, the grid
// model, the results data file state, the run log and the run's history for the
// life of the program.
class RunSession {
public:
    RunSession(Flowsheet& sheet, const SettingsTable& settings, Messages& messages, Clock& clock,
               RunHost& host, FlowPainter& painter, ResultsFile& results_file);

    // The whole run as Start does it: start(), then step() until the run ends.
    // With `paused_after_first_step` (Step once from idle) the run pauses after its
    // first step.
    RunResult startpro(bool paused_after_first_step = false);

    // Steps 1 to 8 of a run; false when it may not go (a run in progress, or the
    // design was refused: the session has then ended).
    bool start();
    // One pass of the run loop; false once the run has ended.
    bool step();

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
    // The least real time between two refreshes of the display (and passes of
    // the events) when the run goes faster than the real clock.
    void set_display_interval(double seconds) { display_interval_ = seconds; }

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

    const ResultsGrid& grid() const { return grid_; }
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

    void begin_run();
    bool pass();
    bool run_step(bool show);
    void end(RunEnd how, const std::string& message = {});
    void finish();
    const char* check_positions(int& start_slot);
    void refresh_grid(bool show);
    bool display_due();
    void note(const std::string& text);
    std::string item_label(int slot) const;

    Flowsheet& sheet_;
    const SettingsTable& settings_;
    Messages& messages_;
    RunMessages run_messages_;
    RunHost& host_;
    ProcessClock clock_;
    RunState state_;
    FlowSteps steps_;
    ResultsGrid grid_;
    Capture capture_;
    RunLog log_;
    RunHistory history_;

    SessionState session_state_ = SessionState::Idle;
    RunResult result_;
    bool log_messages_ = false;
    bool user_stop_ = false;
    bool pause_after_step_ = false;
    bool step_once_ = false;
    bool redraw_at_end_ = false;
    std::string ending_box_; // a logged message that ended the run, shown after it
    double display_interval_ = 1.0 / 30.0;
    double last_display_ = -1e300;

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
