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

} // namespace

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
    delete_line_mode_ = true;
}

void DrawTool::choose_delete_item()
{
    pointer_ = PointerShape::Question;
    delete_mode_ = true;
}

void DrawTool::leave_delete_mode()
{
    pointer_ = PointerShape::Normal;
    line_mode_ = arrow_mode_ = dline_mode_ = square_mode_ = circle_mode_ = false;
    delete_mode_ = false;
    delete_box_started_ = false;
    click_count_ = 0;
}

void DrawTool::press(Flowsheet& sheet, const ToolSettings& s, double x, double y,
                     CanvasPainter& painter, Messages& messages)
{
    sheet.lines.prepare_open_entry(s.style, s.width);
    if (pointer_ == PointerShape::Normal)
        return;
    ++click_count_;
    if (click_count_ == 1) {
        first_ = {x, y};
        if (delete_mode_)
            delete_box_started_ = true;
        if (line_mode_ || square_mode_ || circle_mode_) {
            LineEntry& e = sheet.lines.open_entry();
            e[LineCell::kX1] = Cell(x);
            e[LineCell::kY1] = Cell(y);
            e[LineCell::kRed] = Cell(red_of(s.colour));
            e[LineCell::kGreen] = Cell(green_of(s.colour));
            e[LineCell::kBlue] = Cell(blue_of(s.colour));
            e[LineCell::kStyle] = Cell(s.style);
            e[LineCell::kWidth] = Cell(s.width);
        }
    } else if (click_count_ == 2) {
        second_click(sheet, s, {x, y}, painter, messages);
    }
}

void DrawTool::second_click(Flowsheet& sheet, const ToolSettings& s, Point p,
                            CanvasPainter& painter, Messages& messages)
{
    if (delete_mode_) {
        draw_delete_box(s, p, painter);
        if (!delete_box(sheet.lines, first_, p))
            messages.information(kNoLinesDeleted);
        redraw_canvas(sheet, painter, messages);
    }
    if (line_mode_) {
        LineEntry& e = sheet.lines.open_entry();
        painter.line(first_.x, first_.y, p.x, p.y, entry_colour_pen(e, s));
        e[LineCell::kX2] = Cell(p.x);
        e[LineCell::kY2] = Cell(p.y);
        e[LineCell::kKind] = Cell(kLineStraight);
        if (arrow_mode_) {
            auto strokes = arrow_head(first_, p, s.arrow_length);
            Pen shaft = entry_colour_pen(e, s);
            Pen black{s.style, s.width, 0};
            painter.line(strokes[0].x, strokes[0].y, p.x, p.y, shaft);
            sheet.lines.prodraw_lines(strokes[0].x, strokes[0].y, p.x, p.y, s.style, s.width);
            painter.line(strokes[1].x, strokes[1].y, p.x, p.y, black);
            sheet.lines.prodraw_lines(strokes[1].x, strokes[1].y, p.x, p.y, s.style, s.width);
        }
        if (dline_mode_) {
            ++sheet.lines.line_count;
            sheet.lines.prepare_open_entry(s.style, s.width);
            auto copy = parallel_line(first_, p, s.dline_distance);
            LineEntry& c = sheet.lines.open_entry();
            painter.line(copy[0].x, copy[0].y, copy[1].x, copy[1].y, entry_pen(c));
            c[LineCell::kX1] = Cell(copy[0].x);
            c[LineCell::kY1] = Cell(copy[0].y);
            c[LineCell::kX2] = Cell(copy[1].x);
            c[LineCell::kY2] = Cell(copy[1].y);
            c[LineCell::kKind] = Cell(kLineStraight);
        }
    }
    if (square_mode_) {
        LineEntry& e = sheet.lines.open_entry();
        painter.rectangle(first_.x, first_.y, p.x, p.y, entry_pen(e));
        e[LineCell::kX2] = Cell(p.x);
        e[LineCell::kY2] = Cell(p.y);
        e[LineCell::kKind] = Cell(kLineRectangle);
    }
    if (circle_mode_) {
        LineEntry& e = sheet.lines.open_entry();
        double r = circle_radius(first_, p);
        painter.circle(first_.x, first_.y, r, entry_pen(e));
        e[LineCell::kRadius] = Cell(r);
        e[LineCell::kKind] = Cell(kLineCircle);
    }
    finish(sheet);
}

void DrawTool::finish(Flowsheet& sheet)
{
    pointer_ = PointerShape::Normal;
    line_mode_ = arrow_mode_ = dline_mode_ = square_mode_ = circle_mode_ = false;
    delete_mode_ = false;
    delete_box_started_ = false;
    click_count_ = 0;
    sheet.lines.commit(); // error 6 past 256 entries; the tool is idle already
}

void DrawTool::draw_delete_box(const ToolSettings& s, Point p, CanvasPainter& painter) const
{
    painter.rectangle(first_.x, first_.y, p.x, p.y, Pen{1, 1, s.text_colour});
}

void DrawTool::move(const Flowsheet& sheet, const ToolSettings& s, double x, double y,
                    bool button_held, CanvasPainter& painter, Messages& messages)
{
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
    if (!button_held && delete_box_started_ && delete_line_mode_) {
        redraw_canvas(sheet, painter, messages);
        draw_delete_box(s, {x, y}, painter);
    }
}

} // namespace flowrig
