#include "editor/label_item.h"

#include "editor/selection_mark.h"
#include "editor/shape_painter.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPainter>

#include <cmath>
#include <memory>

namespace flowrig {

namespace {

// A label widget, never shown, styled as a label: so a label on the canvas takes
// exactly the size and pixels a label widget gives it. Made for each use, so no
// window of the program outlives its use.
std::unique_ptr<QLabel> styled_label(const LabelStyle& style)
{
    auto l = std::make_unique<QLabel>();
    l->setObjectName("protxt_stamp");
    l->setAttribute(Qt::WA_DontShowOnScreen);
    l->setFont(ShapePainter::label_font(style));
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, QColor(red_of(style.background), green_of(style.background),
                                          blue_of(style.background)));
    l->setPalette(pal);
    l->setAutoFillBackground(true);
    l->setText(ShapePainter::label_text(style.text));
    l->adjustSize();
    return l;
}

} // namespace

LabelItem::LabelItem(int index, QGraphicsItem* parent) : QGraphicsObject(parent), index_(index)
{
    setObjectName("protxt");
    setProperty("index", index);
    setAcceptedMouseButtons(Qt::NoButton);
    hide();
    setEnabled(false);
}

LabelItem::~LabelItem() = default;

void LabelItem::set_style(const LabelStyle& style)
{
    const QSize size = styled_label(style)->size();
    prepareGeometryChange();
    style_ = style;
    size_ = size;
    picture_ = QPixmap();
    update();
}

QRect LabelItem::geometry() const
{
    const QGraphicsScene* s = scene();
    if (!s || s->views().isEmpty())
        return QRect(pos().toPoint(), size_);
    return s->views()
        .front()
        ->mapFromScene(mapRectToScene(QRectF(rect())))
        .boundingRect()
        .adjusted(0, 0, -1, -1);
}

QString LabelItem::text() const { return ShapePainter::label_text(style_.text); }

QFont LabelItem::font() const { return ShapePainter::label_font(style_); }

QPalette LabelItem::palette() const
{
    QPalette pal = QApplication::palette("QLabel");
    pal.setColor(QPalette::Window, QColor(red_of(style_.background), green_of(style_.background),
                                          blue_of(style_.background)));
    return pal;
}

QRectF LabelItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), QSizeF(size_))
        .adjusted(-kMarkMargin, -kMarkMargin, kMarkMargin, kMarkMargin);
}

void LabelItem::set_marked(bool selected, bool focused)
{
    if (selected == selected_ && focused == focused_)
        return;
    selected_ = selected;
    focused_ = focused;
    update();
}

QPixmap LabelItem::picture(qreal scale) const
{
    if (!picture_.isNull() && picture_.devicePixelRatio() == scale)
        return picture_;
    const std::unique_ptr<QLabel> label = styled_label(style_);
    QPixmap p(QSize(int(std::ceil(size_.width() * scale)), int(std::ceil(size_.height() * scale))));
    p.setDevicePixelRatio(scale);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    label->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    painter.end();
    picture_ = p;
    return picture_;
}

void LabelItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (size_.isEmpty())
        return;
    const QTransform world = painter->worldTransform();
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // A picture for the device pixels the label covers, drawn one to one.
    const qreal scale = world.type() <= QTransform::TxScale ? world.m11() * dpr : dpr;
    const bool pictured = !picture_.isNull() && picture_.devicePixelRatio() == scale;
    if (pictured || qFuzzyCompare(scale, dpr) || drawn_at_ == scale) {
        painter->drawPixmap(QPointF(0, 0), picture(scale));
    } else {
        // A scale seen for the first time (a zoom on its way): the text drawn as the
        // drawing's export draws it, sharp, without making a picture for one frame.
        // A second frame at the same scale (a scroll) makes the picture.
        drawn_at_ = scale;
        ShapePainter(*painter, 1.0).label(QRectF(QPointF(0, 0), QSizeF(size_)), style_);
    }
    if (selected_ || focused_)
        paint_box_mark(*painter, QRectF(QPointF(0, 0), QSizeF(size_)), selected_, focused_);
}

} // namespace flowrig
