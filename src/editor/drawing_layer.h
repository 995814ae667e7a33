#pragma once

#include "model/services.h"

#include <QGraphicsItem>
#include <QImage>

#include <map>
#include <tuple>
#include <vector>

namespace flowrig {

// The canvas's one drawing layer under the icons and labels: connection lines,
// shapes, and while a tool works its rubber band or delete box. It keeps every
// stroke drawn since it was last cleared and shows them in the order they came, as
// a persistent picture would, at any zoom and on any screen.
class DrawingLayer : public QGraphicsItem, public CanvasPainter {
public:
    // `twips_per_pixel`: twips per scene unit (one pixel at 100 %).
    explicit DrawingLayer(double twips_per_pixel);

    // CanvasPainter, in twips.
    void clear() override;
    void line(double x1, double y1, double x2, double y2, const Pen& pen) override;
    void rectangle(double x1, double y1, double x2, double y2, const Pen& pen) override;
    void circle(double cx, double cy, double radius, const Pen& pen) override;

    // The strokes in scene units, and where they reach (pens included).
    int stroke_count() const { return static_cast<int>(strokes_.size() - covered_); }
    QRectF strokes_rect() const { return reach_; }

    // The layer covers the whole scene.
    void set_rect(const QRectF& rect);
    // The area, from the scene's origin, that a view at 100 % shows from a picture
    // of its device pixels: the largest its viewport has been, as the canvas's back
    // image always was, so the strokes there come out pixel for pixel as they did
    // (dashes of a stroke that leaves the picture take their phase from its edge).
    void grow_picture(QSize size);
    QSize picture_size() const { return picture_size_; }

    QRectF boundingRect() const override { return rect_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The strokes onto any painter at `twips_per_unit` twips per device unit, pens
    // `pen_scale` device units a pixel (exports, printing).
    void paint_strokes(QPainter& painter, double twips_per_unit, double pen_scale) const;

private:
    struct Stroke {
        char what; // 'L' line, 'R' rectangle, 'O' circle
        double a, b, c, d;
        Pen pen;
        QRectF reach;         // scene units
        bool covered = false; // a later stroke draws every pixel of this one
    };
    // Strokes of the same figure, style and width cover the same pixels.
    using Figure = std::tuple<char, double, double, double, double, int, int>;
    void add(Stroke stroke);
    void compact();
    void draw_stroke(CanvasPainter& painter, const Stroke& stroke) const;
    // Brings the picture up to date for a device of `dpr` device pixels a pixel.
    void update_picture(double dpr);

    double twips_per_pixel_;
    std::vector<Stroke> strokes_;
    std::map<Figure, size_t> latest_; // the last stroke of each figure
    size_t covered_ = 0;
    QRectF reach_;
    QRectF rect_;
    QSize picture_size_; // pixels
    QImage picture_;     // device pixels
    size_t painted_ = 0; // strokes the picture holds
    QRect painted_area_; // pixels of the picture that hold them
};

} // namespace flowrig
