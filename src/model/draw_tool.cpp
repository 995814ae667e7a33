/*
 * Implements the two-click drawing tools and the design side of their result. A choose_ call sets
 * the pointer and mode flags. press counts clicks: the first fixes the first point and fills the
 * open entry's start, colour, style and width. The second builds a DrawCommit through
 * second_click, then finish disarms the tool and the open entry is emptied. Between clicks, move
 * draws a rubber band over a fresh redraw. apply_draw then blanks the shapes in a delete box and
 * appends the committed entries, since the tool itself never writes the flowsheet.
 */
#include "model/draw_tool.h"

namespace flowrig {

namespace {

Pen entry_colour_pen(const LineEntry& e, const ToolSettings& s)
{
    Pen pen = entry_pen(e);
    // The pen in force is the current one; only the colour comes from the entry.
    pen.style = s.style;
    pen.width = s.width;
    return pen;
}

// A straight entry as the arrow strokes and the parallel line are stored: no colour.
LineEntry plain_line(Point a, Point b, int style, int width)
{
    // Value-initialised, so the colour cells stay empty.
    LineEntry e{};
    e[LineCell::kX1] = Cell(a.x);
    e[LineCell::kY1] = Cell(a.y);
    e[LineCell::kX2] = Cell(b.x);
    e[LineCell::kY2] = Cell(b.y);
    e[LineCell::kKind] = Cell(kLineStraight);
    e[LineCell::kStyle] = Cell(style);
    e[LineCell::kWidth] = Cell(width);
    return e;
}

} // namespace

void apply_draw(Flowsheet& sheet, const DrawCommit& commit, Messages& messages,
                SheetRecorder* recorder)
{
    LineTable& lines = sheet.lines;
    if (commit.box) {
        // The recorder hears of each shape before it is blanked. A search error is thrown only
        // after the shapes found so far are blanked, so nothing is appended in that case.
        const BoxedShapes boxed = shapes_in_box(lines, (*commit.box)[0], (*commit.box)[1]);
        for (int i : boxed.found) {
            if (recorder)
                recorder->line(i);
            lines.blank(i);
        }
        if (boxed.error)
            throw *boxed.error;
        if (boxed.found.empty())
            messages.information(kNoLinesDeleted);
    }
    // The recorder is told the first index the append will write, before any entry is written.
    if (recorder)
        recorder->lines_from(lines.line_count);
    append_shapes(lines, commit.entries);
}

// The choose_ calls only set flags and clear none; finish is what clears them.
void DrawTool::choose_line()
{
    pointer_ = PointerShape::Crosshair;
    line_mode_ = true;
}

void DrawTool::choose_dline()
{
    pointer_ = PointerShape::Crosshair;
    line_mode_ = true;
    dline_mode_ = true;
}

void DrawTool::choose_arrow()
{
    pointer_ = PointerShape::Crosshair;
    line_mode_ = true;
    arrow_mode_ = true;
}

void DrawTool::choose_circle()
{
    pointer_ = PointerShape::Crosshair;
    circle_mode_ = true;
}

void DrawTool::choose_square()
{
    pointer_ = PointerShape::Crosshair;
    square_mode_ = true;
}

void DrawTool::choose_delete_line()
{
    pointer_ = PointerShape::Question;
    delete_mode_ = true;
    // finish never clears delete_line_mode_, so the delete box keeps following the pointer in
    // later delete actions.
    delete_line_mode_ = true;
}

void DrawTool::choose_delete_item()
{
    pointer_ = PointerShape::Question;
    delete_mode_ = true;
}

void DrawTool::leave_delete_mode() { finish(); }

std::optional<DrawCommit> DrawTool::press(const ToolSettings& s, double x, double y,
                                          CanvasPainter& painter)
{
    // Every press, armed or not, updates the open entry's style and width.
    open_[LineCell::kStyle] = Cell(s.style);
    open_[LineCell::kWidth] = Cell(s.width);
    // An unarmed tool returns before counting, so stray presses never start an action.
    if (pointer_ == PointerShape::Normal)
        return std::nullopt;
    ++click_count_;
    if (click_count_ == 1) {
        first_ = {x, y};
        if (delete_mode_)
            delete_box_started_ = true;
        // A delete-only action leaves the open entry alone.
        if (line_mode_ || square_mode_ || circle_mode_) {
            open_[LineCell::kX1] = Cell(x);
            open_[LineCell::kY1] = Cell(y);
            open_[LineCell::kRed] = Cell(red_of(s.colour));
            open_[LineCell::kGreen] = Cell(green_of(s.colour));
            open_[LineCell::kBlue] = Cell(blue_of(s.colour));
            open_[LineCell::kStyle] = Cell(s.style);
            open_[LineCell::kWidth] = Cell(s.width);
        }
        return std::nullopt;
    }
    DrawCommit commit = second_click(s, {x, y}, painter);
    finish();
    // The entry is emptied so the next shape does not inherit this one's end point, radius or
    // kind.
    open_ = LineEntry{};
    return commit;
}

DrawCommit DrawTool::second_click(const ToolSettings& s, Point p, CanvasPainter& painter)
{
    DrawCommit c;
    c.line = line_mode_;
    c.arrow = line_mode_ && arrow_mode_;
    c.dline = line_mode_ && dline_mode_;
    c.square = square_mode_;
    c.circle = circle_mode_;
    if (delete_mode_) {
        draw_delete_box(s, p, painter);
        // The corners are passed in click order, first click first.
        c.box = std::array<Point, 2>{first_, p};
    }
    // The entries from line_count on; `open` is the one the next shape part writes,
    // which moves on as strokes and the parallel line are appended.
    std::vector<LineEntry>& entries = c.entries;
    // The open entry is copied in as index 0, so the tool's own open_ is not changed here.
    entries.push_back(open_);
    std::size_t open = 0;
    auto fresh = [&c](Stroke::Shape shape, Point a, Point b, const Pen& pen) {
        c.fresh.push_back({shape, a, b, pen});
    };
    if (line_mode_) {
        LineEntry& e = entries[open];
        // Shown in the entry's colour with the current style and width.
        fresh(Stroke::Shape::Line, first_, p, entry_colour_pen(e, s));
        e[LineCell::kX2] = Cell(p.x);
        e[LineCell::kY2] = Cell(p.y);
        e[LineCell::kKind] = Cell(kLineStraight);
        if (arrow_mode_) {
            // The first head stroke shows with the shaft's pen and the second with colour 0; both
            // are stored without colour. open then points at the last stroke.
            const auto strokes = arrow_head(first_, p, s.arrow_length);
            const Pen shaft = entry_colour_pen(e, s);
            fresh(Stroke::Shape::Line, strokes[0], p, shaft);
            entries.push_back(plain_line(strokes[0], p, s.style, s.width));
            fresh(Stroke::Shape::Line, strokes[1], p, Pen{s.style, s.width, 0});
            entries.push_back(plain_line(strokes[1], p, s.style, s.width));
            open = entries.size() - 1;
        }
        if (dline_mode_) {
            // The parallel line is stored and shown from a plain entry, so it has no colour, and
            // open moves to it.
            const auto copy = parallel_line(first_, p, s.dline_distance);
            LineEntry c_entry = plain_line(copy[0], copy[1], s.style, s.width);
            fresh(Stroke::Shape::Line, copy[0], copy[1], entry_pen(c_entry));
            entries.push_back(c_entry);
            open = entries.size() - 1;
        }
    }
    if (square_mode_) {
        LineEntry& e = entries[open];
        fresh(Stroke::Shape::Rectangle, first_, p, entry_pen(e));
        e[LineCell::kX2] = Cell(p.x);
        e[LineCell::kY2] = Cell(p.y);
        e[LineCell::kKind] = Cell(kLineRectangle);
    }
    if (circle_mode_) {
        LineEntry& e = entries[open];
        // The radius is the distance from the first click to p; the Stroke carries it in second.x.
        const double r = circle_radius(first_, p);
        fresh(Stroke::Shape::Circle, first_, {r, 0}, entry_pen(e));
        e[LineCell::kRadius] = Cell(r);
        e[LineCell::kKind] = Cell(kLineCircle);
    }
    return c;
}

void DrawTool::finish()
{
    pointer_ = PointerShape::Normal;
    line_mode_ = arrow_mode_ = dline_mode_ = square_mode_ = circle_mode_ = false;
    delete_mode_ = false;
    delete_box_started_ = false;
    click_count_ = 0;
}

void DrawTool::draw_delete_box(const ToolSettings& s, Point p, CanvasPainter& painter) const
{
    // Outline style 1, width 1, in the window's text colour.
    painter.rectangle(first_.x, first_.y, p.x, p.y, Pen{1, 1, s.text_colour});
}

void DrawTool::move(const Flowsheet& sheet, const ToolSettings& s, double x, double y,
                    bool button_held, CanvasPainter& painter, Messages& messages)
{
    // Each move between clicks redraws the whole canvas, then draws the shape under way with the
    // current settings.
    if (click_count_ == 1) {
        redraw_canvas(sheet, painter, messages);
        Pen pen{s.style, s.width, s.colour};
        if (line_mode_)
            painter.line(first_.x, first_.y, x, y, pen);
        if (square_mode_)
            painter.rectangle(first_.x, first_.y, x, y, pen);
        if (circle_mode_)
            painter.circle(first_.x, first_.y, circle_radius(first_, {x, y}), pen);
    }
    // The delete box follows the pointer only with the button up, after its first click, in
    // delete-line mode.
    if (!button_held && delete_box_started_ && delete_line_mode_) {
        redraw_canvas(sheet, painter, messages);
        draw_delete_box(s, {x, y}, painter);
    }
}

} // namespace flowrig
