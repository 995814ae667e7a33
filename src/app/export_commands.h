#pragma once

#include "model/services.h"

#include <vector>

namespace flowrig {

class Canvas;
class MainWindow;

// The export dialog's filters; its default extension is png.
std::vector<FileFilter> drawing_filters();

// File, Export drawing: ask for a name and write the drawing there, as PNG or SVG
// by the name's extension. A failure shows a warning box.
void export_drawing_command(Canvas& canvas, FileChooser& files, Messages& messages);

// Edit, Copy drawing: the drawing onto the clipboard as a picture at the screen's
// pixel ratio.
void copy_drawing_command(Canvas& canvas, Clipboard& clipboard);

// Register both on the main window.
void wire_export(MainWindow& window);

} // namespace flowrig
