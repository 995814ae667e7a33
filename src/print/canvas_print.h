#pragma once

#include <QSizeF>

class QPainter;
class QPrinter;

namespace flowrig {

class Canvas;

// Paint the canvas as it shows at `size` pixels: its background, the back image
// (connection lines and shapes) and its icons and labels, without the toolbar and
// the results grid. Nothing outside the size is painted. The visible canvas is not
// touched, so a size larger than the window needs no resize of it.
void paint_canvas(QPainter& painter, Canvas& canvas, QSizeF size);

// Print one page holding the canvas at `width_twips` by `height_twips`, one twip to
// one twip on paper, from the top-left of the printable area and cut at the edges
// of the paper. Returns 0, or the error number of a print that failed.
int print_canvas(QPrinter& printer, Canvas& canvas, double width_twips, double height_twips);

// The error number of a printer that cannot be started or finished.
inline constexpr int kPrinterError = 482;

} // namespace flowrig
