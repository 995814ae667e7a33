/*
 * Turns the design's links and drawn shapes into canvas painter calls, and edits the shape table.
 * redraw_canvas first clears the canvas through redraw_lines, which draws a grey connection for
 * each slot whose drag mark is "y". It then calls proredraw_lines, which paints each committed
 * straight line, rectangle or circle with a pen read from that entry's cells. Cell readers throw
 * RunError: the draw pass passes it to report_quietly, while shapes_in_box keeps it beside the
 * indices already found, so delete_box can blank those before rethrowing.
 */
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
    // After clamping, the cast truncates toward zero: 300 gives 255, -4 gives 0 and 12.9 gives 12.
    return static_cast<int>(std::clamp(v, 0.0, 255.0));
}

int small_int(const Cell& cell)
{
    double v = cell.numeric();
    // The negated test also rejects NaN, and the range is checked before rounding: -32768.4 fails,
    // while 32767.4 passes and rounds to 32767.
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
        // An end at 0 marks no link, as drop_item writes for an unlinked input, so a line needs a
        // positive anchor X, input end X and input end Y.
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

double shape_kind(const LineEntry& e) { return e[LineCell::kKind].numeric(); }

LineShape read_shape(const LineEntry& e)
{
    LineShape shape;
    shape.first = {e[LineCell::kX1].numeric(), e[LineCell::kY1].numeric()};
    shape.second = {e[LineCell::kX2].numeric(), e[LineCell::kY2].numeric()};
    return shape;
}

void proredraw_lines(const LineTable& lines, CanvasPainter& painter, Messages& messages)
{
    try {
        for (int i = 0; i < lines.line_count; ++i) {
            const LineEntry& e = lines.entry(i);
            const double kind = shape_kind(e);
            // Blanked entries hold 0 in the kind cell, so deleted shapes are skipped here.
            if (kind != kLineStraight && kind != kLineRectangle && kind != kLineCircle)
                continue;
            const LineShape s = read_shape(e);
            // Circles skip the positive-coordinate test below; the radius is the entry's cell 2.
            if (kind == kLineCircle) {
                painter.circle(s.first.x, s.first.y, s.radius(), entry_pen(e));
                continue;
            }
            if (!(s.first.x > 0 && s.first.y > 0 && s.second.x > 0 && s.second.y > 0))
                continue;
            if (kind == kLineStraight)
                painter.line(s.first.x, s.first.y, s.second.x, s.second.y, entry_pen(e));
            else
                painter.rectangle(s.first.x, s.first.y, s.second.x, s.second.y, entry_pen(e));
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
    // b is the shaft's intercept, t is l back from the tip toward the tail in y, and o is where
    // the shaft crosses y = t, so both strokes start around (o, t).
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
    // E.g. tail (0, 0), tip (10, 10) and l 2 give m 1, t 8 and o 8, so the strokes start at (10,
    // 6) and (6, 6).
    return {{{o + l, t - l}, {o - l, t - l}}}; // m >= 1
}

std::array<Point, 2> parallel_line(Point first, Point second, double d)
{
    // Only an exact zero rise counts as horizontal, so a nearly flat line is shifted in x.
    if (second.y - first.y == 0)
        return {{{first.x, first.y + d}, {second.x, second.y + d}}};
    return {{{first.x + d, first.y}, {second.x + d, second.y}}};
}

double circle_radius(Point centre, Point second) { return std::abs(second.x - centre.x); }

BoxedShapes shapes_in_box(const LineTable& lines, Point first, Point second)
{
    BoxedShapes boxed;
    try {
        for (int i = 0; i < lines.line_count; ++i) {
            const LineShape s = read_shape(lines.entry(i));
            // The comparisons are strict, so a shape touching an edge of the box is not taken.
            if (s.first.x > first.x && s.second.x < second.x && s.first.y > first.y &&
                s.second.y < second.y)
                boxed.found.push_back(i);
        }
    } catch (const RunError& e) {
        boxed.error = e;
    }
    return boxed;
}

bool delete_box(LineTable& lines, Point first, Point second)
{
    const BoxedShapes boxed = shapes_in_box(lines, first, second);
    // Entries found before a bad cell are blanked before its error is rethrown, so that partial
    // delete stands.
    for (int i : boxed.found)
        lines.blank(i);
    if (boxed.error)
        throw *boxed.error;
    return !boxed.found.empty();
}

void append_shapes(LineTable& lines, const std::vector<LineEntry>& entries)
{
    if (entries.empty())
        return;
    const int first = lines.line_count;
    // Checked before the size_t casts below, where a negative count would wrap.
    if (first < 0)
        throw RunError(err::kOutOfBounds);
    const std::size_t needed = static_cast<std::size_t>(first) + entries.size();
    if (lines.entries.size() < needed)
        lines.entries.resize(needed);
    for (std::size_t k = 0; k < entries.size(); ++k)
        lines.entries[static_cast<std::size_t>(first) + k] = entries[k];
    // The entries after the first were appended one by one, each counted at once;
    // the last one is committed as a finished shape is, against the limit.
    lines.line_count = first + static_cast<int>(entries.size()) - 1;
    // E.g. a count of 3 and two entries: the count is set to 4 and commit makes it 5; had that
    // value reached kLineLimit, commit would throw error 6 and leave the count there.
    lines.commit();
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
