#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

namespace flowrig {

class Canvas;

// The canvas's drawing as printing puts it on paper (background, connection lines,
// shapes, icons and labels; no toolbar, no results grid), for a file or the
// clipboard.

// The part of the canvas an export covers, in canvas pixels: everything the design
// shows (the selected parts when something is selected) with a margin of 10 pixels,
// whatever part of it the window shows; the visible canvas when the design shows
// nothing.
QRect drawing_area(const Canvas& canvas);

// At `pixel_ratio` image pixels per canvas pixel.
QImage drawing_image(Canvas& canvas, double pixel_ratio);

// An SVG picture: lines, text and the built-in icons as vectors; an icon whose
// picture is a bitmap file as an embedded image.
QByteArray drawing_svg(Canvas& canvas);

// The pixel ratio a PNG export uses: 2 for a name that ends "@2x.png", otherwise
// the screen's.
double export_pixel_ratio(const Canvas& canvas, const QString& path);

// The file's bytes for `path`: SVG for a name ending ".svg", PNG otherwise.
QByteArray drawing_file_bytes(Canvas& canvas, const QString& path);

// Write the drawing to `path` as the program writes every user's file (see
// save_file_safely). False when it could not be written; `failure` then says why.
bool export_drawing(Canvas& canvas, const QString& path, QString* failure = nullptr);

} // namespace flowrig
