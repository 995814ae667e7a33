/*
 * Widget icons and text labels for the canvas that forward presses, moves, releases and
 * double-clicks to their Canvas with positions mapped into canvas coordinates; the item itself
 * tracks only whether a left-button drag it began is still under way.
 */
#include "editor/canvas_item.h"

#include "editor/canvas.h"

#include <QMouseEvent>

namespace flowrig {

CanvasItem::CanvasItem(Canvas& canvas, Kind kind, int index)
    : QLabel(&canvas), canvas_(canvas), is_icon_(true), kind_(kind), index_(index)
{
    setObjectName(kind_info(kind).icon_array);
    setProperty("index", index);
    setFrameShape(QFrame::Box); // a fixed single border
    setLineWidth(1);
    setMouseTracking(true);
    // Icons are a fixed 42 by 42 pixel box.
    setFixedSize(42, 42);
    // Both kinds start hidden and disabled until the canvas shows them.
    hide();
    setEnabled(false);
}

CanvasItem::CanvasItem(Canvas& canvas, int index)
    : QLabel(&canvas), canvas_(canvas), is_icon_(false), index_(index)
{
    setObjectName("protxt");
    setProperty("index", index);
    setMouseTracking(true);
    hide();
    setEnabled(false);
}

QPoint CanvasItem::canvas_pos(QMouseEvent* event) const
{
    // The canvas is the parent, so the event's local point is mapped into canvas coordinates.
    return mapTo(&canvas_, event->position().toPoint());
}

void CanvasItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        canvas_.begin_drag(*this, canvas_pos(event));
    } else if (event->button() == Qt::RightButton) {
        canvas_.item_right_pressed(*this);
    }
    // Accepting keeps the press from reaching the canvas underneath.
    event->accept();
}

void CanvasItem::mouseMoveEvent(QMouseEvent* event)
{
    // The implicit grab sends every move of a drag here, wherever the pointer is.
    if (dragging_)
        canvas_.drag_move(*this, canvas_pos(event));
    else
        canvas_.item_hovered(*this);
    event->accept();
}

void CanvasItem::mouseReleaseEvent(QMouseEvent* event)
{
    // A release ends a drag only if this item's own left press began it.
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        canvas_.drag_release(*this, canvas_pos(event));
    }
    event->accept();
}

void CanvasItem::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        canvas_.item_double_clicked(*this);
    event->accept();
}

} // namespace flowrig
