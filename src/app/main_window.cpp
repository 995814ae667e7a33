#include "app/main_window.h"

#include "app/menu_tree.h"

#include "about/splash_window.h"
#include "app/canvas_commands.h"
#include "app/export_commands.h"
#include "app/extras_commands.h"
#include "app/file_commands.h"
#include "app/help_window.h"
#include "app/run_commands.h"
#include "app/settings_commands.h"
#include "app/toolbar_pictures.h"
#include "app/window_keys.h"
#include "calculator/ui/calculator_window.h"
#include "dialogs/property_dialogs.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "editor/editor_commands.h"
#include "editor/item_pictures.h"
#include "model/report_error.h"
#include "settings/ui/settings_dialog.h"
#include "settings/window_size.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace flowrig {

namespace {

// Width of a results-grid column as the window is designed, in twips; start-up
// widens every column by the grid cell width of the settings.
constexpr double kDesignColumnTwips = 600;
constexpr double kStatusPanelTwips = 2540;
constexpr const char* kChangedText = "Changed";

QColor colour_of(std::uint32_t c) { return QColor(red_of(c), green_of(c), blue_of(c)); }

} // namespace

MainWindow::MainWindow(AppContext& ctx, MainWindowOptions options)
    : ctx_(ctx), options_(std::move(options))
{
    setObjectName("Form1");
    setWindowTitle("Flowrig  - Press F1 for Help");
    // The splash shows first; the window's controls are built during its second.
    QElapsedTimer splash_clock;
    splash_clock.start();
    QPointer<SplashWindow> splash;
    if (options_.splash_ms > 0) {
        splash = new SplashWindow(this);
        splash->show();
        QCoreApplication::processEvents();
    }
    pictures_ = std::make_unique<ItemPictures>(ctx_.program_dir,
                                               logicalDpiX() > 0 ? 1440.0 / logicalDpiX() : 15.0);
    editor_ = new DesignEditor(ctx_.msg(), *pictures_, this);
    canvas_ = new Canvas(*editor_, *pictures_, tool_state_, ctx_.msg(), this);
    setCentralWidget(canvas_);
    // The canvas holds the keyboard focus, so that a menu left by its keys (or a
    // dialog closed) hands it back there.
    canvas_->setFocusPolicy(Qt::StrongFocus);
    canvas_->setFocus();
    connect(new WindowKeys(*this), &WindowKeys::escape_pressed, this, &MainWindow::escape_pressed);
    dialogs_ = new PropertyDialogs(*editor_, ctx_.msg(), this);
    connect(canvas_, &Canvas::property_dialog_requested, dialogs_, [this](Kind kind, int index) {
        dialogs_->open_property_dialog(kind, index, Qt::RightButton);
    });
    build_menus();
    build_toolbar();
    build_grid();
    build_status_bar();
    wire_editor();
    run_ = wire_run(*this);
    file_commands_ = wire_files(*this);
    wire_extras();
    wire_export(*this);
    wire_canvas(*this);
    start_up(splash, splash_clock);
    started_ = true;
}

MainWindow::~MainWindow() = default;

