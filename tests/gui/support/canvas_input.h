#pragma once

// Pointer input to the canvas as a user gives it: every event goes to the view's
// viewport at a point of the view (canvas pixels), as the window system delivers it.

#include "editor/canvas.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QMouseEvent>
#include <QTest>

namespace flowrig::testing {

// A point of an item's box on the canvas where the item itself takes the pointer:
// its middle, or the nearest point to it that no item above covers.
inline QPoint centre_of(const Canvas& canvas, const QGraphicsItem& item)
{
    const QRect box = canvas.geometry_of(item);
    const QPoint middle = box.center();
    QPoint best = middle;
    int best_distance = -1;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const int distance = (QPoint(x, y) - middle).manhattanLength();
            if (best_distance >= 0 && distance >= best_distance)
                continue;
            if (canvas.control_at(QPoint(x, y)) == &item) {
                best = QPoint(x, y);
                best_distance = distance;
            }
        }
    return best;
}

// An item that others cover wholly is brought on top for a gesture, as a control
// under others took the events sent to it, and put back after.
class Reachable {
public:
    Reachable(const Canvas& canvas, const QGraphicsItem& item)
        : item_(const_cast<QGraphicsItem&>(item)), z_(item.zValue())
    {
        if (canvas.control_at(centre_of(canvas, item)) != &item) {
            item_.setZValue(1e9);
            raised_ = true;
        }
    }
    ~Reachable()
    {
        if (raised_)
            item_.setZValue(z_);
    }

private:
    QGraphicsItem& item_;
    qreal z_;
    bool raised_ = false;
};

inline void send_mouse(Canvas& canvas, QEvent::Type type, QPoint at, Qt::MouseButton button,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* to = canvas.viewport();
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                  : type == QEvent::MouseMove        ? Qt::MouseButtons(button)
                                                                     : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(at), to->mapToGlobal(QPointF(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
    QApplication::sendEvent(to, &e);
}

// Press on an item, move over the canvas and release at `to`.
inline void drag_to(Canvas& canvas, const QGraphicsItem& item, QPoint to,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Reachable reachable(canvas, item);
    const QPoint from = centre_of(canvas, item);
    send_mouse(canvas, QEvent::MouseMove, from, Qt::NoButton);
    send_mouse(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
    for (int i = 1; i <= 4; ++i)
        send_mouse(canvas, QEvent::MouseMove, from + (to - from) * i / 4, Qt::LeftButton);
    send_mouse(canvas, QEvent::MouseButtonRelease, to, Qt::LeftButton, modifiers);
}

// A click (press and release) on an item.
inline void click_on(Canvas& canvas, const QGraphicsItem& item,
                     Qt::MouseButton button = Qt::LeftButton,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Reachable reachable(canvas, item);
    const QPoint at = centre_of(canvas, item);
    send_mouse(canvas, QEvent::MouseMove, at, Qt::NoButton);
    send_mouse(canvas, QEvent::MouseButtonPress, at, button, modifiers);
    send_mouse(canvas, QEvent::MouseButtonRelease, at, button, modifiers);
}

// A double-click on an item, as Qt delivers it: press, release, double-click, release.
inline void double_click_on(Canvas& canvas, const QGraphicsItem& item)
{
    const Reachable reachable(canvas, item);
    const QPoint at = centre_of(canvas, item);
    send_mouse(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton);
    send_mouse(canvas, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    send_mouse(canvas, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    send_mouse(canvas, QEvent::MouseButtonRelease, at, Qt::LeftButton);
}

} // namespace flowrig::testing
