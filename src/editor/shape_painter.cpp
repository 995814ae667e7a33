/*
 * Maps the canvas's drawing calls onto a QPainter: a position in twips is divided by
 * twips_per_unit_ to get device units, and a pen width in pixels is multiplied by pen_scale_.
 * line, rectangle and circle serve the redraw code through CanvasPainter; paint_drawing passes the
 * connection lines and the line table's shapes through a wrapper that ignores clear. label and
 * icon paint one canvas item in a box given in twips, and the static label_font and label_text are
 * shared with the canvas controls, so a print shows the same font and text.
 */
#include "editor/shape_painter.h"

#include "editor/equipment_picture.h"
#include "model/drawing.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace flowrig {

namespace {

QColor qt_colour(std::uint32_t c) { return QColor(red_of(c), green_of(c), blue_of(c)); }

} // namespace

// A value of zero or less falls back to 15 twips a unit and a scale of 1, so at() never divides by
// zero.
ShapePainter::ShapePainter(QPainter& painter, double twips_per_unit, double pen_scale)
    : painter_(painter), twips_per_unit_(twips_per_unit > 0 ? twips_per_unit : 15.0),
      pen_scale_(pen_scale > 0 ? pen_scale : 1.0)
{
}

QPen ShapePainter::qt_pen(const Pen& pen, double scale)
{
    QPen p(qt_colour(pen.colour));
    // The width is held between 1 and 255 pixels before scaling: width 0 becomes 1, which is 4
    // device units at pen_scale 4.
    p.setWidthF(std::clamp(pen.width, 1, 255) * scale);
    // Styles 1 to 4 are dashed; every other value, including 6, draws solid.
    switch (pen.style) {
    case 1: p.setStyle(Qt::DashLine); break;
    case 2: p.setStyle(Qt::DotLine); break;
    case 3: p.setStyle(Qt::DashDotLine); break;
    case 4: p.setStyle(Qt::DashDotDotLine); break;
    default: p.setStyle(Qt::SolidLine); break;
    }
    return p;
}

QRectF ShapePainter::box(const QRectF& twips) const
{
    return QRectF(at(twips.left(), twips.top()), at(twips.right(), twips.bottom()));
}

void ShapePainter::clear()
{
    QPaintDevice* device = painter_.device();
    if (!device)
        return;
    painter_.save();
    painter_.resetTransform(); // the whole device, whatever scale the strokes take
    // Source mode replaces pixels with transparency; the default mode would blend transparent over
    // them and leave them unchanged.
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.fillRect(QRect(0, 0, device->width(), device->height()), Qt::transparent);
    painter_.restore();
}

void ShapePainter::line(double x1, double y1, double x2, double y2, const Pen& pen)
{
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setPen(qt_pen(pen, pen_scale_));
    painter_.drawLine(at(x1, y1), at(x2, y2));
}

void ShapePainter::rectangle(double x1, double y1, double x2, double y2, const Pen& pen)
{
    QPen qp = qt_pen(pen, pen_scale_);
    QRectF r = QRectF(at(x1, y1), at(x2, y2)).normalized();
    // For style 6 the rectangle shrinks by half the pen width: a 3-unit pen moves each side in by
    // 1.5.
    if (pen.style == 6) {
        // Inside solid keeps the whole pen within the outline.
        double half = qp.widthF() / 2.0;
        r.adjust(half, half, -half, -half);
    }
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setPen(qp);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(r);
}

void ShapePainter::circle(double cx, double cy, double radius, const Pen& pen)
{
    QPen qp = qt_pen(pen, pen_scale_);
    // The radius is twips like the positions; a negative radius draws the same circle.
    double r = std::abs(radius) / twips_per_unit_;
    if (pen.style == 6)
        r = std::max(0.0, r - qp.widthF() / 2.0);
    painter_.setPen(qp);
    painter_.setBrush(Qt::NoBrush);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.drawEllipse(at(cx, cy), r, r);
}

void ShapePainter::paint_drawing(const Flowsheet& sheet, Messages& messages)
{
    // The connection lines without the clear that starts every canvas redraw.
    struct NoClear : CanvasPainter {
        ShapePainter& p;
        explicit NoClear(ShapePainter& painter) : p(painter) {}
        // Nothing is cleared, so the lines go over whatever the device already holds.
        void clear() override {}
        void line(double x1, double y1, double x2, double y2, const Pen& pen) override
        {
            p.line(x1, y1, x2, y2, pen);
        }
        void rectangle(double x1, double y1, double x2, double y2, const Pen& pen) override
        {
            p.rectangle(x1, y1, x2, y2, pen);
        }
        void circle(double cx, double cy, double radius, const Pen& pen) override
        {
            p.circle(cx, cy, radius, pen);
        }
    } no_clear(*this);
    try {
        redraw_lines(sheet.equipment, no_clear);
    } catch (const RunError& e) {
        // An error in the equipment connections is reported, and the line table's shapes are then
        // not drawn at all.
        report_quietly(messages, e);
        return;
    }
    // Errors in the shapes are handled inside proredraw_lines, which is given the messages.
    proredraw_lines(sheet.lines, no_clear, messages);
}

QFont ShapePainter::label_font(const LabelStyle& style)
{
    QFont font(QString::fromStdString(style.font.name));
    // A size of zero or less keeps the font's default size.
    if (style.font.size > 0)
        font.setPointSizeF(style.font.size);
    font.setBold(style.font.bold);
    font.setItalic(style.font.italic);
    font.setStrikeOut(style.strike);
    font.setUnderline(style.underline);
    return font;
}

QString ShapePainter::label_text(const std::string& text)
{
    QString t = QString::fromStdString(text);
    // "\r\n" is replaced first so it becomes a single break; doing '\r' first would turn it into
    // two.
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    return t;
}

void ShapePainter::label(const QRectF& twips, const LabelStyle& style)
{
    QRectF r = box(twips);
    // The background fills the whole box before any text goes on it.
    painter_.fillRect(r, qt_colour(style.background));
    // The font in points, resolved for the painter's device.
    painter_.setFont(QFont(label_font(style), painter_.device()));
    painter_.setPen(Qt::black);
    // The text is left-aligned and vertically centred, with tabs expanded, in the same box.
    painter_.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs,
                      label_text(style.text));
}

void ShapePainter::icon(const QRectF& twips, const QPixmap& picture)
{
    QRectF r = box(twips);
    // Smooth scaling, because the picture's pixels rarely match the device pixels of the box.
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter_.drawPixmap(r, picture, QRectF(picture.rect()));
    frame(r);
}

void ShapePainter::icon(const QRectF& twips, const EquipmentPicture& picture)
{
    const QRectF r = box(twips);
    picture.draw(painter_, r);
    frame(r);
}

void ShapePainter::frame(const QRectF& r)
{
    // The single fixed border the icon shows on screen, one pixel outside.
    Pen frame{0, 1, 0};
    QPen qp = qt_pen(frame, pen_scale_);
    // Miter joins keep the frame's corners square.
    qp.setJoinStyle(Qt::MiterJoin);
    const double half = qp.widthF() / 2.0;
    painter_.setPen(qp);
    painter_.setBrush(Qt::NoBrush);
    // The rectangle grows by half the pen width, so the whole stroke lies outside the picture: a
    // 1-unit pen grows it by 0.5 on each side.
    painter_.drawRect(r.adjusted(-half, -half, half, half));
}

} // namespace flowrig
