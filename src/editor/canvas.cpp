#include "editor/canvas.h"

#include "app/app_context.h"
#include "model/flowsheet.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace flowrig {

Canvas::Canvas(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx)
{
    setObjectName("canvas");
    double dpi = logicalDpiX();
    if (dpi <= 0)
        dpi = 96;
    twips_per_pixel_ = 1440.0 / dpi;
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

int Canvas::to_pixels(double twips) const
{
    return static_cast<int>(std::lround(twips / twips_per_pixel_));
}

void Canvas::set_background(QColor colour)
{
    background_ = colour;
    update();
}

void Canvas::ensure_back_image()
{
    QSize want = size().expandedTo(QSize(1, 1));
    if (back_.size() == want)
        return;
    // The back image only grows, so a window made smaller and larger again keeps
    // what was drawn in the part that was hidden.
    QSize grown = want.expandedTo(back_.size());
    if (grown == back_.size())
        return;
    QImage next(grown, QImage::Format_ARGB32_Premultiplied);
    next.fill(Qt::transparent);
    if (!back_.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, back_);
    }
    back_ = next;
}

void Canvas::clear()
{
    ensure_back_image();
    back_.fill(Qt::transparent);
    update();
}

QPen Canvas::qt_pen(const Pen& pen) const
{
    QPen p(QColor(red_of(pen.colour), green_of(pen.colour), blue_of(pen.colour)));
    p.setWidth(std::max(1, pen.width));
    switch (pen.style) {
    case 1: p.setStyle(Qt::DashLine); break;
    case 2: p.setStyle(Qt::DotLine); break;
    case 3: p.setStyle(Qt::DashDotLine); break;
    case 4: p.setStyle(Qt::DashDotDotLine); break;
    default: p.setStyle(Qt::SolidLine); break;
    }
    return p;
}

void Canvas::line(double x1, double y1, double x2, double y2, const Pen& pen)
{
    ensure_back_image();
    QPainter p(&back_);
    p.setPen(qt_pen(pen));
    p.drawLine(QPointF(x1 / twips_per_pixel_, y1 / twips_per_pixel_),
               QPointF(x2 / twips_per_pixel_, y2 / twips_per_pixel_));
    update();
}

void Canvas::rectangle(double x1, double y1, double x2, double y2, const Pen& pen)
{
    ensure_back_image();
    QPainter p(&back_);
    QPen qp = qt_pen(pen);
    QRectF r(QPointF(x1 / twips_per_pixel_, y1 / twips_per_pixel_),
             QPointF(x2 / twips_per_pixel_, y2 / twips_per_pixel_));
    r = r.normalized();
    if (pen.style == 6) {
        // Inside solid keeps the whole pen within the outline.
        double half = qp.widthF() / 2.0;
        r.adjust(half, half, -half, -half);
    }
    p.setPen(qp);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    update();
}

void Canvas::circle(double cx, double cy, double radius, const Pen& pen)
{
    ensure_back_image();
    QPainter p(&back_);
    QPen qp = qt_pen(pen);
    double r = radius / twips_per_pixel_;
    if (pen.style == 6)
        r = std::max(0.0, r - qp.widthF() / 2.0);
    p.setPen(qp);
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawEllipse(QPointF(cx / twips_per_pixel_, cy / twips_per_pixel_), r, r);
    update();
}

void Canvas::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), background_);
    if (!back_.isNull())
        p.drawImage(event->rect(), back_, event->rect());
}

void Canvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ensure_back_image();
}

} // namespace flowrig
