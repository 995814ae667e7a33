#include "print/drawing_export.h"

#include "editor/canvas.h"
#include "editor/canvas_scene.h"
#include "files/safe_save.h"
#include "model/design_boxes.h"
#include "model/run_error.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

#include <cmath>
#include <optional>

namespace flowrig {

namespace {

constexpr int kMargin = 10; // pixels around the drawing

// The drawing within `area` of the canvas, its top-left at the painter's origin.
void paint_area(QPainter& painter, const Canvas& canvas, const QRect& area)
{
    painter.translate(-area.topLeft());
    painter.setClipRect(area, Qt::IntersectClip);
    painter.fillRect(area, canvas.background());
    canvas.paint_design(painter, canvas.twips_per_pixel(), 1.0, true);
}

} // namespace

QRect drawing_area(const Canvas& canvas)
{
    // The selection when there is one, else the whole design.
    const std::optional<Box> box =
        canvas.selection().empty()
            ? design_extent(canvas.sheet(), canvas.design_scene())
            : selection_extent(canvas.sheet(), canvas.selection(), canvas.design_scene());
    if (!box)
        return canvas.rect();
    const double t = canvas.twips_per_pixel();
    const QPoint top_left(int(std::floor(box->left / t)), int(std::floor(box->top / t)));
    const QPoint bottom_right(int(std::ceil(box->right / t)), int(std::ceil(box->bottom / t)));
    return QRect(top_left, bottom_right).adjusted(-kMargin, -kMargin, kMargin, kMargin);
}

QImage drawing_image(Canvas& canvas, double pixel_ratio)
{
    const QRect area = drawing_area(canvas);
    QImage image((QSizeF(area.size()) * pixel_ratio).toSize().expandedTo(QSize(1, 1)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixel_ratio);
    image.fill(canvas.background());
    QPainter painter(&image);
    paint_area(painter, canvas, area);
    painter.end();
    return image;
}

QByteArray drawing_svg(Canvas& canvas)
{
    const QRect area = drawing_area(canvas);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(area.size());
    svg.setViewBox(QRect(QPoint(0, 0), area.size()));
    // The canvas's resolution, so that label fonts keep their size on the picture.
    svg.setResolution(canvas.logicalDpiX());
    svg.setTitle("Flowrig design");
    QPainter painter(&svg);
    paint_area(painter, canvas, area);
    painter.end();
    return bytes;
}

double export_pixel_ratio(const Canvas& canvas, const QString& path)
{
    if (path.endsWith("@2x.png", Qt::CaseInsensitive))
        return 2.0;
    return canvas.devicePixelRatioF();
}

QByteArray drawing_file_bytes(Canvas& canvas, const QString& path)
{
    if (path.endsWith(".svg", Qt::CaseInsensitive))
        return drawing_svg(canvas);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    drawing_image(canvas, export_pixel_ratio(canvas, path)).save(&buffer, "PNG");
    return png;
}

bool export_drawing(Canvas& canvas, const QString& path, QString* failure)
{
    // The whole picture is made in memory first, so that the file is written in one
    // checked step and a failure leaves the previous file as it was.
    const QByteArray bytes = drawing_file_bytes(canvas, path);
    try {
        if (bytes.isEmpty())
            throw RunError(err::kInvalidPicture);
        save_file_safely(path.toStdString(), std::string_view(bytes.constData(), bytes.size()));
        return true;
    } catch (const RunError& e) {
        if (failure)
            *failure = QString::fromStdString(e.description());
        return false;
    }
}

} // namespace flowrig
