/*
 * Builds the program's main window. It shows the splash, creates the item pictures, design editor,
 * canvas and property dialogs, and then builds the menus and toolbar from tables into the pointer
 * structs menu_ and tools_. The wire_* steps connect those actions to command objects, so the
 * building steps must run before them. The toolbar and results grid are children of the canvas and
 * are placed over it, while the status bar holds a strip of fixed-width panels. Closing by File,
 * Exit or the close box runs may_close, then shutdown, then end_program. run_command triggers any
 * command by its name.
 */
#include "app/main_window.h"

#include "app/menu_tree.h"

#include "about/splash_window.h"
#include "app/canvas_commands.h"
#include "app/export_commands.h"
#include "app/extras_commands.h"
#include "app/file_commands.h"
#include "app/help_window.h"
#include "app/run_commands.h"
#include "app/scenario_commands.h"
#include "app/settings_commands.h"
#include "app/toolbar_pictures.h"
#include "app/window_keys.h"
#include "calculator/ui/calculator_window.h"
#include "dialogs/property_dialogs.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "editor/editor_commands.h"
#include "editor/item_pictures.h"
#include "settings/ui/settings_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace flowrig {

namespace {

// Width of a results-grid column as the window is designed, in twips; start-up
// widens every column by the grid cell width of the settings.
constexpr double kDesignColumnTwips = 600;
// The width of one status panel; add_status_panel converts it to pixels through the canvas.
constexpr double kStatusPanelTwips = 2540;
// Shown in panel 7 while the editor reports the design modified; the panel is empty otherwise.
constexpr const char* kChangedText = "Changed";

} // namespace

MainWindow::MainWindow(AppContext& ctx, MainWindowOptions options)
    : ctx_(ctx), options_(std::move(options))
{
    setObjectName("Form1");
    setWindowTitle("Flowrig  - Press F1 for Help");
    // The splash shows first; the window's controls are built during its second.
    QElapsedTimer splash_clock;
    // The clock and splash pointer go to start_up at the end of the constructor.
    splash_clock.start();
    // A QPointer becomes null if the splash is deleted before start-up is done with it.
    QPointer<SplashWindow> splash;
    if (options_.splash_ms > 0) {
        splash = new SplashWindow(this);
        splash->show();
        // Lets the splash paint before the long build that follows.
        QCoreApplication::processEvents();
    }
    // Twips per pixel is 1440 divided by the logical DPI, so 96 DPI gives 15. The value falls back
    // to 15 when the DPI reads as zero.
    pictures_ = std::make_unique<ItemPictures>(ctx_.program_dir,
                                               logicalDpiX() > 0 ? 1440.0 / logicalDpiX() : 15.0);
    editor_ = new DesignEditor(ctx_.msg(), *pictures_, this);
    canvas_ = new Canvas(*editor_, *pictures_, tool_state_, ctx_.msg(), this);
    setCentralWidget(canvas_);
    // The canvas holds the keyboard focus, so that a menu left by its keys (or a
    // dialog closed) hands it back there.
    canvas_->setFocusPolicy(Qt::StrongFocus);
    canvas_->setFocus();
    // WindowKeys' Esc signal is forwarded as this window's escape_pressed; wire_editor connects
    // that to Canvas::escape.
    connect(new WindowKeys(*this), &WindowKeys::escape_pressed, this, &MainWindow::escape_pressed);
    dialogs_ = new PropertyDialogs(*editor_, ctx_.msg(), this);
    // A property dialog asked for by the canvas opens as if by the right button.
    connect(canvas_, &Canvas::property_dialog_requested, dialogs_, [this](Kind kind, int index) {
        dialogs_->open_property_dialog(kind, index, Qt::RightButton);
    });
    // build_menus and build_toolbar fill menu_ and tools_, and wire_editor needs grid_. All of
    // these must therefore run before the wiring below.
    build_menus();
    build_toolbar();
    build_grid();
    build_status_bar();
    wire_editor();
    run_ = wire_run(*this);
    // Kept because may_close saves through file_commands_.
    file_commands_ = wire_files(*this);
    wire_scenarios(*this);
    wire_extras();
    wire_export(*this);
    wire_canvas(*this);
    start_up(splash, splash_clock);
    // Set only after start_up returns; closeEvent ignores every close until then.
    started_ = true;
}

MainWindow::~MainWindow() = default;

