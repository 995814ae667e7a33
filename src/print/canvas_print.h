#pragma once

#include <QSizeF>

class QPainter;
class QPrinter;

namespace flowrig {

class Canvas;

// Paint the canvas at `size` pixels: its background, then its design as vectors
// (connection lines, shapes and labels by the screen's own painter) with the shown
// icons as their pictures; no toolbar, no results grid, nothing outside the size.
// The visible canvas is not touched, so a size larger than the window needs no
// resize of it.
void paint_canvas(QPainter& painter, Canvas& canvas, QSizeF size);

// Print one page holding the canvas (as paint_canvas does) at `width_twips` by
// `height_twips`, one twip to one twip on paper, from the top-left of the printable
// area and cut at the edges of the paper. Returns 0, or the error number of a print that failed.
int print_canvas(QPrinter& printer, Canvas& canvas, double width_twips, double height_twips);

// The error number of a printer that cannot be started or finished.
inline constexpr int kPrinterError = 482;

} // namespace flowrig
