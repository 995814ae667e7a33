/*
 * Draws the toolbar's pictures in code instead of loading image files. Each image key maps to a
 * drawing function that paints on a 16-unit Sketch grid. PictureEngine is a QIconEngine holding
 * one such function; it renders the picture afresh at whatever pixel size and device pixel ratio
 * Qt asks for, and greys it for the disabled mode. toolbar_picture looks up a key and wraps its
 * drawing in an engine, and apply_toolbar_pictures sets the result on each toolbar action whose
 * "image_key" names a known drawing.
 */
#include "app/toolbar_pictures.h"

#include <QAction>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolBar>

#include <cmath>
#include <functional>
#include <map>

namespace flowrig {

namespace {

// Drawing on a 16-unit grid scaled to the pixel size. Edges snap to whole pixels and
// strokes of odd width sit on pixel centres, so straight lines stay crisp.
class Sketch {
public:
    // The scale is pixels per grid unit, so 24 pixels give 1.5. The base pen is that scale rounded
    // and at least 1: 24 pixels draw 2-pixel lines, and 16 pixels draw 1-pixel lines.
    Sketch(QPainter& painter, int pixels)
        : p_(painter), s_(pixels / 16.0), pen_(std::max(1, static_cast<int>(std::lround(s_))))
    {
        p_.setRenderHint(QPainter::Antialiasing);
    }

    // Snaps a grid coordinate to a whole-pixel boundary.
    double edge(double u) const { return std::round(u * s_); }
    // An odd-width stroke centred on a whole coordinate would straddle two pixel rows and blur, so
    // odd pens move half a pixel onto a pixel centre. At 16 pixels, a line at unit 8 lies at 8.5.
    double centre(double u) const { return edge(u) + (pen_ % 2 ? 0.5 : 0.0); }
    int pen_width() const { return pen_; }
    QPen pen(QColor c, double units = 1.0) const
    {
        // Widths stay whole pixels and never fall below 1; 2 units with a 2-pixel base pen give a
        // 4-pixel stroke. Square caps and miter joins keep ends and corners sharp.
        QPen p(c, std::max(1.0, std::round(units * pen_)));
        p.setJoinStyle(Qt::MiterJoin);
        p.setCapStyle(Qt::SquareCap);
        return p;
    }