void MainWindow::build_menus()
{
    // menu.place and e.slot are pointers to members of MenuActions, so each table row says which
    // field receives its QMenu or QAction.
    for (const Menu& menu : menu_tree()) {
        QMenu* m = menuBar()->addMenu(menu.caption);
        m->setObjectName(menu.name);
        m->menuAction()->setObjectName(menu.name);
        if (menu.place)
            menu_.*menu.place = m;
        int file_index = 0;
        for (const MenuEntry& e : menu.entries) {
            QAction* a = nullptr;
            // A caption of "-" makes a separator. It is still named and can be stored through its
            // slot, as mnuhyp1 is.
            if (std::string_view(e.caption) == "-") {
                a = m->addSeparator();
            } else {
                a = m->addAction(e.caption);
            }
            if (e.slot)
                menu_.*e.slot = a;
            a->setObjectName(e.name);
            a->setVisible(e.visible);
            // A hidden entry is also disabled.
            if (!e.visible)
                a->setEnabled(false);
            if (e.checked) {
                a->setCheckable(true);
                a->setChecked(true);
            }
            // Each entry named mnufile1 fills the next cell of the recent-file array and carries
            // its position (0, 1, 2) in the "index" property.
            if (std::string_view(e.name) == "mnufile1") {
                menu_.mnufile1[static_cast<size_t>(file_index)] = a;
                a->setProperty("index", file_index++);
                a->setEnabled(true);
            }
            // The first action with a name wins, so a repeated name such as mnufile1 maps to its
            // first entry.
            if (!actions_.count(e.name))
                actions_[e.name] = a;
        }
    }
    // Entries ticked at times keep a check mark slot.
    menu_.mnuprosolid->setCheckable(true);
    menu_.mnuprodashed->setCheckable(true);
    // Keyboard shortcuts on top of the access keys.
    menu_.mnunew->setShortcut(QKeySequence::New);
    menu_.mnuopen->setShortcut(QKeySequence::Open);
    menu_.mnusaveas->setShortcut(QKeySequence::Save);
    menu_.mnuprint->setShortcut(QKeySequence::Print);
    menu_.mnuexit->setShortcut(QKeySequence::Quit);
    menu_.mnustart->setShortcut(Qt::Key_F5);
    // Shift+F5 stops a run; F5 alone starts one.
    menu_.mnustop->setShortcut(Qt::SHIFT | Qt::Key_F5);

    // shutdown(true) records that the close came from File, Exit; end_program then hides every
    // window and leaves the event loop.
    connect(menu_.mnuexit, &QAction::triggered, this, [this] {
        if (!may_close())
            return;
        shutdown(true);
        end_program();
    });
    connect(menu_.mnucal, &QAction::triggered, this, [this] {
        // The calculator is built on first use and again after it has been deleted. Its help key
        // is re-emitted as this window's help_requested.
        if (calculator_.isNull()) {
            calculator_ = new CalculatorWindow(ctx_.msg(), *ctx_.clipboard, this);
            connect(calculator_, &CalculatorWindow::help_requested, this,
                    [this] { emit help_requested("calculator.html"); });
        }
        calculator_->show();
        calculator_->raise();
        calculator_->activateWindow();
    });
    connect(menu_.mnugrid, &QAction::triggered, this, [this] {
        // The entry is checkable, so Qt has already flipped the tick.
        grid_->setVisible(menu_.mnugrid->isChecked());
    });
}

void MainWindow::build_toolbar()
{
    // The toolbar is a child of the canvas, not a QMainWindow toolbar; layout_overlays sets its
    // geometry.
    toolbar_ = new QToolBar(canvas_);
    toolbar_->setObjectName("Toolbar1");
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    for (const ToolButton& b : toolbar_buttons()) {
        QAction* a = toolbar_->addAction(b.tooltip);
        a->setObjectName(b.key);
        a->setToolTip(b.tooltip);
        a->setProperty("image_key", b.image_key);
        tools_.*b.slot = a;
        // The button widget takes the key as its object name as well, so it can be found by that
        // key.
        if (QWidget* w = toolbar_->widgetForAction(a))
            w->setObjectName(b.key);
    }
}

void MainWindow::build_grid()
{
    // The results grid is two rows by nine columns, has no headers, is read-only, and floats over
    // the canvas below the toolbar.
    grid_ = new QTableWidget(2, 9, canvas_);
    grid_->setObjectName("datad_grid");
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid shows results; it never takes the keyboard from the canvas.
    grid_->setFocusPolicy(Qt::NoFocus);
    for (int c = 0; c < 9; ++c)
        grid_->setColumnWidth(c, canvas_->to_pixels(kDesignColumnTwips));
}

