#pragma once

#include "model/flowsheet.h"
#include "model/services.h"

#include <cstdint>
#include <string>

namespace flowrig {

class ResultsGrid;
struct DrawSettings;

// What a run needs from the program around it. The window fills it with its event
// loop, status bar, grid widget and settings dialog; the headless runner with a
// simulated clock and plain values.
class RunHost {
public:
    virtual ~RunHost() = default;

    // Let pending events run (Stop, repaints, dialogs). When nothing is pending the
    // host may sleep until the monotonic time `due` (the next step) or the next
    // event, whichever comes first; it must not spin.
    virtual void process_events(double due) = 0;

    // The process-time field of the settings dialog, read at every check of a run.
    virtual std::string process_time_text() = 0;
    // A run copies the applied process time into that field first.
    virtual void set_process_time_text(const std::string& text) = 0;
    // The data-file field of the settings dialog: the results data file, as typed.
    virtual std::string data_file_text() = 0;

    // Status panels 2, 4 and 6 (start, end and current time).
    virtual void set_status(int panel, const std::string& text) = 0;
    // Show the grid model after its set-up, after each refresh and after clear data.
    virtual void show_grid(const ResultsGrid& grid) = 0;
    // Whether the icon of the item in `slot` is shown; only those get a grid row.
    virtual bool icon_visible(int slot) = 0;
    // Clear the canvas drawing and draw every connection line grey (after a run).
    virtual void redraw_lines() = 0;
    // The run's log and history have moved on (after each shown step, at the
    // start and end of a run, after clear data).
    virtual void show_progress() {}
};

// Colouring of the connection lines by their flow.
class FlowPainter {
public:
    virtual ~FlowPainter() = default;
    virtual void flow_line(double x1, double y1, double x2, double y2, std::uint32_t colour) = 0;
};

// Colours of a line by the flow on it.
inline constexpr std::uint32_t kFlowGreen = 0 + 256u * 128u;                   // 0, 128, 0
inline constexpr std::uint32_t kFlowGrey = 128u + 256u * 128u + 65536u * 128u; // 128, 128, 128

// Draws flow lines on the canvas with the current line style and width.
class CanvasFlowPainter : public FlowPainter {
public:
    CanvasFlowPainter(CanvasPainter& canvas, const DrawSettings& draw)
        : canvas_(canvas), draw_(draw)
    {
    }
    void flow_line(double x1, double y1, double x2, double y2, std::uint32_t colour) override;

private:
    CanvasPainter& canvas_;
    const DrawSettings& draw_;
};

// A painter that draws nothing (the headless runner has no canvas).
class NullFlowPainter : public FlowPainter {
public:
    void flow_line(double, double, double, double, std::uint32_t) override {}
};

// The icon rule of a design read from a file: an item's icon is shown once its
// drag-over mark (attribute 32) is "y".
bool icon_shown_by_mark(const Flowsheet& sheet, int slot);

} // namespace flowrig
