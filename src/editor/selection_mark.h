#pragma once

#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace flowrig {

// How the canvas marks what is selected (a frame in the highlight colour with
// handles at its corners) and what has the keyboard focus (a dotted frame), around
// an item's box or along a shape's strokes. Marks lie within kMarkMargin pixels
// outside the box.
inline constexpr double kMarkMargin = 5;

void paint_box_mark(QPainter& painter, const QRectF& box, bool selected, bool focused);
void paint_shape_mark(QPainter& painter, const QPainterPath& strokes, bool selected, bool focused);

} // namespace flowrig