void MainWindow::build_status_bar()
{
    statusBar()->setObjectName("StatusBar1");
    statusBar()->setSizeGripEnabled(false);
    // The panels stand side by side at their fixed width in one strip that takes the
    // status bar's width; the strip cuts off whatever passes the window's edge, so a
    // narrow window shows fewer panels instead of panels on top of each other.
    panel_strip_ = new QWidget;
    panel_strip_->setObjectName("status_panels");
    panel_strip_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    statusBar()->addWidget(panel_strip_, 1);
    const char* fixed[] = {"Start Time", "", "End Time", "", "Current time", ""};
    // This makes panel1 to panel6. The odd panels carry fixed captions and the even ones start
    // empty.
    for (int i = 0; i < 6; ++i)
        panels_[i] = add_status_panel(QString("panel%1").arg(i + 1), fixed[i]);
    // After the six: whether the design has changed since it was last saved, opened
    // or begun.
    changed_panel_ = add_status_panel("panel7");
    connect(editor_, &DesignEditor::modified_changed, changed_panel_,
            [this](bool modified) { changed_panel_->setText(modified ? kChangedText : ""); });
}

void MainWindow::wire_editor()
{
    settings_commands_ = new SettingsCommands(*editor_, tool_state_, ctx_.msg(), ctx_.files,
                                              *canvas_, *grid_, start_settings_, *this);
    editor_commands_ = new EditorCommands(
        *editor_, *canvas_, *dialogs_, *settings_commands_, tool_state_, ctx_.msg(),
        {menu_.mnuundo, menu_.mnuredo, menu_.mnuprosolid, menu_.mnuprodashed}, this);
    EditorCommands* commands = editor_commands_;
    struct Placing {
        QAction* menu;
        QAction* button;
        Kind kind;
    };
    // Each part kind can be placed from both a menu entry and a toolbar button; kind is copied
    // into the lambdas because p is local to the loop.
    for (const Placing& p : {Placing{menu_.mnupump, tools_.gand, Kind::Pump},
                             Placing{menu_.mnuvessels, tools_.nand, Kind::Vessel},
                             Placing{menu_.mnucontrolvalve, tools_.orgate, Kind::ControlValve},
                             Placing{menu_.mnuvalves, tools_.ngate, Kind::DivertValve},
                             Placing{menu_.mnuflowmeter, tools_.nor, Kind::Flowmeter}}) {
        const Kind kind = p.kind;
        connect(p.menu, &QAction::triggered, commands, [commands, kind] { commands->place(kind); });
        connect(p.button, &QAction::triggered, commands,
                [commands, kind] { commands->place(kind); });
    }
    struct Choosing {
        QAction* action;
        CanvasToolKind tool;
    };
    // The Edit Item entry and the toolbar's delete button both choose the DeleteItems tool.
    for (const Choosing& c : {Choosing{menu_.mnuproline, CanvasToolKind::Line},
                              Choosing{menu_.mnuprodline, CanvasToolKind::DoubleLine},
                              Choosing{menu_.mnuproarrow, CanvasToolKind::Arrow},
                              Choosing{menu_.mnuprocircle, CanvasToolKind::Circle},
                              Choosing{menu_.mnuprosquare, CanvasToolKind::Square},
                              Choosing{menu_.mnudeleteline, CanvasToolKind::DeleteLines},
                              Choosing{menu_.mnuedititem, CanvasToolKind::DeleteItems},
                              Choosing{tools_.del, CanvasToolKind::DeleteItems}}) {
        const CanvasToolKind tool = c.tool;
        connect(c.action, &QAction::triggered, commands,
                [commands, tool] { commands->choose_tool(tool); });
    }
    connect(this, &MainWindow::escape_pressed, canvas_, &Canvas::escape);
    connect(menu_.mnuclearall, &QAction::triggered, commands, &EditorCommands::clear_all);
    connect(menu_.mnueditext, &QAction::triggered, commands, &EditorCommands::edit_text);
    // A line style changed in the settings re-syncs the Solid and Dashed ticks.
    connect(settings_commands_, &SettingsCommands::line_style_changed, commands,
            &EditorCommands::sync_style_ticks);

    SettingsCommands* settings = settings_commands_;
    // The Properties menu opens the settings modally, while the toolbar button and Insert Text
    // open them modeless, the latter on its text tab.
    connect(menu_.mnutime, &QAction::triggered, settings, [settings] { settings->open_modal(); });
    connect(tools_.time, &QAction::triggered, settings, [settings] { settings->show_modeless(); });
    connect(menu_.mnuinserttext, &QAction::triggered, settings,
            [settings] { settings->show_modeless()->show_text_tab(); });
}

