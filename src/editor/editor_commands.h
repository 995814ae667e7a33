#pragma once

#include "editor/canvas.h"
#include "model/flowsheet.h"
#include "model/services.h"
#include "model/tool_state.h"

#include <QObject>

class QAction;

namespace flowrig {

class DesignEditor;
class ItemSeeds;
class TextPage;

// The editor's menu and toolbar commands: placing items, the drawing tools and
// their line style, delete modes, Esc, Clear all, Edit text, Undo and Redo.
class EditorCommands : public QObject {
    Q_OBJECT

public:
    // The menu entries whose captions, ticks and availability it keeps.
    struct Actions {
        QAction* undo = nullptr;
        QAction* redo = nullptr;
        QAction* solid = nullptr;
        QAction* dashed = nullptr;
    };

    EditorCommands(DesignEditor& editor, Canvas& canvas, ItemSeeds& seeds, TextPage& text_page,
                   ToolState& tools, Messages& messages, Actions actions,
                   QObject* parent = nullptr);

    // Insert menu and toolbar: the next item of a kind at its starting place,
    // seeded from its kind's dialog. At twenty a warning and nothing else.
    void place(Kind kind);
    // Draw and Edit menus, the toolbar's Delete: a tool of the canvas.
    void choose_tool(CanvasToolKind kind);
    // Clear all: the design emptied, the drawing cleared.
    void clear_all();
    // Edit text: the settings dialog's Text page preset from the current label.
    void edit_text();
    // Draw, Solid and Dashed: the line style; the ticks follow it.
    void set_line_style(int style);
    // The Draw menu's Solid and Dashed ticks from the one line style.
    void sync_style_ticks();
    // The texts and availability of Undo and Redo.
    void update_history_actions();

private:
    DesignEditor& editor_;
    Canvas& canvas_;
    ItemSeeds& seeds_;
    TextPage& text_page_;
    ToolState& tools_;
    Messages& messages_;
    Actions actions_;
};

} // namespace flowrig
