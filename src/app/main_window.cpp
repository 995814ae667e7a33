#include "app/main_window.h"

#include "about/splash_window.h"
#include "app/extras_commands.h"
#include "app/file_commands.h"
#include "app/run_commands.h"
#include "calculator/ui/calculator_window.h"
#include "dialogs/property_dialogs.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "editor/editor_commands.h"
#include "model/report_error.h"
#include "settings/ui/settings_commands.h"
#include "settings/ui/settings_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace flowrig {

namespace {

// Width of a results-grid column as the window is designed, in twips; start-up
// widens every column by the grid cell width of the settings.
constexpr double kDesignColumnTwips = 600;
constexpr double kStatusPanelTwips = 2540;
constexpr const char* kChangedText = "Changed";

using MenuSlot = QAction* MenuActions::*;

struct MenuEntry {
    const char* name;    // control name
    const char* caption; // "-" for a separator
    MenuSlot slot = nullptr;
    bool visible = true;
    bool checked = false;
};

struct Menu {
    const char* name;
    const char* caption;
    std::vector<MenuEntry> entries;
};

const std::vector<Menu>& menu_tree()
{
    static const std::vector<Menu> tree = {
        {"mnufile",
         "&File",
         {{"mnunew", "&New", &MenuActions::mnunew},
          {"mnuopen", "&Open", &MenuActions::mnuopen},
          {"mnuhyp", "-", nullptr},
          {"mnusave", "&Save", &MenuActions::mnusave, false},
          {"mnusaveas", "save &As", &MenuActions::mnusaveas},
          {"mnuhyp1", "-", nullptr},
          {"mnuprinterdialog", "&Printer", &MenuActions::mnuprinterdialog},
          {"mnuprint", "&Print", &MenuActions::mnuprint},
          {"mnuhyp2", "-", nullptr},
          {"mnufile1", "&file1", nullptr, false},
          {"mnufile1", "&file2", nullptr, false},
          {"mnufile1", "&file3", nullptr, false},
          {"mnuhyp5", "-", nullptr},
          {"mnuexit", "&Exit", &MenuActions::mnuexit}}},
        {"mnuedit",
         "&Edit",
         {{"mnudeleteline", "&Delete line", &MenuActions::mnudeleteline},
          {"mnuedititem", "delete i&Tem", &MenuActions::mnuedititem},
          {"mnuhyp222", "-", nullptr},
          {"mnueditext", "&Edit text", &MenuActions::mnueditext},
          {"mnuhyp333", "-", nullptr},
          {"mnuclearall", "&Clear all", &MenuActions::mnuclearall},
          {"mnuhyp444", "-", nullptr},
          {"mnuundo", "&Undo", &MenuActions::mnuundo},
          {"mnuredo", "&Redo", &MenuActions::mnuredo}}},
        {"mnuinsert",
         "&Insert",
         {{"mnuinserttext", "&Text", &MenuActions::mnuinserttext},
          {"mnuhyp999", "-", nullptr},
          {"mnucontrolvalve", "&Control Valve", &MenuActions::mnucontrolvalve},
          {"mnuflowmeter", "&Flowmeters", &MenuActions::mnuflowmeter},
          {"mnupump", "&Pump", &MenuActions::mnupump},
          {"mnuvalves", "&Valves", &MenuActions::mnuvalves},
          {"mnuvessels", "v&Essels", &MenuActions::mnuvessels}}},
        {"mnudraw",
         "&Draw",
         {{"mnuprosolid", "&Solid", &MenuActions::mnuprosolid, true, true},
          {"mnuprodashed", "&Dashed", &MenuActions::mnuprodashed},
          {"mnuhyp111", "-", nullptr},
          {"mnuproline", "&Line", &MenuActions::mnuproline},
          {"mnuprodline", "dl&Ine", &MenuActions::mnuprodline},
          {"mnuproarrow", "&Arrow", &MenuActions::mnuproarrow},
          {"mnuprocircle", "&Circle", &MenuActions::mnuprocircle},
          {"mnuprosquare", "&Square", &MenuActions::mnuprosquare}}},
        {"mnudisplay",
         "&Display",
         {{"mnugrid", "&Grid", &MenuActions::mnugrid, true, true},
          {"mnucal", "&Calculator", &MenuActions::mnucal}}},
        {"mnufunctions",
         "&Functions",
         {{"mnustart", "&Start", &MenuActions::mnustart},
          {"mnustop", "s&Top", &MenuActions::mnustop}}},
        {"mnupropertites",
         "&Properties",
         {{"mnutime", "&p&Roperties", &MenuActions::mnutime},
          {"mnufluid", "&Fluid", &MenuActions::mnufluid, false}}},
        {"mnuhelp",
         "&Help",
         {{"mnuhelp1", "&Help", &MenuActions::mnuhelp1},
          {"mnuabout", "&About", &MenuActions::mnuabout}}},
    };
    return tree;
}

struct ToolButton {
    const char* key;
    const char* tooltip;
    const char* image_key;
    QAction* ToolbarActions::*slot;
};

const ToolButton kToolButtons[] = {
    {"tbnew", "New Design", "inew", &ToolbarActions::tbnew},
    {"tbopen", "open file", "iopen", &ToolbarActions::tbopen},
    {"tbsave", "Save", "isave", &ToolbarActions::tbsave},
    {"delete", "Delete", "idelete", &ToolbarActions::del},
    {"print", "Print", "iprint", &ToolbarActions::print},
    {"nor", "Flowmeter", "iflowmeter", &ToolbarActions::nor},
    {"gand", "Pump", "ipump", &ToolbarActions::gand},
    {"nand", "Vessel", "ivess", &ToolbarActions::nand},
    {"orgate", "Control Valve", "i2way", &ToolbarActions::orgate},
    {"ngate", "Valve", "i3way", &ToolbarActions::ngate},
    {"time", "Time", "itimer", &ToolbarActions::time},
    {"tblstart", "Start Process", "igo", &ToolbarActions::tblstart},
    {"tblstop", "Stop Process", "istop", &ToolbarActions::tblstop},
    {"tblclear", "Clear Data", "iclear", &ToolbarActions::tblclear},
};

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
    editor_ = new DesignEditor(ctx_, this);
    canvas_ = new Canvas(ctx_, *editor_, this);
    setCentralWidget(canvas_);
    auto* dialogs = new PropertyDialogs(ctx_, this);
    editor_->set_seeds(dialogs);
    connect(canvas_, &Canvas::property_dialog_requested, dialogs, [dialogs](Kind kind, int index) {
        dialogs->open_property_dialog(kind, index, Qt::RightButton);
    });
    build_menus();
    build_toolbar();
    build_grid();
    build_status_bar();
    new EditorCommands(*this);
    wire_run(*this);
    wire_files(*this);
    wire_settings_dialog(*this);
    wire_extras(*this);
    start_up(splash, splash_clock);
}

