#pragma once

#include "model/flowsheet.h"
#include "model/run_error.h"
#include "model/services.h"

#include <array>

namespace flowrig {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

inline constexpr std::uint32_t kConnectionGrey = 128u + 256u * 128u + 65536u * 128u;

// Clear the canvas drawing and draw one grey line from every marked item's anchor
// to its input item's anchor.
void redraw_lines(const EquipmentTable& equipment, CanvasPainter& painter);

// Draw the committed shapes of the line table in index order. Ends at the first
// bad cell: errors 6, 9, 13 (and the silent numbers) end it quietly, any other is
// reported.
void proredraw_lines(const LineTable& lines, CanvasPainter& painter, Messages& messages);

// Both of the above: what every repaint, drop and rubber band starts with.
void redraw_canvas(const Flowsheet& sheet, CanvasPainter& painter, Messages& messages);

// A pen from a line entry's style, width and colour cells (empty colour cells: black).
Pen entry_pen(const LineEntry& entry);

// The start points of an arrow head's two strokes; both strokes end at the tip.
std::array<Point, 2> arrow_head(Point tail, Point tip, double length);

// The copy of a double line: D below a horizontal line, else D to the right.
std::array<Point, 2> parallel_line(Point first, Point second, double distance);

// The circle tool's radius: the horizontal distance only.
double circle_radius(Point centre, Point second);

// Blank every committed entry whose start lies right of and below the first corner
// and whose end lies left of and above the second. True when any was blanked.
bool delete_box(LineTable& lines, Point first, Point second);

// Report an error of a drawing procedure: 6, 9 and 13 end it without a box; the
// rest go through `report_error`.
void report_quietly(Messages& messages, const RunError& error);

} // namespace flowrig
