/*
 * A pickable overlay for a drawn shape: set_strokes widens the strokes into an outline kPickReach
 * pixels either side, which serves as the shape for hit tests and, grown by 2, as the bounding
 * rectangle. paint draws only the selection or focus mark.
 */
#include "editor/shape_item.h"

#include "editor/selection_mark.h"

#include <QPainter>
#include <QPainterPathStroker>

namespace flowrig {

namespace {

constexpr double kPickReach = 4; // pixels either side of a stroke

} // namespace

ShapeItem::ShapeItem(std::vector<int> entries, QPainterPath strokes) : entries_(std::move(entries))
{
    setAcceptedMouseButtons(Qt::NoButton);
    set_strokes(strokes);
}

void ShapeItem::set_strokes(const QPainterPath& strokes)
{
    // This must come before the outline changes, so the scene drops the old bounds.
    prepareGeometryChange();
    strokes_ = strokes;
    QPainterPathStroker stroker;
    // The stroker's width is the full breadth, hence twice the reach on each side.
    stroker.setWidth(2 * kPickReach);
    pick_ = stroker.createStroke(strokes_);
}

void ShapeItem::set_marked(bool marked, bool focused)
{
    if (marked == marked_ && focused == focused_)
        return;
    marked_ = marked;
    focused_ = focused;
    update();
}

QRectF ShapeItem::boundingRect() const { return pick_.boundingRect().adjusted(-2, -2, 2, 2); }

QPainterPath ShapeItem::shape() const { return pick_; }

void ShapeItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (marked_ || focused_)
        paint_shape_mark(*painter, strokes_, marked_, focused_);
}

} // namespace flowrig
