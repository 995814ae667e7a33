#pragma once

// Fakes of the run's seams and a small design builder, shared by the simulation tests.

#include "model/flowsheet.h"
#include "model/services.h"
#include "settings/settings_table.h"
#include "simulation/capture.h"
#include "simulation/results_grid.h"
#include "simulation/run_controller.h"
#include "simulation/run_host.h"
#include "simulation/run_settings.h"
#include "simulation/sim_clock.h"

#include "support/fake_services.h"
#include <charconv>
#include <cmath>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace flowrig::testing {

using fakes::RecordingMessages;
using Box = RecordingMessages::Box;

struct DrawnLine {
    double x1, y1, x2, y2;
    std::uint32_t colour;
};

class RecordingPainter : public FlowPainter {
public:
    void flow_line(double x1, double y1, double x2, double y2, std::uint32_t colour) override
    {
        lines.push_back({x1, y1, x2, y2, colour});
    }
    std::vector<DrawnLine> lines;
};

// What a run reports, recorded; and the run's loop as the window's events would
// drive it: after each pass that gives the events their turn, `during_events` acts
// and the fields are handed on, then the simulated clock jumps to the next due pass.
class FakeHost : public RunObserver {
public:
    explicit FakeHost(SimulatedClock& clock) : clock_(clock) {}

    void status(int panel, const std::string& text) override { panels[panel] = text; }
    void grid(const ResultsGrid&) override { ++grid_shows; }
    void process_time_field(const std::string& text) override { process_time = text; }
    void ended(const RunResult&, bool redraw_lines) override { redraws += redraw_lines ? 1 : 0; }

    // A whole run of `session` from `settings`, with the fields as they stand here;
    // with `step_once` (Step once from idle) it pauses after its first step.
    RunResult run(RunSession& session, RunSettings settings, bool step_once = false)
    {
        // The window ignores Start while a run is in progress.
        if (session.running())
            return RunResult{};
        settings.process_time_text = process_time;
        settings.data_file_text = data_file;
        if (!session.start(settings))
            return session.result();
        if (step_once)
            session.step_once();
        while (session.step()) {
            if (session.yielded()) {
                session.before_events();
                ++event_passes;
                if (during_events)
                    during_events();
                session.design_may_have_changed();
                session.set_process_time_text(process_time);
                session.set_data_file_text(data_file);
            }
            // A paused run waits for an event, not for a time.
            if (std::isfinite(session.next_pass_due()))
                clock_.advance_to(session.next_pass_due());
        }
        return session.result();
    }

    std::string process_time = "1";
    std::string data_file = "/results/data.dat";
    std::map<int, std::string> panels;
    std::function<void()> during_events;
    int event_passes = 0;
    int grid_shows = 0;
    int redraws = 0;

private:
    SimulatedClock& clock_;
};

// Results data files in memory; a path in `refuse` cannot be opened.
class MemoryResultsFile : public ResultsFile {
public:
    bool write(const std::string& path, std::string_view bytes, bool append) override
    {
        if (refuse.count(path))
            return false;
        if (!append)
            files[path].clear();
        files[path] += bytes;
        ++writes;
        return true;
    }
    std::map<std::string, std::string> files;
    std::map<std::string, bool> refuse;
    int writes = 0;
};

// Minutes as the shortest text that reads back the same double.
inline std::string minutes_text(double minutes)
{
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, minutes);
    return std::string(buf, end);
}

// Builds designs item by item, the way the dialogs leave the table.
class DesignBuilder {
public:
    explicit DesignBuilder(Flowsheet& sheet) : sheet_(sheet) {}

    // Place item n of `kind` in between, with its icon shown, an anchor at
    // (1000 + 100 * slot, 500), no links, flows 0.
    int place(Kind kind, int n, int position = kPositionBetween)
    {
        int s = slot_of(kind, n);
        if (sheet_.count(kind) < n + 1)
            sheet_.count(kind) = n + 1;
        sheet_.at(attr::kConfigured, s) = Cell::boolean(true);
        sheet_.at(attr::kInputKind, s) = Cell("Select");
        sheet_.at(attr::kOutputKind, s) = Cell("Select");
        if (kind == Kind::DivertValve)
            sheet_.at(attr::kOutput2Kind, s) = Cell("Select");
        sheet_.at(attr::kAnchorX, s) = Cell(1000.0 + 100 * s);
        sheet_.at(attr::kAnchorY, s) = Cell(500.0);
        sheet_.at(attr::kDragMark, s) = Cell("y");
        sheet_.at(attr::kPosition, s) = Cell(std::to_string(position));
        return s;
    }

