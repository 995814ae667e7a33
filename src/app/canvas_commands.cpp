/*
 * Binds the main window's Edit and Display actions, and the canvas's own requests, to canvas
 * operations. The constructor sets shortcuts, connects each action, builds the Align submenu
 * beside Cut, and adds a zoom label to the status bar. The object is parented to the window and
 * lives as long as it does. Copy and Paste move fragments through the clipboard under the fragment
 * MIME type, while Duplicate pastes a fresh copy of the selection and leaves the clipboard as it
 * was.
 */
#include "app/canvas_commands.h"

#include "app/main_window.h"
#include "app/results_commands.h"
#include "app/trends_dock.h"
#include "editor/canvas.h"
#include "editor/editor_commands.h"
#include "files/fragment_text.h"
#include "model/arrange.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

#include <cmath>

namespace flowrig {

namespace {

// Status messages from the canvas and from plot stay for eight seconds.
constexpr int kStatusMilliseconds = 8000;

} // namespace

CanvasCommands::CanvasCommands(const Parts& parts, QObject* parent)
    : QObject(parent), canvas_(parts.canvas), status_bar_(parts.status_bar),
      clipboard_(parts.clipboard), results_(parts.results), zoom_label_(new QLabel)
{
    setObjectName("canvas_commands");
    const MenuActions& m = parts.menu;

    m.mnucut->setShortcut(QKeySequence::Cut);
    m.mnucopy->setShortcut(QKeySequence::Copy);
    m.mnupaste->setShortcut(QKeySequence::Paste);
    m.mnuduplicate->setShortcut(Qt::CTRL | Qt::Key_D);
    connect(m.mnucut, &QAction::triggered, this, &CanvasCommands::cut);
    connect(m.mnucopy, &QAction::triggered, this, &CanvasCommands::copy);
    connect(m.mnupaste, &QAction::triggered, this, &CanvasCommands::paste);
    connect(m.mnuduplicate, &QAction::triggered, this, &CanvasCommands::duplicate);
    // A copy the canvas asks for itself goes through the same checks as the menu entry.
    connect(&canvas_, &Canvas::copy_requested, this, &CanvasCommands::copy);

    // Edit, Align: edges and centres of two or more, equal gaps for three or more.
    if (auto* edit = qobject_cast<QMenu*>(m.mnucut->parent())) {
        // The submenu goes into whichever menu holds Cut; if Cut's parent is not a QMenu, no Align
        // entries are made at all.
        QMenu* align = edit->addMenu("&Align");
        align->setObjectName("mnualign");
        align->menuAction()->setObjectName("mnualign");
        struct Entry {
            const char* name;
            const char* caption;
            int alignment; // Alignment, or -1 / -2 distribute across / down
        };
        const Entry entries[] = {
            {"mnualignleft", "&Left edges", int(Alignment::Left)},
            {"mnualignright", "&Right edges", int(Alignment::Right)},
            {"mnualigntop", "&Top edges", int(Alignment::Top)},
            {"mnualignbottom", "&Bottom edges", int(Alignment::Bottom)},
            {"mnualigncentresx", "Centres &across", int(Alignment::CentresX)},
            {"mnualigncentresy", "Centres &down", int(Alignment::CentresY)},
            {"mnudistributex", "Distribute ac&ross", -1},
            {"mnudistributey", "Distribute do&wn", -2},
        };
        for (const Entry& e : entries) {
            QAction* a = align->addAction(e.caption);
            a->setObjectName(e.name);
            // The lambda captures this copy of the value, since the entries array is gone once the
            // constructor returns.
            const int alignment = e.alignment;
            // The canvas is the connection's context, so these entries stop acting once the canvas
            // is destroyed.
            connect(a, &QAction::triggered, &canvas_, [this, alignment] {
                // Non-negative values are Alignment values passed on as ints; -1 distributes
                // across (true) and -2 distributes down (false).
                if (alignment >= 0)
                    canvas_.align(alignment);
                else
                    canvas_.distribute(alignment == -1);
            });
        }
    }

    // Ctrl+= is a second zoom-in shortcut, so zooming in needs no Shift where plus shares the
    // equals key.
    m.mnuzoomin->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    m.mnuzoomout->setShortcut(Qt::CTRL | Qt::Key_Minus);
    m.mnuzoomreset->setShortcut(Qt::CTRL | Qt::Key_0);
    connect(m.mnuzoomin, &QAction::triggered, &canvas_, &Canvas::zoom_in);
    connect(m.mnuzoomout, &QAction::triggered, &canvas_, &Canvas::zoom_out);
    connect(m.mnuzoomreset, &QAction::triggered, &canvas_, &Canvas::zoom_reset);
    connect(m.mnuzoomfit, &QAction::triggered, &canvas_, &Canvas::zoom_to_fit);
    // Both toggles start unchecked and are connected only afterwards, so the canvas gets no signal
    // for this initial state, only for later clicks.
    m.mnusnap->setCheckable(true);
    m.mnusnap->setChecked(false);
    connect(m.mnusnap, &QAction::toggled, &canvas_, &Canvas::set_snap);
    m.mnuitemnames->setCheckable(true);
    m.mnuitemnames->setChecked(false);
    connect(m.mnuitemnames, &QAction::toggled, &canvas_, &Canvas::set_item_names);

    // The zoom shows in the status bar while it is not 100 %.
    zoom_label_->setObjectName("zoom_level");
    // The label stays hidden until show_zoom reports a zoom that rounds to something other than
    // 100 %.
    zoom_label_->hide();
    // addPermanentWidget reparents the label into the status bar, which then deletes it; that is
    // why it was made without a parent.
    status_bar_.addPermanentWidget(zoom_label_);
    connect(&canvas_, &Canvas::zoom_changed, this, &CanvasCommands::show_zoom);

    connect(&canvas_, &Canvas::status_message, this,
            [this](const QString& text) { status_bar_.showMessage(text, kStatusMilliseconds); });
    ToolState& tools = parts.tools;
    EditorCommands& editor_commands = parts.editor_commands;
    // The label index is put in the tool state before edit_text runs, so it is in place when the
    // edit starts.
    connect(&canvas_, &Canvas::text_edit_requested, this, [&tools, &editor_commands](int label) {
        tools.current_label = label;
        editor_commands.edit_text();
    });
    connect(&canvas_, &Canvas::plot_requested, this, &CanvasCommands::plot);
}

void CanvasCommands::show_zoom(double zoom)
{
    // The zoom is rounded to the nearest whole percent: 1.5 shows "Zoom 150 %", while 0.999 gives
    // 99.9, rounds to 100 and hides the label.
    const int percent = static_cast<int>(std::lround(zoom * 100));
    zoom_label_->setText(QString("Zoom %1 %").arg(percent));
    zoom_label_->setVisible(percent != 100);
}

void CanvasCommands::copy()
{
    // Nothing happens when the selection is empty or there is no clipboard service.
    if (canvas_.selection().empty() || !clipboard_)
        return;
    clipboard_->set_data(kFragmentMimeType, canvas_.copy_selection());
}

void CanvasCommands::cut()
{
    if (canvas_.selection().empty())
        return;
    // Copy runs first, while the selection still exists to be serialised, and only then is the
    // selection deleted.
    copy();
    canvas_.delete_selection();
}

void CanvasCommands::paste()
{
    if (!clipboard_)
        return;
    // An empty string means the clipboard holds no fragment of this type, and then nothing is
    // pasted.
    const std::string fragment = clipboard_->data(kFragmentMimeType);
    if (!fragment.empty())
        canvas_.paste(fragment);
}

void CanvasCommands::duplicate()
{
    // The fresh copy goes straight to the canvas's paste, so the clipboard is neither read nor
    // changed.
    if (!canvas_.selection().empty())
        canvas_.paste(canvas_.copy_selection());
}

void CanvasCommands::plot(int slot)
{
    if (!results_)
        return;
    const Kind kind = kind_of_slot(slot);
    // Vessels are plotted by level, and every other kind by outflow.
    const Quantity quantity = kind == Kind::Vessel ? Quantity::Level : Quantity::FlowOut;
    TrendsDock* trends = results_->trends();
    // The dock is shown before plotting, and it stays shown even when the curve cannot be drawn
    // yet.
    trends->show();
    // A false result leaves a status message that names the item's kind and its number.
    if (!trends->plot(slot, quantity))
        status_bar_.showMessage(QString("%1 %2 shows in Trends once a run records it")
                                    .arg(kind_name(kind))
                                    .arg(number_of_slot(slot)),
                                kStatusMilliseconds);
}

void wire_canvas(MainWindow& window)
{
    // The window becomes the parent, which deletes the commands along with it, so the pointer is
    // not kept.
    new CanvasCommands({*window.canvas(), window.menu(), *window.statusBar(), window.tool_state(),
                        window.editor_commands(), window.context().clipboard,
                        results_commands_of(window)},
                       &window);
}

} // namespace flowrig
