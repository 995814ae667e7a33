#pragma once

#include <QPoint>

#include <optional>

class QRubberBand;
class QWidget;

namespace flowrig {

class CanvasItem;

// Dragging an icon or a label with its own mouse events: the press shows an
// outline of the control under the pointer, every move takes the outline along,
// and the release tells where the control lands: only the bare canvas takes a
// drop (not another icon, a label, the toolbar or the results grid, and nothing
// outside the canvas).
class DragGesture {
public:
    explicit DragGesture(QWidget& canvas);

    void begin(const CanvasItem& item, QPoint pos);
    void move(const CanvasItem& item, QPoint pos);
    // The drop point, or nothing when the control does not land.
    std::optional<QPoint> release(QPoint pos);

    // The canvas's own child under `pos` (the icon, label, toolbar or grid), or
    // nullptr over the bare canvas.
    QWidget* top_child_at(QPoint pos) const;
    bool active() const { return active_; }

private:
    QWidget& canvas_;
    QRubberBand* outline_;
    bool active_ = false;
};

} // namespace flowrig