// Printing, help and the About box; the window's icon and toolbar pictures.
void MainWindow::wire_extras()
{
    extras_ = new ExtrasCommands(*this, *canvas_, ctx_.msg());
    ExtrasCommands* extras = extras_;
    auto print = [extras] { extras->open_print_dialog(); };
    connect(menu_.mnuprint, &QAction::triggered, extras, print);
    connect(tools_.print, &QAction::triggered, extras, print);
    connect(menu_.mnuprinterdialog, &QAction::triggered, extras,
            [extras] { extras->printer_setup(); });
    connect(menu_.mnuhelp1, &QAction::triggered, extras, [extras] { extras->open_help(); });
    // Every help request, whatever its source, goes to the single help window.
    connect(this, &MainWindow::help_requested, extras,
            [](const QString& page) { show_help_page(page); });
    connect(menu_.mnuabout, &QAction::triggered, extras, [extras] { extras->open_about_box(); });

    // The desktop entry's name lets Wayland desktops match the window to its icon.
    QGuiApplication::setDesktopFileName("flowrig");
    setWindowIcon(application_icon());
    apply_toolbar_pictures(toolbar_);
}

QLabel* MainWindow::add_status_panel(const QString& name, const QString& text)
{
    const int width = canvas_->to_pixels(kStatusPanelTwips);
    // Only labels already in the strip are counted, so the new panel goes at count times width;
    // the third panel sits at x = 2 × width.
    const auto placed = panel_strip_->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    auto* l = new QLabel(text, panel_strip_);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    const int height = l->sizeHint().height();
    l->setGeometry(static_cast<int>(placed.size()) * width, 0, width, height);
    // setFixedHeight makes minimumHeight the height so far, so the strip grows to its tallest
    // panel and never shrinks.
    panel_strip_->setFixedHeight(std::max(panel_strip_->minimumHeight(), height));
    l->show();
    return l;
}

QLabel* MainWindow::status_panel(int number) const
{
    if (number == 7)
        return changed_panel_;
    // Numbers outside 1 to 7 give null.
    return (number >= 1 && number <= 6) ? panels_[number - 1] : nullptr;
}

SettingsDialog* MainWindow::settings_dialog() { return settings_commands_->dialog(); }

bool MainWindow::has_settings_dialog() const { return settings_commands_->has_dialog(); }

// Names are tried in order: the special names, then toolbar keys, then the menu table, then any
// child action added by another part. A key shared by the toolbar and a menu therefore triggers
// the toolbar button.
void MainWindow::run_command(const QString& name)
{
    if (name == "escape") {
        emit escape_pressed();
        return;
    }
    if (name == "help") {
        emit help_requested("index.html");
        return;
    }
    if (name == "help_calculator") {
        emit help_requested("calculator.html");
        return;
    }
    for (QAction* a : toolbar_->actions())
        if (a->objectName() == name) {
            a->trigger();
            return;
        }
    if (QAction* a = action(name)) {
        a->trigger();
        return;
    }
    // Entries the parts add to the menus themselves.
    if (auto* a = findChild<QAction*>(name)) {
        a->trigger();
        return;
    }
    // qFatal ends the program with the unknown name in its message.
    qFatal("no command named %s", qPrintable(name));
}

bool MainWindow::may_close()
{
    // An unchanged design closes without asking.
    if (!editor_->is_modified())
        return true;
    switch (
        ctx_.msg().show(kCloseQuestion, kAppTitle, MsgIcon::Question, MsgButtons::YesNoCancel)) {
    // Yes closes only if the save succeeds; Cancel or any other answer keeps the program open.
    case MsgAnswer::Yes: return file_commands_->save_design();
    case MsgAnswer::No: return true;
    default: return false;
    }
}

QAction* MainWindow::action(const QString& name) const
{
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::layout_overlays()
{
    // The toolbar spans the canvas width at its top, and the grid starts right under it.
    toolbar_->setGeometry(0, 0, canvas_->width(), toolbar_->sizeHint().height());
    grid_->move(0, toolbar_->height());
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The grid is resized both when the window is resized and when it is first shown.
    apply_grid_resize_rule();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    apply_grid_resize_rule();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        emit help_requested("index.html");
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A close request while the splash shows (a script's, the window manager's)
    // finds a window that is not up yet: it is ignored.
    if (!started_) {
        event->ignore();
        return;
    }
    // Once shutdown has begun, as after File, Exit, a close does not ask about saving again.
    if (!shut_down_ && !may_close()) {
        event->ignore();
        return;
    }
    // false marks a close from the close box rather than from File, Exit.
    shutdown(false);
    event->accept();
    end_program();
}

void MainWindow::end_program()
{
    // Every window goes at once; no further command runs, and a run in progress
    // returns at its next check.
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    QCoreApplication::exit(0);
}

} // namespace flowrig
