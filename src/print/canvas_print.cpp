#include "print/canvas_print.h"

#include "editor/canvas.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace flowrig {

namespace {

bool printed_child(const QWidget* w)
{
    if (w->isWindow() || w->isHidden())
        return false;
    // The toolbar and the results grid lie over the canvas but are no part of the drawing.
    const QString name = w->objectName();
    return name != "Toolbar1" && name != "datad_grid";
}

} // namespace

void paint_canvas(QPainter& painter, Canvas& canvas, QSizeF size)
{
    const QRectF area(QPointF(0, 0), size);
    // An empty area would be an empty clip, which some paint engines read as none.
    if (area.isEmpty())
        return;
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    painter.fillRect(area, canvas.background());
    const QImage& back = canvas.back_image();
    if (!back.isNull())
        painter.drawImage(QPointF(0, 0), back);
    // Children in stacking order, bottom first.
    for (QObject* o : canvas.children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !printed_child(w))
            continue;
        if (!area.intersects(QRectF(w->geometry())))
            continue;
        w->render(&painter, w->pos(), QRegion(),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    painter.restore();
}

int print_canvas(QPrinter& printer, Canvas& canvas, double width_twips, double height_twips)
{
    // A PDF with no file name fails to start in a way that leaves Qt's printer
    // marked as printing: do not start it.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
        return kPrinterError;
    QPainter painter;
    if (!painter.begin(&printer))
        return kPrinterError;
    // One twip of the canvas to one twip on paper: a canvas pixel is
    // twips_per_pixel twips, a printer unit is 1440 / resolution twips.
    const double scale = canvas.twips_per_pixel() * printer.resolution() / 1440.0;
    painter.scale(scale, scale);
    const QSizeF size(std::max(0.0, width_twips) / canvas.twips_per_pixel(),
                      std::max(0.0, height_twips) / canvas.twips_per_pixel());
    // The painter's origin is the top-left of the printable area; the paper reaches
    // past it by the margins.
    const int res = printer.resolution();
    const QPageLayout layout = printer.pageLayout();
    QRectF paper(layout.fullRectPixels(res));
    paper.moveTopLeft(printer.fullPage() ? QPointF(0, 0)
                                         : -QPointF(layout.paintRectPixels(res).topLeft()));
    painter.setClipRect(QRectF(paper.topLeft() / scale, paper.size() / scale));
    paint_canvas(painter, canvas, size);
    const bool ended = painter.end();
    if (!ended || printer.printerState() == QPrinter::Error)
        return kPrinterError;
    return 0;
}

} // namespace flowrig
