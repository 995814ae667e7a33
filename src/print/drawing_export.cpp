#include "print/drawing_export.h"

#include "editor/canvas.h"
#include "files/safe_save.h"
#include "model/run_error.h"
#include "print/canvas_print.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

#include <cmath>

namespace flowrig {

QImage drawing_image(Canvas& canvas, double pixel_ratio)
{
    const QSize size = canvas.size();
    QImage image((QSizeF(size) * pixel_ratio).toSize().expandedTo(QSize(1, 1)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixel_ratio);
    image.fill(canvas.background());
    QPainter painter(&image);
    paint_canvas(painter, canvas, QSizeF(size));
    painter.end();
    return image;
}

QByteArray drawing_svg(Canvas& canvas)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(canvas.size());
    svg.setViewBox(QRect(QPoint(0, 0), canvas.size()));
    // The canvas's resolution, so that label fonts keep their size on the picture.
    svg.setResolution(canvas.logicalDpiX());
    svg.setTitle("Flowrig design");
    QPainter painter(&svg);
    paint_canvas(painter, canvas, QSizeF(canvas.size()));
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
