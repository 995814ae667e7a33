#pragma once

#include "model/flowsheet.h"

#include <QLabel>

#include <optional>

namespace flowrig {

class Canvas;

// An equipment icon (`pumpimg`, `vessimg`, ...) or a text label (`protxt`) on the
// canvas. It drags itself with its own mouse events and leaves what a drag or a
// double-click means to the canvas.
class CanvasItem : public QLabel {
    Q_OBJECT

public:
    // An equipment icon of `kind`, number `index`.
    CanvasItem(Canvas& canvas, Kind kind, int index);
    // Text label number `index`.
    CanvasItem(Canvas& canvas, int index);

    bool is_icon() const { return is_icon_; }
    Kind kind() const { return kind_; }
    int index() const { return index_; }
    bool dragging() const { return dragging_; }

    // A label remembers the entry it was last styled from, so that showing the
    // design again restyles only what changed.
    bool styled_as(const LabelEntry& entry) const { return styled_ && *styled_ == entry; }
    void set_styled_as(const LabelEntry& entry) { styled_ = entry; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPoint canvas_pos(QMouseEvent* event) const;

    Canvas& canvas_;
    bool is_icon_;
    Kind kind_ = Kind::Pump;
    int index_;
    bool dragging_ = false;
    std::optional<LabelEntry> styled_;
};

} // namespace flowrig
