/*
 * Holds the five built-in equipment pictures as lists of strokes on a 40-pixel grid and turns them
 * into images in two ways. pixels() replays the strokes through PixelCanvas, which sets whole
 * pixels by fixed rounding and sampling rules, and it serves scale 1 alone. paint() replays the
 * same strokes as antialiased Qt vectors, each coordinate moved to the middle of its pixel so that
 * both renderings line up. image() keeps one image per scale, and draw() uses such an image on
 * raster devices that are at most scaled, falling back to paint() elsewhere.
 */
#include "editor/equipment_picture.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace flowrig {

namespace {

using Stroke = EquipmentPicture::Stroke;

// The colours are opaque RGB, as the Format_RGB32 canvases they are set on.
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kSteel(70, 110, 170);
const QColor kWater(90, 170, 230);
const QColor kGrey(150, 150, 150);
const QColor kRed(200, 40, 40);
const QColor kGreen(40, 150, 60);
const QColor kLevel(20, 80, 160);

// The helpers build Stroke aggregates in field order; a default QColor is invalid, and both
// renderers read an invalid fill as an outline with nothing inside.
Stroke rect(int x0, int y0, int x1, int y1, QColor c, QColor fill = {})
{
    return {Stroke::Rect, {QPointF(x0, y0), QPointF(x1, y1)}, c, fill};
}
Stroke line(int x0, int y0, int x1, int y1, QColor c, int width = 1)
{
    return {Stroke::Line, {QPointF(x0, y0), QPointF(x1, y1)}, c, {}, width};
}
// The centre is a whole pixel, but the radius is a double and may be fractional.
Stroke circle(int cx, int cy, double r, QColor c, QColor fill = {})
{
    return {Stroke::Circle, {QPointF(cx, cy)}, c, fill, 1, r};
}
Stroke triangle(QPointF a, QPointF b, QPointF c, QColor colour, QColor fill)
{
    return {Stroke::Triangle, {a, b, c}, colour, fill};
}
Stroke dot(int x, int y, QColor c) { return {Stroke::Dot, {QPointF(x, y)}, c}; }

// Strokes are drawn in list order, and later ones overwrite earlier ones: the casing circle, drawn
// after the suction pipe, paints over the pipe's end at (12, 26), which lies about 8.9 pixels from
// its centre, inside the 12-pixel radius.
std::vector<Stroke> pump()
{
    return {line(2, 26, 12, 26, kBlack, 2),                         // suction pipe
            line(28, 9, 38, 9, kBlack, 2),                          // discharge pipe
            circle(20, 22, 12, kBlack, kSteel),                     // casing
            rect(28, 6, 31, 12, kBlack, kSteel),                    // outlet nozzle
            triangle({14, 16}, {14, 28}, {27, 22}, kBlack, kWhite), // impeller arrow
            rect(10, 34, 30, 37, kBlack, kGrey)};                   // base plate
}

// The liquid sits one pixel inside the wall on the sides and bottom (9..30 within 8..31), so the
// wall's outline stays; the level line then repaints the liquid's top row at y 18 in a darker
// blue.
std::vector<Stroke> vessel()
{
    return {rect(8, 4, 31, 35, kBlack, kWhite),  // tank wall
            rect(9, 18, 30, 34, kWater, kWater), // liquid
            line(9, 18, 30, 18, kLevel),         // liquid level
            line(14, 2, 14, 4, kBlack, 2),       // inlet
            line(26, 36, 26, 39, kBlack, 2),     // outlet
            line(11, 35, 9, 39, kBlack),         // legs
            line(28, 35, 30, 39, kBlack)};
}

std::vector<Stroke> valve2way()
{
    return {line(0, 26, 6, 26, kBlack, 2),
            line(33, 26, 39, 26, kBlack, 2),
            triangle({6, 18}, {6, 34}, {20, 26}, kBlack, kSteel), // bow tie body
            triangle({33, 18}, {33, 34}, {20, 26}, kBlack, kSteel),
            line(20, 26, 20, 10, kBlack, 2),    // stem
            rect(12, 3, 28, 10, kBlack, kRed)}; // actuator
}

std::vector<Stroke> valve3way()
{
    return {line(0, 24, 6, 24, kBlack, 2),
            line(33, 24, 39, 24, kBlack, 2),
            line(20, 33, 20, 39, kBlack, 2),
            triangle({6, 17}, {6, 31}, {20, 24}, kBlack, kGreen),   // inlet
            triangle({33, 17}, {33, 31}, {20, 24}, kBlack, kSteel), // output 1
            triangle({13, 37}, {27, 37}, {20, 24}, kBlack, kSteel), // output 2
            line(20, 24, 20, 9, kBlack, 2),
            rect(12, 2, 28, 9, kBlack, kRed)};
}

std::vector<Stroke> flowmeter()
{
    // The inner grey circle has no fill, so only its ring is drawn over the white dial.
    std::vector<Stroke> s = {line(0, 20, 7, 20, kBlack, 2),
                             line(32, 20, 39, 20, kBlack, 2),
                             circle(20, 20, 13, kBlack, kWhite), // dial
                             circle(20, 20, 10, kGrey),
                             line(20, 20, 27, 13, kRed, 2), // needle
                             dot(20, 20, kBlack)};
    for (int x : {15, 16, 17, 18}) // "F" mark
        s.push_back(dot(x, 25, kBlack));
    s.push_back(line(15, 25, 15, 30, kBlack));
    s.push_back(line(15, 27, 17, 27, kBlack));
    return s;
}

// The pixel rules the bitmaps were drawn by: a pixel's position is its top-left
// corner, positions round half to even, a line is sampled at twice its length, a
// circle's ring is the pixels within 0.7 of its radius.
class PixelCanvas {
public:
    // Starting white means pixels no stroke touches match the white background that paint() lays
    // down.
    PixelCanvas() : image_(EquipmentPicture::kSize, EquipmentPicture::kSize, QImage::Format_RGB32)
    {
        image_.fill(kWhite);
    }
    QImage image() const { return image_; }