    // Link `from` (output 1, or output 2 of a divert valve) to `to`, both sides.
    void link(Kind from, int fn, Kind to, int tn, int output = 1)
    {
        int f = slot_of(from, fn), t = slot_of(to, tn);
        int kind_attr = output == 1 ? attr::kOutputKind : attr::kOutput2Kind;
        int end_attr = output == 1 ? attr::kOutputEndX : attr::kOutput2EndX;
        sheet_.at(kind_attr, f) = Cell(kind_name(to));
        sheet_.at(kind_attr + 1, f) = Cell(tn);
        sheet_.at(end_attr, f) = sheet_.at(attr::kAnchorX, t);
        sheet_.at(end_attr + 1, f) = sheet_.at(attr::kAnchorY, t);
        sheet_.at(attr::kInputKind, t) = Cell(kind_name(from));
        sheet_.at(attr::kInputNumber, t) = Cell(fn);
        sheet_.at(attr::kInputEndX, t) = sheet_.at(attr::kAnchorX, f);
        sheet_.at(attr::kInputEndY, t) = sheet_.at(attr::kAnchorY, f);
    }

    // The starting flowmeter: set flow `flow`, manual rule at `percent`.
    int start_flowmeter(int n, double flow, double percent = 100)
    {
        int s = place(Kind::Flowmeter, n, kPositionStart);
        sheet_.at(attr::kFlowmeterSetFlow, s) = Cell(std::to_string(static_cast<int>(flow)));
        sheet_.at(attr::kFlowIn, s) = Cell(flow);
        sheet_.at(attr::kFlowmeterManual, s) = Cell::boolean(true);
        sheet_.at(attr::kFlowmeterManualOpen, s) = Cell(percent);
        return s;
    }
    void pump_manual(int n, double percent)
    {
        int s = slot_of(Kind::Pump, n);
        sheet_.at(attr::kPumpManual, s) = Cell::boolean(true);
        sheet_.at(attr::kPumpManualOutput, s) = Cell(percent);
    }
    void vessel(int n, double capacity, double overfill, double outlet)
    {
        int s = slot_of(Kind::Vessel, n);
        sheet_.at(attr::kVesselCapacity, s) = Cell(capacity);
        sheet_.at(attr::kVesselOverfill, s) = Cell(overfill);
        sheet_.at(attr::kVesselOutlet, s) = Cell(outlet);
    }
    void valve_manual(int n, double percent)
    {
        int s = slot_of(Kind::DivertValve, n);
        sheet_.at(attr::kDivertManual, s) = Cell::boolean(true);
        sheet_.at(attr::kDivertManualShare, s) = Cell(percent);
    }
    void control_manual(int n, double percent)
    {
        int s = slot_of(Kind::ControlValve, n);
        sheet_.at(attr::kControlManual, s) = Cell::boolean(true);
        sheet_.at(attr::kControlManualOpen, s) = Cell(percent);
    }

private:
    Flowsheet& sheet_;
};

// A whole run set-up on a simulated clock.
struct RunRig {
    explicit RunRig(WallTime start = {10, 0, 0})
        : clock(start, 5000.0), host(clock), controller(sheet, messages, clock, painter, file),
          design(sheet)
    {
        controller.set_observer(&host);
        settings.at(settings::kProcessTime) = Cell(1.0);
        settings.at(settings::kCaptureInterval) = Cell(0.0);
        settings.at(settings::kCellWidth) = Cell(1350.0);
        settings.at(settings::kNumberFormat) = Cell("##.00");
    }
    // Start, as the window's Start would, and the run to its end.
    RunResult startpro(bool step_once = false)
    {
        RunSettings run = run_settings_of(settings);
        run.icons = IconRule::Marked;
        return host.run(controller, run, step_once);
    }
    double number(int attribute, int slot) const
    {
        return sheet.at(attribute, slot).leading_number();
    }

    Flowsheet sheet;
    SettingsTable settings;
    RecordingMessages messages;
    SimulatedClock clock;
    FakeHost host;
    RecordingPainter painter;
    MemoryResultsFile file;
    RunController controller;
    DesignBuilder design;
};

} // namespace flowrig::testing