MainWindow::~MainWindow() = default;

void MainWindow::build_menus()
{
    for (const Menu& menu : menu_tree()) {
        QMenu* m = menuBar()->addMenu(menu.caption);
        m->setObjectName(menu.name);
        m->menuAction()->setObjectName(menu.name);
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
    for (const ToolButton& b : kToolButtons) {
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
    const char* fixed[] = {"Start Time", "", "End Time", "", "Current time", ""};
    for (int i = 0; i < 6; ++i) {
        auto* l = new QLabel(fixed[i]);
        l->setObjectName(QString("panel%1").arg(i + 1));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setFixedWidth(canvas_->to_pixels(kStatusPanelTwips));
        statusBar()->addWidget(l);
        panels_[i] = l;
    }
    // After the six: whether the design has changed since it was last saved,
    // opened or begun.
    auto* changed = new QLabel;
    changed->setObjectName("panel7");
    changed->setFrameShape(QFrame::Panel);
    changed->setFrameShadow(QFrame::Sunken);
    changed->setFixedWidth(canvas_->to_pixels(kStatusPanelTwips));
    statusBar()->addWidget(changed);
    panels_[6] = changed;
    connect(editor_, &DesignEditor::modified_changed, changed,
            [changed](bool modified) { changed->setText(modified ? kChangedText : ""); });
}

QLabel* MainWindow::status_panel(int number) const
{
    return (number >= 1 && number <= 7) ? panels_[number - 1] : nullptr;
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
        for (QAction* a : findChildren<QAction*>("mnufile1"))
            a->setVisible(false);
    });
    if (ok)
        ok = guarded([&] {
            PrivateProfile profile(options_.settings_path.empty() ? default_settings_path()
                                                                  : options_.settings_path);
            WindowSettings w = read_settings(profile, ctx_.settings);
            start_settings_ = w;
            resize(std::max(1, canvas_->to_pixels(w.window_width)),
                   std::max(1, canvas_->to_pixels(w.window_height)));
            requested_twips_ = QSizeF(w.window_width, w.window_height);
            requested_pixels_ = size();
            grid_->resize(canvas_->to_pixels(w.grid_width), canvas_->to_pixels(w.grid_height));
            canvas_->set_background(colour_of(w.background));
            ctx_.draw.reset(w.background);
            // The settings dialog comes into existence when its decimal box is first
            // set, and fills itself from the table as read so far: the Save-as-default
            // flag is read after that, so the new dialog's box stays clear.
            Cell save_flag = ctx_.settings.at(1, 4);
            ctx_.settings.at(1, 4) = Cell();
            settings_dialog()->decimals_box()->setEditText(".00");
            ctx_.settings.at(1, 4) = save_flag;
        });
    if (ok)
        ok = guarded([&] {
            double cell = ctx_.settings.at(2, 3).leading_number();
            for (int c = 0; c < 9; ++c)
                grid_->setColumnWidth(c, grid_->columnWidth(c) + canvas_->to_pixels(cell));
        });
    if (ok)
        ok = guarded([&] { ctx_.sheet.reset(); });
}

