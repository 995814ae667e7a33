#pragma once

#include <QObject>

class QLabel;
class QStatusBar;

namespace flowrig {

class Canvas;
class Clipboard;
class EditorCommands;
class MainWindow;
class ResultsCommands;
struct MenuActions;
struct ToolState;

// The canvas's own commands in the window: Edit's Cut, Copy, Paste, Duplicate and
// Align; Display's zoom entries, Snap to grid and Item names; the zoom in the status
// bar; and what the canvas asks of the window (a label's text, a curve in Trends, a
// line in the status bar).
class CanvasCommands : public QObject {
    Q_OBJECT

public:
    // What the commands work on; `clipboard` and `results` may be absent.
    struct Parts {
        Canvas& canvas;
        const MenuActions& menu;
        QStatusBar& status_bar;
        ToolState& tools;
        EditorCommands& editor_commands;
        Clipboard* clipboard;
        ResultsCommands* results;
    };
    CanvasCommands(const Parts& parts, QObject* parent);

    void cut();
    void copy();
    void paste();
    void duplicate();

private:
    void show_zoom(double zoom);
    void plot(int slot);

    Canvas& canvas_;
    QStatusBar& status_bar_;
    Clipboard* clipboard_;
    ResultsCommands* results_;
    QLabel* zoom_label_;
};

// Builds the canvas's commands on the main window.
void wire_canvas(MainWindow& window);

} // namespace flowrig
