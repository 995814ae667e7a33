/*
 * Shows a rubber-band outline of a dragged icon or label, centred on the pointer, and decides on
 * release whether the drop lands. The outline is a child of the canvas that ignores mouse events
 * and stays hidden between drags. Begin shows it, move takes it along, and release hides it and
 * returns the point only over the bare canvas.
 */
#include "editor/drag_gesture.h"

#include "editor/canvas_item.h"

#include <QRubberBand>

namespace flowrig {

DragGesture::DragGesture(QWidget& canvas)
    : canvas_(canvas), outline_(new QRubberBand(QRubberBand::Rectangle, &canvas))
{
    outline_->setObjectName("drag_outline");
    outline_->setAttribute(Qt::WA_TransparentForMouseEvents);
    outline_->hide();
}

QWidget* DragGesture::top_child_at(QPoint pos) const
{
    QWidget* w = canvas_.childAt(pos);
    // The climb stops at the canvas's direct child, so a point over a widget inside the grid or
    // toolbar counts as that child.
    while (w && w->parentWidget() != &canvas_)
        w = w->parentWidget();
    return w;
}

void DragGesture::begin(const CanvasItem& item, QPoint pos)
{
    active_ = true;
    // The outline takes the control's size with its centre at `pos`: a 32 by 32 icon pressed at
    // (100, 60) gives a box from (84, 44).
    outline_->setGeometry(QRect(QPoint(0, 0), item.size())
                              .translated(pos - QPoint(item.width() / 2, item.height() / 2)));
    outline_->show();
    outline_->raise();
}

void DragGesture::move(const CanvasItem& item, QPoint pos)
{
    outline_->move(pos - QPoint(item.width() / 2, item.height() / 2));
}

std::optional<QPoint> DragGesture::release(QPoint pos)
{
    active_ = false;
    outline_->hide();
    // A point outside the canvas, or over any of its children, is no landing place.
    if (!canvas_.rect().contains(pos) || top_child_at(pos) != nullptr)
        return std::nullopt;
    return pos;
}

} // namespace flowrig