    void set(double x, double y, QColor c)
    {
        // In the default rounding mode std::nearbyint rounds halves to even, so 2.5 lands on pixel
        // 2 and 3.5 on pixel 4; a point outside the 40-pixel square is dropped without notice.
        const double rx = std::nearbyint(x), ry = std::nearbyint(y);
        if (rx >= 0 && rx < EquipmentPicture::kSize && ry >= 0 && ry < EquipmentPicture::kSize)
            image_.setPixelColor(int(rx), int(ry), c);
    }

    void rect(int x0, int y0, int x1, int y1, QColor c, QColor fill)
    {
        // Both corners are inclusive: rect(8, 4, 31, 35) covers 24 by 32 pixels, its edge pixels
        // in the outline colour and the inside in the fill if there is one.
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                if (x == x0 || x == x1 || y == y0 || y == y1)
                    set(x, y, c);
                else if (fill.isValid())
                    set(x, y, fill);
            }
    }

    void line(double x0, double y0, double x1, double y1, QColor c, int width)
    {
        // n is twice the longer extent plus one, and i runs up to n inclusive: a line from (0, 26)
        // to (6, 26) gets n = 13 and 14 samples 6/13 of a pixel apart, close enough that no pixel
        // along it is skipped.
        const int n = int(std::max(std::abs(x1 - x0), std::abs(y1 - y0)) * 2) + 1;
        for (int i = 0; i <= n; ++i) {
            const double t = double(i) / n;
            const double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
            // Each sample stamps a width-by-width square that starts width/2 (integer division)
            // before it: width 2 covers offsets -1 and 0, width 1 covers only 0.
            for (int dx = 0; dx < width; ++dx)
                for (int dy = 0; dy < width; ++dy)
                    set(x + dx - width / 2, y + dy - width / 2, c);
        }
    }

    void circle(double cx, double cy, double r, QColor c, QColor fill)
    {
        // Every pixel of the square is tested, whatever the radius, and the ring wins over the
        // fill where both apply.
        for (int y = 0; y < EquipmentPicture::kSize; ++y)
            for (int x = 0; x < EquipmentPicture::kSize; ++x) {
                const double d = std::hypot(x - cx, y - cy);
                // With r = 12, pixels whose centre-to-centre distance lies strictly between 11.3
                // and 12.7 take the outline colour.
                if (std::abs(d - r) < 0.7)
                    set(x, y, c);
                else if (fill.isValid() && d < r)
                    set(x, y, fill);
            }
    }

