/*
 * Draws one equipment icon as a graphics item: the shared built-in picture of its kind or a
 * bitmap, inside a black frame, with an optional name below, a fault outline and a selection mark.
 * The setters change state and call update(); those that change the item's extent, the picture
 * size or the shown name, call prepareGeometryChange first. geometry() and pixmap() consult the
 * scene's first view and fall back to the item's position and a ratio of 1 when there is no scene
 * or view.
 */
#include "editor/icon_item.h"

#include "editor/equipment_picture.h"
#include "editor/selection_mark.h"

#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPaintDevice>
#include <QPainter>

namespace flowrig {

namespace {

constexpr int kNameGap = 2; // pixels between the frame and an item name

QString item_name(Kind kind, int index) { return QString("%1 %2").arg(kind_name(kind)).arg(index); }

} // namespace

IconItem::IconItem(Kind kind, int index, QGraphicsItem* parent)
    : QGraphicsObject(parent), kind_(kind), index_(index)
{
    // The object name is the kind's icon_array and the index is a property, so the pair tells one
    // icon from another.
    setObjectName(kind_info(kind).icon_array);
    setProperty("index", index);
    // The item starts hidden, disabled and taking no mouse buttons.
    setAcceptedMouseButtons(Qt::NoButton);
    hide();
    setEnabled(false);
}

void IconItem::set_builtin_picture()
{
    prepareGeometryChange();
    builtin_ = true;
    // A built-in picture drops any bitmap and resets the box to 40 by 40 plus the frame.
    bitmap_ = QPixmap();
    picture_size_ = QSize(EquipmentPicture::kSize, EquipmentPicture::kSize);
    update();
}

void IconItem::set_bitmap(const QPixmap& bitmap)
{
    prepareGeometryChange();
    builtin_ = false;
    bitmap_ = bitmap;
    // deviceIndependentSize counts logical pixels: an 80-pixel bitmap with devicePixelRatio 2
    // gives a 40-pixel picture.
    picture_size_ = bitmap.deviceIndependentSize().toSize();
    update();
}

// picture_size_ is kept, so the box keeps its size and needs no prepareGeometryChange; only the
// picture goes.
void IconItem::set_no_picture()
{
    builtin_ = false;
    bitmap_ = QPixmap();
    update();
}

QRect IconItem::geometry() const
{
    const QGraphicsScene* s = scene();
    if (!s || s->views().isEmpty())
        return QRect(pos().toPoint(), size());
    // Maps the box through the first view only, then takes one pixel off the right and bottom of
    // the mapped polygon's bounding rectangle.
    return s->views()
        .front()
        ->mapFromScene(mapRectToScene(QRectF(rect())))
        .boundingRect()
        .adjusted(0, 0, -1, -1);
}

QPixmap IconItem::pixmap() const
{
    if (!builtin_)
        return bitmap_;
    // For the screen the canvas shows on, as sharp as its pixels allow.
    const QGraphicsScene* s = scene();
    // The picture is made at the view's device pixel ratio and kept by EquipmentPicture per ratio.
    const qreal ratio =
        s && !s->views().isEmpty() ? s->views().front()->devicePixelRatioF() : qreal(1.0);
    return QPixmap::fromImage(EquipmentPicture::of(kind_).image(ratio));
}

void IconItem::set_marked(bool selected, bool focused)
{
    // Unchanged marks return early, so no repaint is requested.
    if (selected == selected_ && focused == focused_)
        return;
    selected_ = selected;
    focused_ = focused;
    update();
}

void IconItem::set_faulted(bool faulted)
{
    if (faulted == faulted_)
        return;
    faulted_ = faulted;
    update();
}

void IconItem::set_name_shown(bool shown)
{
    if (shown == name_shown_)
        return;
    prepareGeometryChange();
    name_shown_ = shown;
    update();
}

QRectF IconItem::boundingRect() const
{
    // kMarkMargin on every side leaves room for the selection mark.
    QRectF box = QRectF(QPointF(0, 0), QSizeF(size()))
                     .adjusted(-kMarkMargin, -kMarkMargin, kMarkMargin, kMarkMargin);
    if (name_shown_) {
        const QFontMetrics fm{QFont()};
        const int w = fm.horizontalAdvance(item_name(kind_, index_));
        const QRectF icon(QPointF(0, 0), QSizeF(size()));
        // The name's rectangle is centred under the box, a pixel wider on each side and kNameGap
        // below it, measured with the default QFont that paint also uses.
        box = box.united(
            QRectF(icon.center().x() - w / 2.0 - 1, icon.bottom() + kNameGap, w + 2, fm.height()));
    }
    return box;
}

void IconItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF box(QPointF(0, 0), QSizeF(size()));
    // The picture fills the box less the one-pixel frame: a 42-pixel box gives a 40-pixel picture
    // at (1, 1).
    const QRectF inside = box.adjusted(1, 1, -1, -1);
    if (builtin_)
        EquipmentPicture::of(kind_).draw(*painter, inside);
    else
        painter->drawPixmap(inside, bitmap_, QRectF(bitmap_.rect()));
    // The fixed single border, one pixel wide at 100 %.
    const QColor black(Qt::black);
    // The frame is four filled strips rather than a pen, so at 100 % each edge is exactly one
    // pixel row or column; top and bottom span the full width and the sides fill the rows between
    // them.
    painter->fillRect(QRectF(box.left(), box.top(), box.width(), 1), black);
    painter->fillRect(QRectF(box.left(), box.bottom() - 1, box.width(), 1), black);
    painter->fillRect(QRectF(box.left(), box.top() + 1, 1, box.height() - 2), black);
    painter->fillRect(QRectF(box.right() - 1, box.top() + 1, 1, box.height() - 2), black);
    if (name_shown_) {
        painter->setPen(Qt::black);
        painter->setFont(QFont());
        const QRectF below(box.center().x() - 100, box.bottom() + kNameGap, 200, 100);
        painter->drawText(below, Qt::AlignHCenter | Qt::AlignTop, item_name(kind_, index_));
    }
    if (faulted_) {
        // Two pixels wide, just outside the frame.
        const QRectF out = box.adjusted(-3, -3, 3, 3);
        const QColor red(Qt::red);
        painter->fillRect(QRectF(out.left(), out.top(), out.width(), 2), red);
        painter->fillRect(QRectF(out.left(), out.bottom() - 2, out.width(), 2), red);
        painter->fillRect(QRectF(out.left(), out.top() + 2, 2, out.height() - 4), red);
        painter->fillRect(QRectF(out.right() - 2, out.top() + 2, 2, out.height() - 4), red);
    }
    // The mark is drawn last, so it lies over the frame and the fault outline.
    if (selected_ || focused_)
        paint_box_mark(*painter, box, selected_, focused_);
}

} // namespace flowrig
