#pragma once

#include "model/flowsheet.h"

#include <QObject>

namespace flowrig {

struct AppContext;
class Canvas;
class DesignEditor;
class MainWindow;

// The editor's menu and toolbar commands: placing items, the drawing tools and
// their line style, delete modes, Esc, Clear all, Edit text, Undo and Redo.
class EditorCommands : public QObject {
    Q_OBJECT

public:
    explicit EditorCommands(MainWindow& window);

    // Insert menu and toolbar: the next item of a kind at its starting place,
    // seeded from its kind's dialog. At twenty a warning and nothing else.
    void place(Kind kind);
    // Clear all: the design emptied, the drawing cleared.
    void clear_all();
    // Edit text: the settings dialog's Text page preset from the current label.
    void edit_text();
    // Draw, Solid and Dashed: the line style; the ticks follow it.
    void set_line_style(int style);

private:
    void update_history_actions();

    MainWindow& window_;
    AppContext& ctx_;
    Canvas& canvas_;
    DesignEditor& editor_;
};

// The Text page's "&Font": the font dialog, preset with what it holds now. A choice
// stays in `draw.font_dialog` until Apply Text reads it; a cancel changes nothing.
// False when cancelled.
bool choose_text_font(AppContext& ctx);

} // namespace flowrig
