#pragma once

#include "simulation/run_end.h"
#include "simulation/run_plan.h"

#include <cstdint>
#include <string>

namespace flowrig {

class ResultsGrid;

// What a run tells the program around it. The window shows it (results grid, status
// panels, run log, trends); the headless runner and the tests record or ignore it.
// Every call comes from inside the session's start() or step().
class RunObserver {
public:
    virtual ~RunObserver() = default;

    // Whether the observer shows the run: the headless runner shows nothing, so the
    // run skips the display refreshes meant for a screen.
    virtual bool shows() const { return true; }
    // Status panels 2, 4 and 6 (start, end and current time).
    virtual void status(int /*panel*/, const std::string& /*text*/) {}
    // The grid model after its set-up, after each shown step, at the end of a run
    // and after clear data.
    virtual void grid(const ResultsGrid& /*grid*/) {}
    // A run that had its settings applied copied the process time into the settings
    // dialog's process-time field.
    virtual void process_time_field(const std::string& /*text*/) {}
    // A step ran: its process time in seconds since the run's start.
    virtual void stepped(std::int64_t /*seconds*/) {}
    // A message of the run went to the run log instead of a box.
    virtual void message(const std::string& /*item*/, const std::string& /*text*/) {}
    // The run's log and history moved on (after a shown step, at the start and end
    // of a run, after clear data).
    virtual void progress() {}
    // An item's fault began or ended (FaultKind::None) in the run.
    virtual void fault(int /*slot*/, FaultKind /*kind*/) {}
    // A scenario's note that waits for the user: the run pauses after this step.
    // An observer that shows nothing lets the run go on.
    virtual void prompt(const std::string& /*text*/) {}
    // The run has ended; with `redraw_lines` the connection lines go back to the
    // standard colour (a run that reached its process time).
    virtual void ended(const RunResult& /*result*/, bool /*redraw_lines*/) {}
};

} // namespace flowrig