    // A filled box from (x1, y1) to (x2, y2) with an outline inside its edges.
    void box(double x1, double y1, double x2, double y2, QColor fill, QColor outline)
    {
        // Insetting the rectangle by half a pen keeps the outline stroke wholly inside the snapped
        // edges, so a box drawn from 1 to 15 does not bleed past them.
        const double half = pen_ / 2.0;
        QRectF r(QPointF(edge(x1) + half, edge(y1) + half),
                 QPointF(edge(x2) - half, edge(y2) - half));
        // An invalid colour such as kNone means no pen or no brush.
        p_.setPen(outline.isValid() ? pen(outline) : Qt::NoPen);
        p_.setBrush(fill.isValid() ? QBrush(fill) : Qt::NoBrush);
        p_.drawRect(r);
    }
    void fill(double x1, double y1, double x2, double y2, QColor c)
    {
        // A plain fill has no outline, so its edges snap with no half-pen inset.
        p_.fillRect(QRectF(QPointF(edge(x1), edge(y1)), QPointF(edge(x2), edge(y2))), c);
    }
    void line(double x1, double y1, double x2, double y2, QColor c, double units = 1.0)
    {
        p_.setPen(pen(c, units));
        p_.drawLine(QPointF(centre(x1), centre(y1)), QPointF(centre(x2), centre(y2)));
    }
    void ellipse(double cx, double cy, double rx, double ry, QColor fill, QColor outline,
                 double units = 1.0)
    {
        p_.setPen(outline.isValid() ? pen(outline, units) : Qt::NoPen);
        p_.setBrush(fill.isValid() ? QBrush(fill) : Qt::NoBrush);
        // The centre is scaled but not snapped. The radii shrink by half the base pen so the
        // outline stays within the radius given.
        p_.drawEllipse(QPointF(cx * s_, cy * s_), rx * s_ - pen_ / 2.0, ry * s_ - pen_ / 2.0);
    }
    void polygon(std::initializer_list<QPointF> points, QColor fill, QColor outline)
    {
        QPolygonF poly;
        // Each vertex goes through centre, so polygon outlines fall on pixel centres as lines do.
        for (QPointF q : points)
            poly << QPointF(centre(q.x()), centre(q.y()));
        p_.setPen(outline.isValid() ? pen(outline) : Qt::NoPen);
        p_.setBrush(fill.isValid() ? QBrush(fill) : Qt::NoBrush);
        p_.drawPolygon(poly);
    }

private:
    QPainter& p_;
    double s_;
    int pen_;
};

const QColor kInk(40, 44, 52);
const QColor kPaper(255, 255, 255);
const QColor kSteel(120, 128, 140);
const QColor kBlue(52, 120, 210);
const QColor kWater(90, 160, 235);
const QColor kYellow(240, 196, 70);
const QColor kRed(214, 48, 49);
const QColor kGreen(46, 160, 67);
// A default-constructed QColor is invalid, and the Sketch methods read it as no fill or no
// outline.
const QColor kNone; // invalid: no fill or no outline

// The pipe that runs through the equipment pictures.
void pipe(Sketch& k) { k.line(0.5, 8, 15.5, 8, kInk); }

void draw_new(Sketch& k)
{
    k.polygon({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}}, kPaper, kInk);
    // The folded corner is painted over the page's cut corner, so it must come after the page.
    k.polygon({{10, 1}, {10, 4}, {13, 4}}, QColor(220, 224, 230), kInk);
}

void draw_open(Sketch& k)
{
    k.polygon({{1, 3}, {6, 3}, {7, 5}, {13, 5}, {13, 14}, {1, 14}}, kYellow.darker(115), kInk);
    // The front flap is drawn second so it lies over the lower part of the darker back.
    k.polygon({{3, 8}, {15, 8}, {13, 14}, {1, 14}}, kYellow, kInk);
}

void draw_save(Sketch& k)
{
    k.box(1, 1, 15, 15, kBlue, kInk);
    k.box(4, 1, 12, 7, kPaper, kInk);
    // Painted after the white box so the dark fill shows on top of it.
    k.fill(9, 2, 11, 6, kInk);
    k.box(3, 10, 13, 15, QColor(225, 230, 238), kInk);
}

void draw_delete(Sketch& k)
{
    k.line(3, 3, 13, 13, kRed, 2);
    k.line(13, 3, 3, 13, kRed, 2);
}

void draw_print(Sketch& k)
{
    k.box(4, 1, 12, 6, kPaper, kInk);
    k.box(1, 6, 15, 12, kSteel, kInk);
    k.fill(12, 8, 14, 9, kGreen);
    k.box(4, 10, 12, 15, kPaper, kInk);
    k.line(6, 12, 10, 12, kSteel);
}

void draw_flowmeter(Sketch& k)
{
    pipe(k);
    k.ellipse(8, 8, 6, 6, kPaper, kInk);
    k.line(8, 8, 11, 5, kRed);
    // The hub is drawn last so it covers the needle's base at the centre.
    k.fill(7, 7, 9, 9, kInk);
}

void draw_pump(Sketch& k)
{
    pipe(k);
    k.ellipse(8, 8, 6.5, 6.5, kBlue, kInk);
    k.polygon({{5, 4.5}, {12, 8}, {5, 11.5}}, kPaper, kInk);
}

void draw_vessel(Sketch& k)
{
    k.box(3, 2, 13, 15, kPaper, kInk);
    // The water fills inside the outline (4 to 12) so the vessel's frame stays visible around it.
    k.fill(4, 8, 12, 14, kWater);
    k.line(3, 8, 12, 8, kInk);
    k.line(1, 4, 3, 4, kInk);
    k.line(13, 13, 15, 13, kInk);
}

// Two triangles tip to tip: the body of a valve.
void valve_body(Sketch& k)
{
    k.polygon({{1, 6}, {8, 10}, {1, 14}}, kPaper, kInk);
    k.polygon({{15, 6}, {8, 10}, {15, 14}}, kPaper, kInk);
}

void draw_control_valve(Sketch& k)
{
    valve_body(k);
    k.line(8, 4, 8, 10, kInk);
    k.polygon({{4, 4}, {12, 4}, {12, 3}, {10, 1}, {6, 1}, {4, 3}}, kYellow, kInk);
}

void draw_divert_valve(Sketch& k)
{
    k.polygon({{1, 2}, {8, 6}, {1, 10}}, kPaper, kInk);
    k.polygon({{15, 2}, {8, 6}, {15, 10}}, kPaper, kInk);
    // The third triangle's apex meets the tips of the two side triangles at (8, 6).
    k.polygon({{4, 15}, {8, 6}, {12, 15}}, kYellow, kInk);
}

void draw_timer(Sketch& k)
{
    k.ellipse(8, 8, 7, 7, kPaper, kInk);
    k.line(8, 8, 8, 4, kInk);
    k.line(8, 8, 11, 8, kInk);
    k.fill(7, 7, 9, 9, kRed);
}

void draw_go(Sketch& k) { k.polygon({{3, 1}, {14, 8}, {3, 15}}, kGreen, kGreen.darker(150)); }

void draw_stop(Sketch& k) { k.box(2, 2, 14, 14, kRed, kRed.darker(150)); }

void draw_clear(Sketch& k)
{
    k.box(1, 2, 13, 14, kPaper, kInk);
    k.line(1, 6, 13, 6, kSteel);
    k.line(1, 10, 13, 10, kSteel);
    k.line(7, 2, 7, 14, kSteel);
    k.polygon({{9, 15}, {15, 9}, {15, 12}, {12, 15}}, QColor(240, 130, 150), kInk);
}

using Drawing = std::function<void(Sketch&)>;

// A function-local static, built once on the first call and shared by every later lookup. Keys
// match exactly, case included.
const std::map<QString, Drawing>& drawings()
{
    static const std::map<QString, Drawing> all = {
        {"inew", draw_new},           {"iopen", draw_open},   {"isave", draw_save},
        {"idelete", draw_delete},     {"iprint", draw_print}, {"iflowmeter", draw_flowmeter},
        {"ipump", draw_pump},         {"ivess", draw_vessel}, {"i2way", draw_control_valve},
        {"i3way", draw_divert_valve}, {"itimer", draw_timer}, {"igo", draw_go},
        {"istop", draw_stop},         {"iclear", draw_clear},
    };
    return all;
}

// Draws the picture afresh for every size and scale it is asked for.
class PictureEngine : public QIconEngine {
public:
    explicit PictureEngine(Drawing drawing) : drawing_(std::move(drawing)) {}

