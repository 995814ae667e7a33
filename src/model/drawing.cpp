#include "model/drawing.h"

#include "model/report_error.h"
#include "model/run_error.h"

#include <algorithm>
#include <cmath>

namespace flowrig {

namespace {

int colour_part(const Cell& cell)
{
    // A colour part beyond 0 to 255 counts as its nearest limit, as the colour
    // function of the drawing layer takes it.
    double v = cell.numeric();
    return static_cast<int>(std::clamp(v, 0.0, 255.0));
}

int small_int(const Cell& cell)
{
    double v = cell.numeric();
    if (!(v >= -32768.0 && v <= 32767.0))
        throw RunError(err::kOverflow);
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

void redraw_lines(const EquipmentTable& equipment, CanvasPainter& painter)
{
    painter.clear();
    const Pen grey{0, 1, kConnectionGrey};
    for (int s = 0; s < kSlotCount; ++s) {
        if (!equipment.at(attr::kDragMark, s).equals_text("y"))
            continue;
        double ax = equipment.at(attr::kAnchorX, s).numeric();
        double ix = equipment.at(attr::kInputEndX, s).numeric();
        double iy = equipment.at(attr::kInputEndY, s).numeric();
        if (ix > 0 && ax > 0 && iy > 0)
            painter.line(ax, equipment.at(attr::kAnchorY, s).numeric(), ix, iy, grey);
    }
}

Pen entry_pen(const LineEntry& e)
{
    Pen pen;
    pen.style = small_int(e[LineCell::kStyle]);
    pen.width = small_int(e[LineCell::kWidth]);
    pen.colour = rgb(colour_part(e[LineCell::kRed]), colour_part(e[LineCell::kGreen]),
                     colour_part(e[LineCell::kBlue]));
    return pen;
}

void proredraw_lines(const LineTable& lines, CanvasPainter& painter, Messages& messages)
{
    try {
        for (int i = 0; i < lines.line_count; ++i) {
            const LineEntry& e = lines.entry(i);
            double kind = e[LineCell::kKind].numeric();
            if (kind == kLineStraight || kind == kLineRectangle) {
                double x1 = e[LineCell::kX1].numeric(), y1 = e[LineCell::kY1].numeric();
                double x2 = e[LineCell::kX2].numeric(), y2 = e[LineCell::kY2].numeric();
                if (!(x1 > 0 && y1 > 0 && x2 > 0 && y2 > 0))
                    continue;
                if (kind == kLineStraight)
                    painter.line(x1, y1, x2, y2, entry_pen(e));
                else
                    painter.rectangle(x1, y1, x2, y2, entry_pen(e));
            } else if (kind == kLineCircle) {
                painter.circle(e[LineCell::kX1].numeric(), e[LineCell::kY1].numeric(),
                               e[LineCell::kRadius].numeric(), entry_pen(e));
            }
        }
    } catch (const RunError& e) {
        report_quietly(messages, e);
    }
}

void redraw_canvas(const Flowsheet& sheet, CanvasPainter& painter, Messages& messages)
{
    redraw_lines(sheet.equipment, painter);
    proredraw_lines(sheet.lines, painter, messages);
}

std::array<Point, 2> arrow_head(Point tail, Point tip, double l)
{
    const double x = tip.x, y = tip.y;
    if (x == tail.x) {
        if (tail.y < y)
            return {{{x - l, y - l}, {x + l, y - l}}};
        return {{{x + l, y + l}, {x - l, y + l}}};
    }
    const double m = (y - tail.y) / (x - tail.x);
    if (m == 0) {
        if (tail.x < x)
            return {{{x - l, y - l}, {x - l, y + l}}};
        return {{{x + l, y + l}, {x + l, y - l}}};
    }
    const double b = y - m * x;
    const bool leftward = tail.x > x;
    double t = 0;
    if (m < 0)
        t = leftward ? y - l : y + l;
    else
        t = leftward ? y + l : y - l;
    const double o = (t - b) / m;
    if (m < -1) {
        if (leftward)
            return {{{o - l, t - l}, {o + l, t - l}}};
        return {{{o - l, t + l}, {o + l, t + l}}};
    }
    if (m < 0) // -1 <= m < 0
        return {{{o - l, t - l}, {o + l, t + l}}};
    if (leftward) {
        if (m > 1)
            return {{{o + l, t + l}, {o - l, t + l}}};
        return {{{o + l, t - l}, {o - l, t + l}}}; // 0 < m <= 1
    }
    if (m < 1)
        return {{{o + l, t - l}, {o - l, t + l}}};
    return {{{o + l, t - l}, {o - l, t - l}}}; // m >= 1
}

std::array<Point, 2> parallel_line(Point first, Point second, double d)
{
    if (second.y - first.y == 0)
        return {{{first.x, first.y + d}, {second.x, second.y + d}}};
    return {{{first.x + d, first.y}, {second.x + d, second.y}}};
}

double circle_radius(Point centre, Point second) { return std::abs(second.x - centre.x); }

bool delete_box(LineTable& lines, Point first, Point second)
{
    bool deleted = false;
    for (int i = 0; i < lines.line_count; ++i) {
        LineEntry& e = lines.entry(i);
        if (e[LineCell::kX1].numeric() > first.x && e[LineCell::kX2].numeric() < second.x &&
            e[LineCell::kY1].numeric() > first.y && e[LineCell::kY2].numeric() < second.y) {
            lines.blank(i);
            deleted = true;
        }
    }
    return deleted;
}

void report_quietly(Messages& messages, const RunError& error)
{
    switch (error.code()) {
    case err::kOverflow:
    case err::kOutOfBounds:
    case err::kTypeMismatch: return;
    default: report_error(messages, error);
    }
}

} // namespace flowrig
