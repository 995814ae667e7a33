#pragma once

#include "model/editing.h"
#include "model/flowsheet.h"
#include "model/services.h"

#include <QFont>
#include <QPen>
#include <QRectF>

class QPainter;
class QPixmap;

namespace flowrig {

class EquipmentPicture;

// Paints the design's drawing through any QPainter: the canvas's back image, a
// printer, an SVG generator or an image. Positions are twips in the tables; the
// painter's device takes `twips_per_unit` twips per unit (15 on a 96 dpi screen).
// Pen widths are screen pixels; `pen_scale` gives the device units of one of them,
// so that a line prints as wide as it shows.
class ShapePainter : public CanvasPainter {
public:
    ShapePainter(QPainter& painter, double twips_per_unit, double pen_scale = 1.0);

    // CanvasPainter. `clear` makes the whole device transparent (the back image).
    void clear() override;
    void line(double x1, double y1, double x2, double y2, const Pen& pen) override;
    void rectangle(double x1, double y1, double x2, double y2, const Pen& pen) override;
    void circle(double cx, double cy, double radius, const Pen& pen) override;

    // The grey connection lines and the shapes of the line table, without clearing
    // first; a bad shape cell ends the shapes as the canvas does.
    void paint_drawing(const Flowsheet& sheet, Messages& messages);
    // A text label in `twips` (its box as the canvas shows it): background, then
    // the text in its font, struck out or underlined as it says.
    void label(const QRectF& twips, const LabelStyle& style);
    // An icon's picture in `twips` (the box inside its one-pixel frame), at the
    // picture's full resolution, and the frame around it.
    void icon(const QRectF& twips, const QPixmap& picture);
    // A built-in picture, drawn for the device (as vectors on SVG), and its frame.
    void icon(const QRectF& twips, const EquipmentPicture& picture);

    // Whether the built-in pictures go out as vectors (exports) or as the pictures
    // the screen shows (printing, as always).
    void set_vector_icons(bool on) { vector_icons_ = on; }
    bool vector_icons() const { return vector_icons_; }

    // The Qt pen of a canvas pen, `scale` device units per pixel of width.
    static QPen qt_pen(const Pen& pen, double scale = 1.0);
    // The font a label shows in, at point sizes (the device sets the pixels).
    static QFont label_font(const LabelStyle& style);
    // A label's text as Qt shows it: line breaks of any form become "\n".
    static QString label_text(const std::string& text);

private:
    QPointF at(double x, double y) const { return {x / twips_per_unit_, y / twips_per_unit_}; }
    QRectF box(const QRectF& twips) const;
    void frame(const QRectF& picture_box);

    QPainter& painter_;
    double twips_per_unit_;
    double pen_scale_;
    bool vector_icons_ = false;
};

} // namespace flowrig
