/*
 * Keeps the strokes drawn on the canvas (lines, rectangles and circles in twips) and paints them
 * as a graphics item behind the icons. line, rectangle and circle add strokes, each with its pixel
 * reach for repainting, and a repeat of an identical figure marks the earlier one covered; the
 * list is compacted once covered strokes outnumber the rest. While the view only translates by
 * whole device pixels the strokes are cached in a device-pixel image, to which each paint adds
 * only the strokes added since; otherwise, and for exposed parts beyond the image, strokes are
 * drawn directly. DevicePens turns pen widths into whole device pixels for both paths.
 */
#include "editor/drawing_layer.h"

#include "editor/shape_painter.h"

#include <QPaintDevice>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace flowrig {

namespace {

// Strokes go out in device pixels: a pen a pixel wide covers whole device pixels at
// any zoom and screen scale, and lines land on the device pixel grid.
class DevicePens : public CanvasPainter {
public:
    DevicePens(ShapePainter& out, double scale) : out_(out), scale_(scale) {}
    void clear() override {}
    void line(double x1, double y1, double x2, double y2, const Pen& pen) override
    {
        out_.line(x1, y1, x2, y2, device(pen));
    }
    void rectangle(double x1, double y1, double x2, double y2, const Pen& pen) override
    {
        out_.rectangle(x1, y1, x2, y2, device(pen));
    }
    void circle(double cx, double cy, double radius, const Pen& pen) override
    {
        out_.circle(cx, cy, radius, device(pen));
    }

private:
    Pen device(Pen pen) const
    {
        // Whole device pixels: a one-pixel line is two wide at scale 2, and lines of
        // one width stay one width at a fractional scale.
        pen.width =
            std::max(1, static_cast<int>(std::lround(std::clamp(pen.width, 1, 255) * scale_)));
        return pen;
    }
    ShapePainter& out_;
    double scale_;
};

} // namespace

DrawingLayer::DrawingLayer(double twips_per_pixel)
    : twips_per_pixel_(twips_per_pixel > 0 ? twips_per_pixel : 15.0)
{
    setFlag(ItemUsesExtendedStyleOption);
    // The layer takes no mouse buttons, so presses pass to the canvas, and its negative z keeps it
    // under the other items.
    setAcceptedMouseButtons(Qt::NoButton);
    setZValue(-1);
}

void DrawingLayer::set_rect(const QRectF& rect)
{
    if (rect == rect_)
        return;
    // The scene must hear of the geometry change before the rectangle changes.
    prepareGeometryChange();
    rect_ = rect;
}

void DrawingLayer::clear()
{
    // The picture is wiped only if strokes were painted into it; `painted_` goes back to zero so
    // the next update starts from the first stroke.
    if (!picture_.isNull() && painted_ > 0)
        picture_.fill(Qt::transparent);
    painted_ = 0;
    if (strokes_.empty())
        return;
    strokes_.clear();
    latest_.clear();
    covered_ = 0;
    // The whole area the old strokes covered is repainted before the reach is forgotten.
    update(reach_);
    reach_ = QRectF();
}

void DrawingLayer::add(Stroke s)
{
    const double t = twips_per_pixel_;
    // Half the pen width plus one pixel of margin: width 3 gives 2.5 pixels around the stroke.
    const double half = std::clamp(s.pen.width, 1, 255) / 2.0 + 1;
    if (s.what == 'O') {
        // For a circle `c` is the radius in twips: centre (300, 450) and radius 150 at 15 twips
        // per pixel give a box from (10, 20) of 20 by 20 pixels, before the margin.
        const double r = std::abs(s.c) / t;
        s.reach = QRectF(s.a / t - r, s.b / t - r, 2 * r, 2 * r);
    } else {
        s.reach = QRectF(QPointF(s.a / t, s.b / t), QPointF(s.c / t, s.d / t)).normalized();
    }
    s.reach.adjust(-half, -half, half, half);
    reach_ = reach_.isNull() ? s.reach : reach_.united(s.reach);
    update(s.reach);
    // A run draws its flow lines over the same figures at every step: the earlier
    // stroke of a figure is wholly covered by the later one and need not be kept.
    const Figure figure{s.what, s.a, s.b, s.c, s.d, s.pen.style, s.pen.width};
    // The key is the exact figure with its pen style and width; on a repeat the earlier stroke is
    // marked covered and the map points at the new one.
    auto [at, fresh] = latest_.try_emplace(figure, strokes_.size());
    if (!fresh) {
        strokes_[at->second].covered = true;
        ++covered_;
        at->second = strokes_.size();
    }
    strokes_.push_back(s);
    // Compaction waits for more than 256 covered strokes that are also more than half the list, so
    // its cost spreads over many adds.
    if (covered_ > 256 && covered_ > strokes_.size() / 2)
        compact();
}

