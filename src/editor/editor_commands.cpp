#include "editor/editor_commands.h"

#include "app/main_window.h"
#include "editor/canvas.h"
#include "editor/canvas_item.h"
#include "editor/design_editor.h"
#include "model/drawing.h"
#include "model/report_error.h"
#include "model/run_error.h"
#include "settings/ui/settings_commands.h"

#include <QAction>

#include <optional>

namespace flowrig {

namespace {

constexpr const char* kItemLimitText =
    "The number limit for this kind of item has been reached (20 items for each kind)";

} // namespace

EditorCommands::EditorCommands(MainWindow& window)
    : QObject(&window), window_(window), ctx_(window.context()), canvas_(*window.canvas()),
      editor_(window.editor())
{
    setObjectName("editor_commands");
    const MenuActions& m = window.menu();
    const ToolbarActions& t = window.tools();

    struct Placing {
        QAction* menu;
        QAction* button;
        Kind kind;
    };
    for (const Placing& p :
         {Placing{m.mnupump, t.gand, Kind::Pump}, Placing{m.mnuvessels, t.nand, Kind::Vessel},
          Placing{m.mnucontrolvalve, t.orgate, Kind::ControlValve},
          Placing{m.mnuvalves, t.ngate, Kind::DivertValve},
          Placing{m.mnuflowmeter, t.nor, Kind::Flowmeter}}) {
        const Kind kind = p.kind;
        connect(p.menu, &QAction::triggered, this, [this, kind] { place(kind); });
        connect(p.button, &QAction::triggered, this, [this, kind] { place(kind); });
    }

    auto tool = [this](QAction* action, void (DrawTool::*choose)()) {
        connect(action, &QAction::triggered, this, [this, choose] {
            (canvas_.tool().*choose)();
            canvas_.sync_pointer();
        });
    };
    tool(m.mnuproline, &DrawTool::choose_line);
    tool(m.mnuprodline, &DrawTool::choose_dline);
    tool(m.mnuproarrow, &DrawTool::choose_arrow);
    tool(m.mnuprocircle, &DrawTool::choose_circle);
    tool(m.mnuprosquare, &DrawTool::choose_square);
    tool(m.mnudeleteline, &DrawTool::choose_delete_line);
    tool(m.mnuedititem, &DrawTool::choose_delete_item);
    tool(t.del, &DrawTool::choose_delete_item);

    // The line style has one owner, the drawing settings; Solid and Dashed set it
    // and their ticks show it (choosing the ticked one again changes nothing).
    connect(m.mnuprosolid, &QAction::triggered, this, [this] { set_line_style(0); });
    connect(m.mnuprodashed, &QAction::triggered, this, [this] { set_line_style(1); });
    window.sync_style_ticks();

    connect(&window, &MainWindow::escape_pressed, &canvas_, &Canvas::escape);
    connect(m.mnuclearall, &QAction::triggered, this, &EditorCommands::clear_all);
    connect(m.mnueditext, &QAction::triggered, this, &EditorCommands::edit_text);

    // Undo and Redo name the edit they take back or do again.
    m.mnuundo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m.mnuredo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(m.mnuundo, &QAction::triggered, &editor_, &DesignEditor::undo);
    connect(m.mnuredo, &QAction::triggered, &editor_, &DesignEditor::redo);
    connect(&editor_, &DesignEditor::history_changed, this,
            &EditorCommands::update_history_actions);
    update_history_actions();
}

void EditorCommands::update_history_actions()
{
    const MenuActions& m = window_.menu();
    const QUndoStack& history = editor_.history();
    const bool idle = !editor_.running();
    auto caption = [](const char* verb, const QString& edit) {
        return edit.isEmpty() ? QString(verb) : QString("%1 %2").arg(verb, edit);
    };
    m.mnuundo->setText(caption("&Undo", history.undoText()));
    m.mnuundo->setEnabled(idle && history.canUndo());
    m.mnuredo->setText(caption("&Redo", history.redoText()));
    m.mnuredo->setEnabled(idle && history.canRedo());
}

void EditorCommands::place(Kind kind)
{
    const int n = ctx_.sheet.count(kind);
    if (n >= kItemLimit) {
        ctx_.msg().warning(kItemLimitText);
        return;
    }
    editor_.edit(QString("Place %1 %2").arg(kind_name(kind)).arg(n), [&] {
        trap(ctx_.msg(), [&] {
            const int slot = slot_of(kind, n);
            const QPointF start = ItemPool::icon_start(kind, n);
            ctx_.sheet.item_places[static_cast<size_t>(slot)] = {true, start.x(), start.y()};
            ItemPool::set_picture(*canvas_.icon(kind, n), load_item_bitmap(ctx_.program_dir, kind));
            editor_.seed_item(kind, slot);
            ctx_.sheet.count(kind) = n + 1;
        });
    });
}

void EditorCommands::clear_all()
{
    editor_.edit("Clear All", [&] { ctx_.sheet.clear_design(); });
}

void EditorCommands::edit_text()
{
    std::optional<int> current = editor_.current_label();
    if (!current) {
        ctx_.msg().plain(kNoTextToEdit);
        return;
    }
    try {
        LabelStyle style = label_style(ctx_.sheet.labels, *current);
        ctx_.draw.font_dialog = style.font;
        editor_.set_text_edit_mode(true);
        show_text_page(window_, style.text, style.strike, style.underline);
    } catch (const RunError& e) {
        report_quietly(ctx_.msg(), e);
    }
}

void EditorCommands::set_line_style(int style)
{
    ctx_.draw.draw_style = style;
    window_.sync_style_ticks();
}

bool choose_text_font(AppContext& ctx)
{
    if (!ctx.files)
        return false;
    std::optional<FontChoice> font = ctx.files->choose_font(ctx.draw.font_dialog);
    if (!font)
        return false;
    ctx.draw.font_dialog = *font;
    return true;
}

} // namespace flowrig