    void triangle(const std::vector<QPointF>& p, QColor c, QColor fill)
    {
        auto inside = [&](double x, double y) {
            const double x1 = p[0].x(), y1 = p[0].y(), x2 = p[1].x(), y2 = p[1].y(), x3 = p[2].x(),
                         y3 = p[2].y();
            // d1..d3 give the side of the point against each edge; the point is inside, or on an
            // edge, when their signs are not mixed, so either winding order of the corners works.
            const double d1 = (x - x2) * (y1 - y2) - (x1 - x2) * (y - y2);
            const double d2 = (x - x3) * (y2 - y3) - (x2 - x3) * (y - y3);
            const double d3 = (x - x1) * (y3 - y1) - (x3 - x1) * (y - y1);
            const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
            const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
            return !(neg && pos);
        };
        double min_x = p[0].x(), max_x = p[0].x(), min_y = p[0].y(), max_y = p[0].y();
        for (const QPointF& q : p) {
            min_x = std::min(min_x, q.x());
            max_x = std::max(max_x, q.x());
            min_y = std::min(min_y, q.y());
            max_y = std::max(max_y, q.y());
        }
        // The bounding box is scanned with int() truncation; the fill goes down first and the
        // three edges are then drawn over it as one-pixel lines.
        for (int y = int(min_y); y <= int(max_y); ++y)
            for (int x = int(min_x); x <= int(max_x); ++x)
                if (inside(x, y))
                    set(x, y, fill);
        for (size_t i = 0; i < p.size(); ++i) {
            const QPointF& a = p[i];
            // The modulo closes the triangle with an edge from the last corner back to the first.
            const QPointF& b = p[(i + 1) % p.size()];
            line(a.x(), a.y(), b.x(), b.y(), c, 1);
        }
    }

private:
    QImage image_;
};

// A pixel's position names its top-left corner: the middle of the pixel is half a
// pixel further.
QPointF middle(const QPointF& p) { return p + QPointF(0.5, 0.5); }

QPen outline(const QColor& colour, double width)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

} // namespace

// Built once on first use; the array is indexed by the kind's numeric value, so kinds must run
// 0..4 in the order of this list.
const EquipmentPicture& EquipmentPicture::of(Kind kind)
{
    static const std::array<EquipmentPicture, 5> pictures = {
        EquipmentPicture(pump()), EquipmentPicture(vessel()), EquipmentPicture(valve2way()),
        EquipmentPicture(valve3way()), EquipmentPicture(flowmeter())};
    return pictures[static_cast<size_t>(kind)];
}

// Replays the strokes in order on a fresh white canvas; Rect corners are truncated to int, and
// every other coordinate goes through set's rounding.
QImage EquipmentPicture::pixels() const
{
    PixelCanvas canvas;
    for (const Stroke& s : strokes_) {
        const std::vector<QPointF>& p = s.points;
        switch (s.type) {
        case Stroke::Rect:
            canvas.rect(int(p[0].x()), int(p[0].y()), int(p[1].x()), int(p[1].y()), s.colour,
                        s.fill);
            break;
        case Stroke::Line:
            canvas.line(p[0].x(), p[0].y(), p[1].x(), p[1].y(), s.colour, s.width);
            break;
        case Stroke::Circle: canvas.circle(p[0].x(), p[0].y(), s.radius, s.colour, s.fill); break;
        case Stroke::Triangle: canvas.triangle(p, s.colour, s.fill); break;
        case Stroke::Dot: canvas.set(p[0].x(), p[0].y(), s.colour); break;
        }
    }
    return canvas.image();
}