void DrawingLayer::compact()
{
    std::vector<Stroke> kept;
    kept.reserve(strokes_.size() - covered_);
    latest_.clear();
    size_t painted = 0;
    for (size_t i = 0; i < strokes_.size(); ++i) {
        const Stroke& s = strokes_[i];
        if (s.covered)
            continue;
        latest_[Figure{s.what, s.a, s.b, s.c, s.d, s.pen.style, s.pen.width}] = kept.size();
        kept.push_back(s);
        // Kept strokes that lay before the old `painted_` are counted again, so the strokes
        // already in the picture are not painted a second time.
        if (i < painted_)
            ++painted;
    }
    painted_ = painted;
    strokes_ = std::move(kept);
    covered_ = 0;
}

void DrawingLayer::line(double x1, double y1, double x2, double y2, const Pen& pen)
{
    add({'L', x1, y1, x2, y2, pen, {}});
}

void DrawingLayer::rectangle(double x1, double y1, double x2, double y2, const Pen& pen)
{
    add({'R', x1, y1, x2, y2, pen, {}});
}

void DrawingLayer::circle(double cx, double cy, double radius, const Pen& pen)
{
    add({'O', cx, cy, radius, 0, pen, {}});
}

void DrawingLayer::grow_picture(QSize size)
{
    const QSize grown = size.expandedTo(picture_size_);
    if (grown == picture_size_)
        return;
    picture_size_ = grown;
    update(QRectF(QPointF(0, 0), QSizeF(grown)));
}

void DrawingLayer::draw_stroke(CanvasPainter& painter, const Stroke& s) const
{
    switch (s.what) {
    case 'L': painter.line(s.a, s.b, s.c, s.d, s.pen); break;
    case 'R': painter.rectangle(s.a, s.b, s.c, s.d, s.pen); break;
    case 'O': painter.circle(s.a, s.b, s.c, s.pen); break;
    }
}

