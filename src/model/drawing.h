#pragma once

#include "model/flowsheet.h"
#include "model/run_error.h"
#include "model/services.h"

#include <array>
#include <optional>
#include <vector>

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

// The one reading of a shape entry: its kind (cell 4), and its cells 0 to 3 as
// numbers, empty cells as 0 (a circle keeps its radius in cell 2). Error 13 for a
// cell that is no number.
struct LineShape {
    Point first;  // cells 0, 1: start, a corner or the centre
    Point second; // cells 2, 3: end or the other corner; x is a circle's radius
    double radius() const { return second.x; }
};
double shape_kind(const LineEntry& entry);
LineShape read_shape(const LineEntry& entry);
// A pen from a line entry's style, width and colour cells (empty colour cells: black).
Pen entry_pen(const LineEntry& entry);

// The start points of an arrow head's two strokes; both strokes end at the tip.
std::array<Point, 2> arrow_head(Point tail, Point tip, double length);

// The copy of a double line: D below a horizontal line, else D to the right.
std::array<Point, 2> parallel_line(Point first, Point second, double distance);

// The circle tool's radius: the horizontal distance only.
double circle_radius(Point centre, Point second);

// The committed entries a delete box takes: those whose start lies right of and
// below the first corner and whose end lies left of and above the second. A cell
// that is no number ends the search with its error; the entries found before it
// are in `found`.
struct BoxedShapes {
    std::vector<int> found;
    std::optional<RunError> error;
};
BoxedShapes shapes_in_box(const LineTable& lines, Point first, Point second);

// Blank every entry shapes_in_box finds, then throw its error if it had one. True
// when any was blanked.
bool delete_box(LineTable& lines, Point first, Point second);

// Commit finished shapes: entry line_count and the ones after it take `entries`,
// which become committed as the drawing tools commit them (error 6 when the last
// would pass 256 entries; the ones before it stay committed).
void append_shapes(LineTable& lines, const std::vector<LineEntry>& entries);

// Report an error of a drawing procedure: 6, 9 and 13 end it without a box; the
// rest go through `report_error`.
void report_quietly(Messages& messages, const RunError& error);

} // namespace flowrig