    // Renders at the rect's size times the device pixel ratio, so a 16 by 16 rect on a ratio-2
    // screen gets a 32 by 32 pixmap drawn into it.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = scaledPixmap(rect.size() * dpr, mode, state, dpr);
        painter->drawPixmap(rect, pm);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return render(size, mode, state);
    }
    // QIcon hands over the size in device pixels already.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        // Tagging the pixmap with its ratio makes Qt draw it at its logical size rather than its
        // pixel size.
        QPixmap pm = render(size, mode, state);
        pm.setDevicePixelRatio(scale);
        return pm;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Pictures are square, so the largest square that fits is reported.
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }
    QIconEngine* clone() const override { return new PictureEngine(drawing_); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // These sizes are only offered as hints; render draws at any size asked for.
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48)};
    }

private:
    QPixmap render(QSize size, QIcon::Mode mode, QIcon::State) const
    {
        // At least one pixel, so an empty or negative size still yields a valid image. A
        // non-square request is drawn square at the smaller side.
        const int side = std::max(1, std::min(size.width(), size.height()));
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The painter lives in its own scope, so it has finished with the image before the
            // pixels are read and changed below.
            QPainter p(&image);
            Sketch sketch(p, side);
            drawing_(sketch);
        }
        if (mode == QIcon::Disabled) {
            // Grey and faint, as disabled buttons are.
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    // The pixels are stored premultiplied, so each is unpremultiplied before
                    // taking its grey, then premultiplied again with half its alpha.
                    const QColor c = QColor::fromRgba(qUnpremultiply(line[x]));
                    const int g = qGray(c.rgb());
                    line[x] = qPremultiply(qRgba(g, g, g, c.alpha() / 2));
                }
            }
        }
        return QPixmap::fromImage(image);
    }

    Drawing drawing_;
};

} // namespace

QIcon toolbar_picture(const QString& image_key)
{
    auto it = drawings().find(image_key);
    if (it == drawings().end())
        return QIcon();
    // QIcon takes ownership of the engine it is given.
    return QIcon(new PictureEngine(it->second));
}

void apply_toolbar_pictures(QToolBar* toolbar)
{
    if (!toolbar)
        return;
    for (QAction* a : toolbar->actions()) {
        // An unknown or missing key gives a null icon, so such actions keep the icon they had.
        const QIcon icon = toolbar_picture(a->property("image_key").toString());
        if (!icon.isNull())
            a->setIcon(icon);
    }
}

} // namespace flowrig
