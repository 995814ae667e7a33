#include "print/canvas_print.h"

#include "editor/canvas.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace flowrig {

namespace {

// The canvas's background and its design in units of `twips_per_unit` twips,
// within `size` of those units: the connection lines, shapes and labels as
// vectors by the screen's own painter, the icons as their pictures.
void paint_design_area(QPainter& painter, const Canvas& canvas, QSizeF size, double twips_per_unit,
                       double pen_scale)
{
    const QRectF area(QPointF(0, 0), size);
    // An empty area would be an empty clip, which some paint engines read as none.
    if (area.isEmpty())
        return;
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    painter.fillRect(area, canvas.background());
    canvas.paint_design(painter, twips_per_unit, pen_scale);
    painter.restore();
}

} // namespace

void paint_canvas(QPainter& painter, Canvas& canvas, QSizeF size)
{
    paint_design_area(painter, canvas, size, canvas.twips_per_pixel(), 1.0);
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
    // Drawn in the printer's own units, so that label fonts take their point sizes
    // on paper: one twip of the canvas is one twip there, and a pen a pixel wide on
    // screen is as wide on paper.
    const int res = printer.resolution();
    const double twips_per_unit = 1440.0 / res;
    const double pen_scale = canvas.twips_per_pixel() / twips_per_unit;
    // The painter's origin is the top-left of the printable area; the paper reaches
    // past it by the margins.
    const QPageLayout layout = printer.pageLayout();
    QRectF paper(layout.fullRectPixels(res));
    paper.moveTopLeft(printer.fullPage() ? QPointF(0, 0)
                                         : -QPointF(layout.paintRectPixels(res).topLeft()));
    painter.setClipRect(paper);
    paint_design_area(painter, canvas,
                      QSizeF(std::max(0.0, width_twips), std::max(0.0, height_twips)) /
                          twips_per_unit,
                      twips_per_unit, pen_scale);
    const bool ended = painter.end();
    if (!ended || printer.printerState() == QPrinter::Error)
        return kPrinterError;
    return 0;
}

} // namespace flowrig
