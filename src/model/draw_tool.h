#pragma once

#include "model/drawing.h"
#include "model/flowsheet.h"
#include "model/services.h"
#include "model/sheet_delta.h"

#include <optional>
#include <vector>

namespace flowrig {

// Pointer shapes of the canvas; a tool is armed only under the crosshair or the
// question-mark arrow.
enum class PointerShape { Normal, Crosshair, Question };

// The drawing settings a press or move reads.
struct ToolSettings {
    int style = 0;
    int width = 1;
    std::uint32_t colour = 0;      // current line colour
    double arrow_length = 10;      // L, twips
    double dline_distance = 40;    // D, twips
    std::uint32_t text_colour = 0; // the window's text colour (delete box outline)
};

inline constexpr const char* kNoLinesDeleted =
    "No lines deleted ! Please ensure the line is enclosed and the Delete Box has been drawn "
    "from Top Left to Bottom Right ! Veiw Help";

// One stroke of a freshly finished shape as the canvas shows it at once. A later
// redraw draws every entry from its cells, which differs for the first stroke of
// an arrow head: drawn in the shaft's colour, stored without one.
struct Stroke {
    enum class Shape { Line, Rectangle, Circle };
    Shape shape = Shape::Line;
    Point first;
    Point second; // a circle's radius in x
    Pen pen;
};

// What the second click of a two-click action makes of the design: a delete box
// and the entries committed from line_count on (the open entry first, then arrow
// strokes and the parallel line). Applied as one edit by the design editor.
struct DrawCommit {
    std::optional<std::array<Point, 2>> box; // the delete box's corners
    std::vector<LineEntry> entries;
    std::vector<Stroke> fresh; // the finished shapes as drawn, in order
    // What the action was, for its name in the undo history.
    bool line = false, arrow = false, dline = false, square = false, circle = false;
};

// The design's side of a DrawCommit: the shapes in the delete box blanked (and the
// information box when there were none), then the entries committed. Throws
// RunError: 13 when a shape cell in the box search is no number (the shapes
// blanked before it stay, nothing is committed), 6 past the 256th entry. A
// recorder, when given, is told of every entry before it is written.
void apply_draw(Flowsheet& sheet, const DrawCommit& commit, Messages& messages,
                SheetRecorder* recorder = nullptr);

// The two-click drawing tools and the delete box. The canvas hands it every press
// and pointer move on its bare area. It keeps the open entry (the shape under way)
// itself and never writes the design: the second click gives the DrawCommit that
// the design editor applies.
class DrawTool {
public:
    // Menu commands.
    void choose_line();
    void choose_dline();
    void choose_arrow();
    void choose_circle();
    void choose_square();
    void choose_delete_line();
    void choose_delete_item();

    // Esc, a background double-click in delete mode, a delete by double-click:
    // delete mode off and the pointer back to normal. A two-click action under way
    // ends with it, so no rubber band or delete box lingers and the next tool starts
    // from its own first click. Delete line's rubber-band setting stays.
    void leave_delete_mode();
    // A first point is fixed or a delete box started: the canvas shows a rubber band.
    bool gesture_under_way() const { return click_count_ > 0 || delete_box_started_; }

    // A press on the canvas at (x, y) twips. Every press prepares the open entry's
    // style and width; an armed first click fixes the first point, the second
    // finishes the action (the tool goes back to normal) and tells what to commit.
    // The delete box's outline is drawn at once.
    std::optional<DrawCommit> press(const ToolSettings& settings, double x, double y,
                                    CanvasPainter& painter);
    // A pointer move over the canvas: the rubber band or the delete box, drawn over
    // a fresh redraw of `sheet`.
    void move(const Flowsheet& sheet, const ToolSettings& settings, double x, double y,
              bool button_held, CanvasPainter& painter, Messages& messages);
    // The design was cleared or replaced: the shape under way starts from an empty entry.
    void forget_open_entry() { open_ = LineEntry{}; }

    PointerShape pointer() const { return pointer_; }
    int click_count() const { return click_count_; }
    Point first() const { return first_; }
    const LineEntry& open_entry() const { return open_; }
    bool line_mode() const { return line_mode_; }
    bool arrow_mode() const { return arrow_mode_; }
    bool dline_mode() const { return dline_mode_; }
    bool square_mode() const { return square_mode_; }
    bool circle_mode() const { return circle_mode_; }
    bool delete_mode() const { return delete_mode_; }
    bool delete_line_mode() const { return delete_line_mode_; }
    bool delete_box_started() const { return delete_box_started_; }

private:
    DrawCommit second_click(const ToolSettings& settings, Point p, CanvasPainter& painter);
    void finish();
    void draw_delete_box(const ToolSettings& settings, Point p, CanvasPainter& painter) const;

    PointerShape pointer_ = PointerShape::Normal;
    int click_count_ = 0;
    Point first_;
    LineEntry open_{};
    bool line_mode_ = false;
    bool arrow_mode_ = false;
    bool dline_mode_ = false;
    bool square_mode_ = false;
    bool circle_mode_ = false;
    bool delete_mode_ = false;
    bool delete_line_mode_ = false;
    bool delete_box_started_ = false;
};

} // namespace flowrig
