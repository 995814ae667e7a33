#pragma once

#include "model/flowsheet.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <map>
#include <vector>

class QPainter;

namespace flowrig {

// The picture of an equipment kind, 40 by 40 pixels, described as strokes (lines,
// rectangles, circles, triangles, dots) rather than pixels. At one device pixel per
// pixel it is drawn by the rules the original bitmaps were drawn with, so it shows
// exactly as they do; at any other scale, and on vector devices (SVG), it is drawn
// as vectors, so it stays sharp.
class EquipmentPicture {
public:
    static constexpr int kSize = 40;

    struct Stroke {
        enum Type { Rect, Line, Circle, Triangle, Dot };
        Type type;
        // Pixel positions: Rect two corners, Line its ends, Circle its centre,
        // Triangle its corners, Dot the pixel.
        std::vector<QPointF> points;
        QColor colour;
        QColor fill;       // invalid: none
        int width = 1;     // Line: pixels
        double radius = 0; // Circle
    };

    static const EquipmentPicture& of(Kind kind);

    const std::vector<Stroke>& strokes() const { return strokes_; }

    // The picture at `scale` device pixels per pixel (its devicePixelRatio): at 1
    // pixel for pixel as the bitmaps, otherwise drawn as vectors. Kept once made.
    QImage image(qreal scale) const;

    // Into `target` on any painter: on a screen or an image the picture made for the
    // device's pixels (so at one device pixel per pixel exactly the bitmap), on a
    // vector device (SVG, PDF) as vectors.
    void draw(QPainter& painter, const QRectF& target) const;

    // Draw as vectors into `target`.
    void paint(QPainter& painter, const QRectF& target) const;

private:
    explicit EquipmentPicture(std::vector<Stroke> strokes) : strokes_(std::move(strokes)) {}
    QImage pixels() const;

    std::vector<Stroke> strokes_;
    mutable std::map<qreal, QImage> images_; // by scale
};

} // namespace flowrig
