#pragma once

#include "model/drawing.h"
#include "model/flowsheet.h"
#include "model/services.h"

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

// The two-click drawing tools and the delete box. The canvas hands it every press
// and pointer move on its bare area; it writes the line table and draws through the
// painter.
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

    // A press on the canvas at (x, y) twips. Throws RunError; what was written stays.
    void press(Flowsheet& sheet, const ToolSettings& settings, double x, double y,
               CanvasPainter& painter, Messages& messages);
    // A pointer move over the canvas.
    void move(const Flowsheet& sheet, const ToolSettings& settings, double x, double y,
              bool button_held, CanvasPainter& painter, Messages& messages);

    PointerShape pointer() const { return pointer_; }
    int click_count() const { return click_count_; }
    Point first() const { return first_; }
    bool line_mode() const { return line_mode_; }
    bool arrow_mode() const { return arrow_mode_; }
    bool dline_mode() const { return dline_mode_; }
    bool square_mode() const { return square_mode_; }
    bool circle_mode() const { return circle_mode_; }
    bool delete_mode() const { return delete_mode_; }
    bool delete_line_mode() const { return delete_line_mode_; }
    bool delete_box_started() const { return delete_box_started_; }

private:
    void second_click(Flowsheet& sheet, const ToolSettings& settings, Point p,
                      CanvasPainter& painter, Messages& messages);
    void finish(Flowsheet& sheet);
    void draw_delete_box(const ToolSettings& settings, Point p, CanvasPainter& painter) const;

    PointerShape pointer_ = PointerShape::Normal;
    int click_count_ = 0;
    Point first_;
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
