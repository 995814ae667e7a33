#pragma once

#include <QObject>

class QLabel;

namespace flowrig {

class Canvas;
class MainWindow;

// The canvas's own commands in the window: Edit's Cut, Copy, Paste, Duplicate and
// Align; Display's zoom entries, Snap to grid and Item names; the zoom in the status
// bar; and what the canvas asks of the window (a label's text, a curve in Trends, a
// line in the status bar).
class CanvasCommands : public QObject {
    Q_OBJECT

public:
    explicit CanvasCommands(MainWindow& window);

    void cut();
    void copy();
    void paste();
    void duplicate();

private:
    void show_zoom(double zoom);
    void plot(int slot);

    MainWindow& window_;
    Canvas& canvas_;
    QLabel* zoom_label_;
};

// Builds the canvas's commands on the main window.
void wire_canvas(MainWindow& window);

} // namespace flowrig
