/*
 * Paints selection and focus marks with pens that stay one pixel wide (three for a shape's
 * highlight) at any zoom. paint_box_mark frames a rectangle and puts handles on the frame's
 * corners; paint_shape_mark traces a path and puts handles on its points. Both save and restore
 * the painter, so the caller's pen, brush and hints are unchanged afterwards.
 */
#include "editor/selection_mark.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace flowrig {

namespace {

QColor highlight() { return QApplication::palette().color(QPalette::Highlight); }

void handle(QPainter& painter, QPointF at)
{
    // A 5x5 square centred on the point: a handle at (10, 10) covers 7.5 to 12.5 on each axis.
    const QRectF r(at - QPointF(2.5, 2.5), QSizeF(5, 5));
    painter.fillRect(r, highlight());
    // Width 0 is Qt's cosmetic one-pixel pen, whatever the painter's transform.
    painter.setPen(QPen(Qt::white, 0));
    painter.drawRect(r);
}

QPen focus_pen()
{
    QPen pen(Qt::black, 0, Qt::DotLine);
    return pen;
}

} // namespace

void paint_box_mark(QPainter& painter, const QRectF& box, bool selected, bool focused)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    if (selected) {
        // For a box at 0,0 of 100x20, the frame runs from -2.5,-2.5 to 101.5,21.5.
        const QRectF frame = box.adjusted(-2.5, -2.5, 1.5, 1.5);
        painter.setPen(QPen(highlight(), 0));
        painter.drawRect(frame);
        for (QPointF corner :
             {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()})
            handle(painter, corner);
    }
    if (focused) {
        painter.setPen(focus_pen());
        // The focus frame lies two pixels outside the selection frame, so both can show at once.
        painter.drawRect(box.adjusted(-4.5, -4.5, 3.5, 3.5));
    }
    painter.restore();
}

void paint_shape_mark(QPainter& painter, const QPainterPath& strokes, bool selected, bool focused)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    if (selected) {
        // A cosmetic 3-pixel pen stays that wide at any zoom; alpha 110 of 255 lets the shape
        // itself show through.
        QPen pen(highlight(), 3);
        pen.setCosmetic(true);
        QColor c = highlight();
        c.setAlpha(110);
        pen.setColor(c);
        painter.setPen(pen);
        painter.drawPath(strokes);
        for (int i = 0; i < strokes.elementCount(); ++i) {
            const QPainterPath::Element e = strokes.elementAt(i);
            // Handles go on move-to and line-to points only, so a curve's control points get none.
            if (e.isMoveTo() || e.isLineTo())
                handle(painter, QPointF(e.x, e.y));
        }
    }
    if (focused) {
        painter.setPen(focus_pen());
        painter.drawRect(strokes.boundingRect().adjusted(-4.5, -4.5, 4.5, 4.5));
    }
    painter.restore();
}

} // namespace flowrig
