#pragma once

#include "model/flowsheet.h"
#include "model/services.h"
#include "settings/settings_table.h"
#include "simulation/capture.h"
#include "simulation/results_grid.h"
#include "simulation/run_host.h"
#include "simulation/steps.h"

#include <cstdint>
#include <string>

namespace flowrig {

// The refusals of a run whose positions do not make a process.
extern const char* const kMoreThanOneStart;
extern const char* const kNoEndingItem;
extern const char* const kNoFlowmeterStart;

// The end time of a run started at hour:minute for `minutes` of process time. The
// end hour is not wrapped at 24; the end minute of a process shorter than an hour
// keeps the fraction of the process time.
struct EndTime {
    double hour = 0;
    double minute = 0;
};
EndTime end_time(int hour, int minute, double minutes);
// "HH:MM:SS" of the end time with the start second.
std::string end_time_text(const EndTime& end, int second);

enum class RunEnd {
    Ignored,   // Start while a run is in progress
    Refused,   // the start checks refused the design
    Time,      // the process time was reached
    EndTime,   // the clock reached the end time
    Stop,      // Stop, or a vessel overfill
    Flowmeter, // the starting flowmeter feeds a flowmeter
    Error,     // a run-time error left the run
};
const char* run_end_name(RunEnd end); // "time", "end-time", "stop", "flowmeter", "error", ...

struct RunResult {
    RunEnd ended_by = RunEnd::Ignored;
    std::int64_t steps = 0; // steps that ran, the one that ended the run included
    WallTime start;
};

// `startpro`: checks the design, runs one step per elapsed second for the process
// time, refreshes the results grid and captures it at the capture interval. Owns
// the grid model and the results data file state for the life of the program.
class RunController {
public:
    RunController(Flowsheet& sheet, SettingsTable& settings, Messages& messages, Clock& clock,
                  RunHost& host, FlowPainter& painter, ResultsFile& results_file);

    RunResult startpro();
    // Stop: the run ends after its next step.
    void request_stop() { state_.stop_requested = true; }
    bool running() const { return running_; }

    // Clear data: blank the grid, zero the run values, show the grid.
    void clear_data();

    const ResultsGrid& grid() const { return grid_; }
    const RunState& state() const { return state_; }
    const Capture& capture() const { return capture_; }

private:
    void run(RunResult& result);
    // The scan of positions; the refusal message, or nothing when the run may go.
    const char* check_positions(int& start_slot);
    void refresh_grid();

    Flowsheet& sheet_;
    SettingsTable& settings_;
    Messages& messages_;
    Clock& clock_;
    RunHost& host_;
    RunState state_;
    FlowSteps steps_;
    ResultsGrid grid_;
    Capture capture_;
    bool running_ = false;
};

} // namespace flowrig
