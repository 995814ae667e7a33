#pragma once

#include "model/flowsheet.h"
#include "model/services.h"

#include <cstdint>
#include <string>

namespace flowrig {

struct DrawSettings;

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