void MainWindow::build_menus()
{
    for (const Menu& menu : menu_tree()) {
        QMenu* m = menuBar()->addMenu(menu.caption);
        m->setObjectName(menu.name);
        m->menuAction()->setObjectName(menu.name);
        if (menu.place)
            menu_.*menu.place = m;
        int file_index = 0;
        for (const MenuEntry& e : menu.entries) {
            QAction* a = nullptr;
            if (std::string_view(e.caption) == "-") {
                a = m->addSeparator();
            } else {
                a = m->addAction(e.caption);
            }
            if (e.slot)
                menu_.*e.slot = a;
            a->setObjectName(e.name);
            a->setVisible(e.visible);
            if (!e.visible)
                a->setEnabled(false);
            if (e.checked) {
                a->setCheckable(true);
                a->setChecked(true);
            }
            if (std::string_view(e.name) == "mnufile1") {
                menu_.mnufile1[static_cast<size_t>(file_index)] = a;
                a->setProperty("index", file_index++);
                a->setEnabled(true);
            }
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
    menu_.mnustop->setShortcut(Qt::SHIFT | Qt::Key_F5);

    connect(menu_.mnuexit, &QAction::triggered, this, [this] {
        if (!may_close())
            return;
        shutdown(true);
        end_program();
    });
    connect(menu_.mnucal, &QAction::triggered, this, [this] {
        if (calculator_.isNull())
            calculator_ = new CalculatorWindow(
                ctx_.msg(), *ctx_.clipboard, [this] { emit help_requested("calculator.html"); },
                this);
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
        if (QWidget* w = toolbar_->widgetForAction(a))
            w->setObjectName(b.key);
    }
}

void MainWindow::build_grid()
{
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
    connect(settings_commands_, &SettingsCommands::line_style_changed, commands,
            &EditorCommands::sync_style_ticks);

    SettingsCommands* settings = settings_commands_;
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
    const auto placed = panel_strip_->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    auto* l = new QLabel(text, panel_strip_);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    const int height = l->sizeHint().height();
    l->setGeometry(static_cast<int>(placed.size()) * width, 0, width, height);
    panel_strip_->setFixedHeight(std::max(panel_strip_->minimumHeight(), height));
    l->show();
    return l;
}

QLabel* MainWindow::status_panel(int number) const
{
    if (number == 7)
        return changed_panel_;
    return (number >= 1 && number <= 6) ? panels_[number - 1] : nullptr;
}

void MainWindow::wait_for_splash(QPointer<SplashWindow> splash, const QElapsedTimer& clock)
{
    if (splash.isNull())
        return;
    // Keep processing events for the rest of the splash's second, sleeping between
    // them; a key or a click may close it earlier.
    qint64 left = options_.splash_ms - clock.elapsed();
    if (left > 0) {
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(left), &loop, &QEventLoop::quit);
        connect(splash, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (splash)
        splash->close();
}

void MainWindow::start_up(QPointer<SplashWindow> splash, const QElapsedTimer& splash_clock)
{
    // Each step is guarded: a missing file is passed over, any other error ends
    // start-up with a message and leaves the window as far as it got.
    auto guarded = [this](auto&& step) {
        try {
            step();
            return true;
        } catch (const RunError& e) {
            if (e.code() == err::kBadFileName || e.code() == err::kFileNotFound)
                return true;
            if (e.code() >= 1 && e.code() <= 1000)
                ctx_.msg().warning("Ensure all data files are in working directory, and that the "
                                   "program is installed completely. Error " +
                                   std::to_string(e.code()) + e.description());
            return false;
        }
    };

    ctx_.program_dir = QDir::currentPath().toStdString();
    wait_for_splash(splash, splash_clock);

    bool ok = guarded([&] {
        for (QAction* a : menu_.mnufile1)
            if (a)
                a->setVisible(false);
    });
    if (ok)
        ok = guarded([&] {
            PrivateProfile profile(options_.settings_path.empty() ? default_settings_path()
                                                                  : options_.settings_path);
            SettingsTable table;
            WindowSettings w;
            try {
                w = read_settings(profile, table);
            } catch (const RunError&) {
                // The keys read before the fault stay in force.
                editor_->start_settings(table, editor_->draw());
                throw;
            }
            start_settings_ = w;
            // Sizes beyond the screen are cut to it, and never below a usable window.
            const QSize room = available_area();
            const QSize least = minimum_usable_size();
            const double tpp = canvas_->twips_per_pixel();
            QSize wanted(fit_pixels(w.window_width, tpp, least.width(), room.width()),
                         fit_pixels(w.window_height, tpp, least.height(), room.height()));
            resize(wanted);
            requested_twips_ = QSizeF(w.window_width, w.window_height);
            if (wanted.width() != saturated_pixels(w.window_width, tpp))
                requested_twips_.setWidth(canvas_->to_twips(wanted.width()));
            if (wanted.height() != saturated_pixels(w.window_height, tpp))
                requested_twips_.setHeight(canvas_->to_twips(wanted.height()));
            requested_pixels_ = size();
            grid_->resize(fit_pixels(w.grid_width, tpp, 0, room.width()),
                          fit_pixels(w.grid_height, tpp, 0, room.height()));
            canvas_->set_background(colour_of(w.background));
            DrawSettings draw;
            draw.reset(w.background);
            // The settings dialog comes into existence when its decimal box is first
            // set, and fills itself from the table as read so far: the Save-as-default
            // flag is read after that, so the new dialog's box stays clear.
            SettingsTable before_flag = table;
            before_flag.at(settings::kSaveAsDefault) = Cell();
            editor_->start_settings(before_flag, draw);
            settings_dialog()->decimals_box()->setEditText(".00");
            editor_->start_settings(table, draw);
        });
    if (ok)
        ok = guarded([&] {
            double cell = editor_->settings().at(settings::kCellWidth).leading_number();
            const int widen = saturated_pixels(cell, canvas_->twips_per_pixel());
            for (int c = 0; c < 9; ++c)
                grid_->setColumnWidth(c, static_cast<int>(std::clamp<long long>(
                                             static_cast<long long>(grid_->columnWidth(c)) + widen,
                                             0, QWIDGETSIZE_MAX)));
        });
}

std::string MainWindow::settings_path() const
{
    return options_.settings_path.empty() ? default_settings_path() : options_.settings_path;
}

QSize MainWindow::available_area() const
{
    QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    return where ? where->availableGeometry().size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

QSize MainWindow::minimum_usable_size() const
{
    // Every menu title in one row, and room for the toolbar, the status bar and
    // some canvas below them.
    constexpr int kLeastCanvas = 160;
    int height = menuBar()->sizeHint().height() + toolbar_->sizeHint().height() +
                 statusBar()->sizeHint().height() + kLeastCanvas;
    return {menuBar()->sizeHint().width(), height};
}

SettingsDialog* MainWindow::settings_dialog() { return settings_commands_->dialog(); }

bool MainWindow::has_settings_dialog() const { return settings_commands_->has_dialog(); }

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
    qFatal("no command named %s", qPrintable(name));
}

bool MainWindow::may_close()
{
    if (!editor_->is_modified())
        return true;
    switch (
        ctx_.msg().show(kCloseQuestion, kAppTitle, MsgIcon::Question, MsgButtons::YesNoCancel)) {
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

// While the window keeps the size start-up gave it, report the twips that were
// asked for, so that a settings file does not drift by a pixel's rounding.
double MainWindow::width_twips() const
{
    return size() == requested_pixels_ ? requested_twips_.width() : canvas_->to_twips(width());
}
double MainWindow::height_twips() const
{
    return size() == requested_pixels_ ? requested_twips_.height() : canvas_->to_twips(height());
}
double MainWindow::inner_height_twips() const
{
    return canvas_->to_twips(height() - (menuBar()->isVisible() ? menuBar()->height() : 0));
}

void MainWindow::apply_grid_resize_rule()
{
    double outer = height_twips();
    if (outer <= 0)
        return;
    double grid_height = editor_->settings().at(settings::kGridHeight).leading_number() *
                         inner_height_twips() / outer;
    grid_->resize(
        width(), fit_pixels(grid_height, canvas_->twips_per_pixel(), 0, available_area().height()));
    layout_overlays();
}

void MainWindow::layout_overlays()
{
    toolbar_->setGeometry(0, 0, canvas_->width(), toolbar_->sizeHint().height());
    grid_->move(0, toolbar_->height());
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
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

void MainWindow::shutdown(bool from_exit)
{
    if (shut_down_)
        return;
    shut_down_ = true;
    emit shutdown_begun();
    trap(ctx_.msg(), [&] {
        SettingsDialog* dialog = settings_dialog();
        if (!dialog->save_default_box()->isChecked())
            return;
        PrivateProfile profile(options_.settings_path.empty() ? default_settings_path()
                                                              : options_.settings_path);
        std::string decimals = from_exit ? editor_->settings().at(settings::kNumberFormat).text()
                                         : dialog->decimals_box()->currentText().toStdString();
        write_settings(profile, editor_->settings(), width_twips(), height_twips(),
                       canvas_->to_twips(grid_->width()), decimals);
    });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A close request while the splash shows (a script's, the window manager's)
    // finds a window that is not up yet: it is ignored.
    if (!started_) {
        event->ignore();
        return;
    }
    if (!shut_down_ && !may_close()) {
        event->ignore();
        return;
    }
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
