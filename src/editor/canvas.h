#pragma once

#include "model/services.h"

#include <QColor>
#include <QImage>
#include <QWidget>

namespace flowrig {

struct AppContext;

// The main window's client area under the menu bar. Positions are twips in the
// tables; the widget converts with the screen's logical DPI (15 twips per pixel at
// 96 DPI). Everything drawn goes into a persistent back image that every expose
// shows; icons, labels, the toolbar and the results grid are child widgets above it.
class Canvas : public QWidget, public CanvasPainter {
    Q_OBJECT

public:
    explicit Canvas(AppContext& ctx, QWidget* parent = nullptr);

    double twips_per_pixel() const { return twips_per_pixel_; }
    int to_pixels(double twips) const;
    double to_twips(int pixels) const { return pixels * twips_per_pixel_; }

    void set_background(QColor colour);
    QColor background() const { return background_; }

    // CanvasPainter: drawing into the back image.
    void clear() override;
    void line(double x1, double y1, double x2, double y2, const Pen& pen) override;
    void rectangle(double x1, double y1, double x2, double y2, const Pen& pen) override;
    void circle(double cx, double cy, double radius, const Pen& pen) override;

    const QImage& back_image() const { return back_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    AppContext& ctx_;

private:
    QPen qt_pen(const Pen& pen) const;
    void ensure_back_image();

    double twips_per_pixel_ = 15.0;
    QColor background_ = Qt::white;
    QImage back_;
};

} // namespace flowrig