void DrawingLayer::update_picture(double dpr)
{
    // The picture's size in device pixels, never smaller than 1 by 1.
    const QSize want = (QSizeF(picture_size_) * dpr).toSize().expandedTo(QSize(1, 1));
    auto strokes_onto = [&](QImage& image, const QRegion& clip, size_t from, size_t to) {
        if (from >= to)
            return;
        QPainter p(&image);
        // An empty region means no clip.
        if (!clip.isEmpty())
            p.setClipRegion(clip);
        // Strokes are placed in device pixels, so pen widths and positions land on
        // whole device pixels at any scale.
        p.setTransform(QTransform::fromScale(1.0 / dpr, 1.0 / dpr));
        // The painter works in device pixels, so twips per device pixel are twips per pixel
        // divided by the ratio.
        ShapePainter shapes(p, twips_per_pixel_ / dpr);
        DevicePens pens(shapes, dpr);
        for (size_t i = from; i < to; ++i)
            if (!strokes_[i].covered)
                draw_stroke(pens, strokes_[i]);
    };
    // With no picture or a new pixel ratio, the picture is made afresh and every stroke goes onto
    // it.
    if (picture_.isNull() || picture_.devicePixelRatio() != dpr) {
        picture_ = QImage(want, QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(dpr);
        picture_.fill(Qt::transparent);
        painted_ = 0;
    } else if (picture_.size() != want.expandedTo(picture_.size())) {
        // The view grew: what the picture holds stays as it was drawn, and the
        // strokes go onto the new part.
        QImage next(want.expandedTo(picture_.size()), QImage::Format_ARGB32_Premultiplied);
        next.setDevicePixelRatio(dpr);
        next.fill(Qt::transparent);
        {
            QPainter p(&next);
            // Source mode copies the old pixels exactly, transparent ones included.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QPoint(0, 0), picture_);
        }
        const QRegion fresh = QRegion(QRect(QPoint(0, 0), next.size())) -
                              QRegion(QRect(QPoint(0, 0), picture_.size()));
        picture_ = next;
        // The clip is set before the transform: in device pixels.
        strokes_onto(picture_, fresh, 0, painted_);
    }
    // Then the strokes added since the last update go onto the whole picture.
    strokes_onto(picture_, QRegion(), painted_, strokes_.size());
    painted_ = strokes_.size();
}

void DrawingLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    if (strokes_.empty())
        return;
    const QTransform world = painter->worldTransform();
    const double dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QRectF exposed = option->exposedRect;
    // `whole` tells whether a position falls on a device pixel: an offset of 10.5 is whole at
    // ratio 2 (21) but not at ratio 1.
    auto whole = [dpr](double v) { return std::abs(v * dpr - std::round(v * dpr)) < 1e-6; };
    QRegion outside;
    // The cached picture is used only for a pure translation by whole device pixels and once the
    // picture has a size.
    if (world.type() <= QTransform::TxTranslate && whole(world.dx()) && whole(world.dy()) &&
        !picture_size_.isEmpty()) {
        update_picture(dpr);
        const QRectF shown(QPointF(0, 0), QSizeF(picture_.size()) / dpr);
        if (shown.intersects(exposed))
            painter->drawImage(QPointF(0, 0), picture_);
        // When the exposed area lies within the picture the paint is done; otherwise the remainder
        // is drawn directly.
        if (shown.contains(exposed))
            return;
        outside = QRegion(exposed.toAlignedRect()) - QRegion(shown.toAlignedRect());
    }
    // A rotation, shear or projection draws every stroke through the painter's own transform with
    // no device-pixel snapping.
    if (world.type() > QTransform::TxScale) {
        paint_strokes(*painter, twips_per_pixel_, 1.0);
        return;
    }
    // At most scale and translation here, so `m11` is the horizontal zoom.
    const double zoom = world.m11();
    painter->save();
    if (!outside.isEmpty())
        painter->setClipRegion(outside, Qt::IntersectClip);
    // Device pixels from here: the layer's origin on a whole device pixel.
    painter->setWorldTransform(QTransform(1 / dpr, 0, 0, 1 / dpr,
                                          std::round(world.dx() * dpr) / dpr,
                                          std::round(world.dy() * dpr) / dpr));
    // Twips per device pixel at this zoom: 15 twips per pixel at zoom 2 and ratio 1 give 7.5.
    ShapePainter shapes(*painter, twips_per_pixel_ / (zoom * dpr));
    DevicePens pens(shapes, zoom * dpr);
    for (const Stroke& s : strokes_)
        if (!s.covered && s.reach.intersects(exposed))
            draw_stroke(pens, s);
    painter->restore();
}

void DrawingLayer::paint_strokes(QPainter& painter, double twips_per_unit, double pen_scale) const
{
    // Draws every uncovered stroke straight through `painter`, with no picture and no device-pixel
    // snapping; `twips_per_unit` and `pen_scale` go to ShapePainter as given.
    ShapePainter shapes(painter, twips_per_unit, pen_scale);
    for (const Stroke& s : strokes_) {
        if (s.covered)
            continue;
        switch (s.what) {
        case 'L': shapes.line(s.a, s.b, s.c, s.d, s.pen); break;
        case 'R': shapes.rectangle(s.a, s.b, s.c, s.d, s.pen); break;
        case 'O': shapes.circle(s.a, s.b, s.c, s.pen); break;
        }
    }
}

} // namespace flowrig