QImage EquipmentPicture::image(qreal scale) const
{
    // Scales are exact map keys; draw rounds them to hundredths so repeated zooms land on the same
    // entry.
    auto kept = images_.find(scale);
    if (kept != images_.end())
        return kept->second;
    // A few scales at most: the screens' ratios and the zoom steps in use.
    if (images_.size() > 32)
        images_.clear();
    // Only exactly 1.0 takes the pixel rules; 1.01 already goes through vector painting.
    if (scale == 1.0)
        return images_[scale] = pixels();
    // The side is rounded and at least 1: scale 1.5 gives a 60-pixel image, which with
    // devicePixelRatio 1.5 still measures 40 logical pixels.
    const int side = std::max(1, int(std::lround(kSize * scale)));
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(kWhite);
    QPainter painter(&img);
    paint(painter, QRectF(0, 0, side, side));
    painter.end();
    img.setDevicePixelRatio(scale);
    return images_[scale] = img;
}

void EquipmentPicture::draw(QPainter& painter, const QRectF& target) const
{
    const QPaintEngine* engine = painter.paintEngine();
    const QTransform device = painter.deviceTransform();
    // A cached image is used only on a raster engine whose transform is at most translation and
    // scaling; vector engines such as SVG, and rotated or sheared transforms, get paint() instead.
    if (!engine || engine->type() != QPaintEngine::Raster || device.type() > QTransform::TxScale) {
        paint(painter, target);
        return;
    }
    // The device pixels the target covers, to a hundredth: a picture for them.
    const qreal scale = std::round(device.mapRect(target).width() / kSize * 100) / 100;
    // A target whose width rounds to a scale below 0.005 draws nothing.
    if (scale <= 0)
        return;
    painter.save();
    // Smoothing covers the small gap between the rounded scale and the real one.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, image(scale));
    painter.restore();
}

void EquipmentPicture::paint(QPainter& painter, const QRectF& target) const
{
    painter.save();
    // The 40-pixel grid is mapped onto the target, with x and y scaled separately; the white fill
    // matches PixelCanvas's background.
    painter.translate(target.topLeft());
    painter.scale(target.width() / kSize, target.height() / kSize);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(QRectF(0, 0, kSize, kSize), kWhite);
    for (const Stroke& s : strokes_) {
        const std::vector<QPointF>& p = s.points;
        switch (s.type) {
        case Stroke::Rect: {
            // The outline runs through the middle of the edge pixels; the fill
            // covers what lies within it.
            const QRectF r(middle(p[0]), middle(p[1]));
            if (s.fill.isValid())
                painter.fillRect(r, s.fill);
            // Miter joins and square caps make corners and ends reach the whole edge pixel, as the
            // pixel rules fill it.
            painter.setPen(outline(s.colour, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
            break;
        }
        case Stroke::Line: {
            // A line of width w covers the pixels from w/2 before its position, so
            // its middle lies that much off the pixel's middle.
            const double shift = (s.width - 1) / 2.0 - s.width / 2;
            const QPointF off(shift, shift);
            painter.setPen(outline(s.colour, s.width));
            painter.drawLine(middle(p[0]) + off, middle(p[1]) + off);
            break;
        }
        case Stroke::Circle: {
            const QPointF c = middle(p[0]);
            // The fill goes first, without a pen, so the ring drawn after it lies on top, as in
            // PixelCanvas.
            if (s.fill.isValid()) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(s.fill);
                painter.drawEllipse(c, s.radius, s.radius);
            }
            // The ring is the pixels within 0.7 of the radius.
            painter.setPen(outline(s.colour, 1.4));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(c, s.radius, s.radius);
            break;
        }
        case Stroke::Triangle: {
            QPainterPath path;
            path.moveTo(middle(p[0]));
            path.lineTo(middle(p[1]));
            path.lineTo(middle(p[2]));
            path.closeSubpath();
            // The fill goes first and the edges are stroked over it, in the same order as
            // PixelCanvas.triangle.
            painter.fillPath(path, s.fill);
            painter.strokePath(path, outline(s.colour, 1));
            break;
        }
        // A dot fills the whole unit square from the pixel's top-left corner, so it needs no
        // middle() shift.
        case Stroke::Dot: painter.fillRect(QRectF(p[0], QSizeF(1, 1)), s.colour); break;
        }
    }
    painter.restore();
}

} // namespace flowrig
