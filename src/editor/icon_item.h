#pragma once

#include "model/flowsheet.h"

#include <QGraphicsObject>
#include <QPixmap>

namespace flowrig {

// An equipment icon on the canvas (`pumpimg`, `vessimg`, `twowimg`, `threewimg`,
// `flowimg`): its picture inside a one-pixel black frame. A built-in picture is
// drawn for the device (sharp at any zoom and screen scale); a bitmap file of the
// user's own is shown as it is.
class IconItem : public QGraphicsObject {
    Q_OBJECT

public:
    IconItem(Kind kind, int index, QGraphicsItem* parent = nullptr);

    Kind kind() const { return kind_; }
    int index() const { return index_; }

    // The built-in picture of the kind, or a bitmap of the user's.
    void set_builtin_picture();
    void set_bitmap(const QPixmap& bitmap);
    // No picture (its load failed): the frame alone, at the size it had.
    void set_no_picture();
    bool has_builtin_picture() const { return builtin_; }
    bool has_picture() const { return builtin_ || !bitmap_.isNull(); }
    // The picture as the screen shows it, at the screen's pixel ratio (a bitmap of
    // the user's as it is).
    QPixmap pixmap() const;

    // The box: the picture and its frame, in pixels at 100 %.
    QSize size() const { return picture_size_ + QSize(2, 2); }
    QRect rect() const { return QRect(QPoint(0, 0), size()); }
    int width() const { return size().width(); }
    int height() const { return size().height(); }
    bool isHidden() const { return !isVisible(); }
    // Where the box shows on the canvas, in its pixels (the view's zoom and scroll).
    QRect geometry() const;

    // "Pump 0" under the icon (Display, Item names).
    void set_name_shown(bool shown);
    // Selected, and holding the keyboard focus.
    void set_marked(bool selected, bool focused);
    // A fault of a run lies on the item: a red outline round its box.
    void set_faulted(bool faulted);
    bool faulted() const { return faulted_; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    Kind kind_;
    int index_;
    bool builtin_ = true;
    QPixmap bitmap_;
    QSize picture_size_{40, 40};
    bool name_shown_ = false;
    bool selected_ = false;
    bool focused_ = false;
    bool faulted_ = false;
};

} // namespace flowrig