SettingsDialog* MainWindow::settings_dialog()
{
    if (settings_dialog_.isNull()) {
        settings_dialog_ = new SettingsDialog(ctx_, this);
        connect_settings_dialog(*this, *settings_dialog_);
        settings_dialog_->load_settings_dialog();
    }
    return settings_dialog_;
}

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
    qFatal("no command named %s", qPrintable(name));
}

void MainWindow::sync_style_ticks()
{
    const int style = ctx_.draw.draw_style;
    menu_.mnuprosolid->setChecked(style == 0);
    menu_.mnuprodashed->setChecked(style == 1);
}

bool MainWindow::may_close()
{
    if (!editor_->is_modified())
        return true;
    switch (
        ctx_.msg().show(kCloseQuestion, kAppTitle, MsgIcon::Question, MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes: return save_design(*this);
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
    double grid_height = ctx_.settings.at(0, 3).leading_number() * inner_height_twips() / outer;
    grid_->resize(width(), std::max(0, canvas_->to_pixels(grid_height)));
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
    if (event->key() == Qt::Key_Escape) {
        emit escape_pressed();
        return;
    }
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
    trap(ctx_.msg(), [&] {
        SettingsDialog* dialog = settings_dialog();
        if (!dialog->save_default_box()->isChecked())
            return;
        PrivateProfile profile(options_.settings_path.empty() ? default_settings_path()
                                                              : options_.settings_path);
        std::string decimals = from_exit ? ctx_.settings.at(0, 4).text()
                                         : dialog->decimals_box()->currentText().toStdString();
        write_settings(profile, ctx_.settings, width_twips(), height_twips(),
                       canvas_->to_twips(grid_->width()), decimals);
    });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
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
