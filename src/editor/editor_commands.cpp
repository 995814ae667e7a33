/*
 * Wires the editor's menu actions to the DesignEditor and keeps their captions, enabled state and
 * ticks in step with it. The constructor gives Undo and Redo their shortcuts, routes them to the
 * editor, and re-captions them each time the editor reports a history change. Solid and Dashed
 * both go through set_line_style, which writes the style into the editor and then reads it back
 * for the ticks. The other commands forward to the editor, the canvas or the text page, and turn
 * their failures into messages.
 */
#include "editor/editor_commands.h"

#include "editor/design_editor.h"
#include "editor/item_seeds.h"
#include "model/drawing.h"
#include "model/report_error.h"
#include "model/run_error.h"

#include <QAction>

#include <optional>

namespace flowrig {

EditorCommands::EditorCommands(DesignEditor& editor, Canvas& canvas, ItemSeeds& seeds,
                               TextPage& text_page, ToolState& tools, Messages& messages,
                               Actions actions, QObject* parent)
    : QObject(parent), editor_(editor), canvas_(canvas), seeds_(seeds), text_page_(text_page),
      tools_(tools), messages_(messages), actions_(actions)
{
    setObjectName("editor_commands");
    // Undo and Redo name the edit they take back or do again.
    actions_.undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Redo answers to two key combinations, and both trigger the same action.
    actions_.redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(actions_.undo, &QAction::triggered, &editor_, &DesignEditor::undo);
    connect(actions_.redo, &QAction::triggered, &editor_, &DesignEditor::redo);
    // Each history change re-captions and re-enables both actions, so the menu follows the undo
    // stack.
    connect(&editor_, &DesignEditor::history_changed, this,
            &EditorCommands::update_history_actions);
    // An undone settings Apply keeps the style in force, and its ticks.
    connect(&editor_, &DesignEditor::settings_changed, this, &EditorCommands::sync_style_ticks);
    // The line style has one owner, the drawing settings; Solid and Dashed set it
    // and their ticks show it (choosing the ticked one again changes nothing).
    connect(actions_.solid, &QAction::triggered, this, [this] { set_line_style(0); });
    connect(actions_.dashed, &QAction::triggered, this, [this] { set_line_style(1); });
    // Run once here so the ticks and captions are right before the first signal arrives.
    sync_style_ticks();
    update_history_actions();
}

void EditorCommands::update_history_actions()
{
    const QUndoStack& history = editor_.history();
    // While a run is going, Undo and Redo stay disabled even when the stack holds edits.
    const bool idle = !editor_.running();
    auto caption = [](const char* verb, const QString& edit) {
        // An empty edit text gives the bare verb; an edit named "Move" gives "&Undo Move".
        return edit.isEmpty() ? QString(verb) : QString("%1 %2").arg(verb, edit);
    };
    actions_.undo->setText(caption("&Undo", history.undoText()));
    actions_.undo->setEnabled(idle && history.canUndo());
    actions_.redo->setText(caption("&Redo", history.redoText()));
    actions_.redo->setEnabled(idle && history.canRedo());
}

void EditorCommands::place(Kind kind)
{
    // The count is checked before seeding, so at the limit the kind's seed values are never read
    // and nothing is placed.
    if (editor_.sheet().count(kind) >= kItemLimit) {
        messages_.warning(kItemLimitText);
        return;
    }
    // The placement runs through trap with messages_, so its failures are dealt with there rather
    // than in this handler.
    trap(messages_, [&] { editor_.place_item(kind, seeds_.seed_values(kind)); });
}

void EditorCommands::choose_tool(CanvasToolKind kind) { canvas_.choose_tool(kind); }

void EditorCommands::clear_all() { editor_.clear_all(); }

void EditorCommands::edit_text()
{
    std::optional<int> current = tools_.current_label;
    // Without a current label there is nothing to preset: only a plain message shows, and the tool
    // state stays as it was.
    if (!current) {
        messages_.plain(kNoTextToEdit);
        return;
    }
    try {
        // The tool state changes only after label_style returns, so a RunError thrown there leaves
        // the font and edit mode untouched.
        LabelStyle style = label_style(editor_.sheet().labels, *current);
        tools_.font_dialog = style.font;
        tools_.text_edit_mode = true;
        text_page_.show_text_page(style.text, style.strike, style.underline);
    } catch (const RunError& e) {
        report_quietly(messages_, e);
    }
}

void EditorCommands::set_line_style(int style)
{
    editor_.set_line_style(style);
    // The ticks are read back from the editor's settings rather than from style, so they show
    // whatever the editor kept.
    sync_style_ticks();
}

void EditorCommands::sync_style_ticks()
{
    // Any style other than 0 or 1 leaves both entries unticked.
    const int style = editor_.draw().draw_style;
    actions_.solid->setChecked(style == 0);
    actions_.dashed->setChecked(style == 1);
}

} // namespace flowrig
