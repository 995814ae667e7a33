#include "app/run_commands.h"

#include "app/main_window.h"
#include "app/results_commands.h"
#include "app/run_log_dock.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "model/report_error.h"
#include "settings/private_profile.h"
#include "settings/ui/settings_dialog.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QToolBar>

namespace flowrig {

RunCommands::RunCommands(MainWindow& w)
    : QObject(&w), window_(w), clock_(w.context().clock ? *w.context().clock : own_clock_),
      host_(clock_, w.grid(),
            {w.status_panel(1), w.status_panel(2), w.status_panel(3), w.status_panel(4),
             w.status_panel(5), w.status_panel(6)},
            hooks(), 1.0, this),
      painter_(*w.canvas(), w.editor().draw()),
      session_(w.editor().run_tables(), w.editor().settings(), w.context().msg(), clock_, host_,
               painter_, file_)
{
    setObjectName("window_run");
    connect(&host_, &RunWindowHost::progress, this, &RunCommands::progress);
    connect(this, &RunCommands::progress, this, &RunCommands::sync_controls);
    log_dock_ = new RunLogDock(session_.log(), &w);
    connect(this, &RunCommands::progress, log_dock_, &RunLogDock::sync);
    build_menu();
    build_toolbar();
    load_preferences();
    sync_controls();
}

RunWindowHost::Hooks RunCommands::hooks()
{
    MainWindow& w = window_;
    RunWindowHost::Hooks h;
    // The run reads the settings dialog's fields at every check, as the user may
    // change them from the toolbar's Time button while it runs.
    h.process_time_text = [&w] {
        // Closing the window ends the program at once: a run in progress sees its
        // time as over at the next check and returns without another step.
        if (w.shutting_down())
            return std::string("0");
        return w.settings_dialog()->process_time_field()->text().toStdString();
    };
    h.set_process_time_text = [&w](const std::string& text) {
        w.settings_dialog()->process_time_field()->setText(QString::fromStdString(text));
    };
    h.data_file_text = [&w] { return w.settings_dialog()->fields().data_file; };
    // The design knows what is placed; the run fills the results grid from it.
    h.icon_visible = [&w](int slot) { return w.editor().sheet().is_placed(slot); };
    h.redraw_lines = [&w] { w.canvas()->redraw_connections(); };
    return h;
}

const std::vector<double>& RunCommands::speeds()
{
    static const std::vector<double> list = {1, 2, 5, 10, 60, 600, ProcessClock::kMax};
    return list;
}

QString RunCommands::speed_caption(double speed)
{
    if (speed == ProcessClock::kMax)
        return "Max";
    return QString::number(speed) + QChar(0x00D7);
}

void RunCommands::build_menu()
{
    QMenu* menu = window_.findChild<QMenu*>("mnufunctions");
    if (!menu)
        return;
    menu->addSeparator()->setObjectName("mnuhyprun");
    pause_ = menu->addAction("&Pause");
    pause_->setObjectName("mnupause");
    pause_->setCheckable(true);
    pause_->setShortcut(Qt::Key_F6);
    connect(pause_, &QAction::triggered, this, [this](bool on) { set_paused(on); });

    step_ = menu->addAction("Step &once");
    step_->setObjectName("mnustep");
    step_->setShortcut(Qt::Key_F10);
    connect(step_, &QAction::triggered, this, [this] { step_once(); });

    QMenu* speed = menu->addMenu("Spee&d");
    speed->setObjectName("mnuspeed");
    speed->menuAction()->setObjectName("mnuspeed");
    speed_group_ = new QActionGroup(this);
    speed_group_->setExclusive(true);
    for (double s : speeds()) {
        QAction* a = speed->addAction(s == ProcessClock::kMax ? QString("&Max") : speed_caption(s));
        a->setObjectName(s == ProcessClock::kMax ? QString("mnuspeedmax")
                                                 : QString("mnuspeed%1").arg(s));
        a->setCheckable(true);
        a->setData(s);
        speed_group_->addAction(a);
        connect(a, &QAction::triggered, this, [this, s] { set_speed(s); });
    }

    log_tick_ = menu->addAction("&Log run messages");
    log_tick_->setObjectName("mnulogrun");
    log_tick_->setCheckable(true);
    connect(log_tick_, &QAction::triggered, this, [this](bool on) { set_log_messages(on); });
}

void RunCommands::build_toolbar()
{
    QToolBar* bar = window_.toolbar();
    toolbar_pause_ = bar->addAction(window_.style()->standardIcon(QStyle::SP_MediaPause), "Pause");
    toolbar_pause_->setObjectName("tblpause");
    toolbar_pause_->setToolTip("Pause");
    toolbar_pause_->setCheckable(true);
    if (QWidget* b = bar->widgetForAction(toolbar_pause_))
        b->setObjectName("tblpause");
    connect(toolbar_pause_, &QAction::triggered, this, [this](bool on) { set_paused(on); });

    speed_box_ = new QComboBox(bar);
    speed_box_->setObjectName("tblspeed");
    speed_box_->setToolTip("Speed");
    speed_box_->setFocusPolicy(Qt::NoFocus);
    for (double s : speeds())
        speed_box_->addItem(speed_caption(s), s);
    bar->addWidget(speed_box_);
    connect(speed_box_, &QComboBox::activated, this,
            [this](int index) { set_speed(speed_box_->itemData(index).toDouble()); });
}

void RunCommands::sync_controls()
{
    syncing_ = true;
    bool running = session_.running();
    bool paused = session_.session_state() == SessionState::Paused;
    for (QAction* a : {pause_, toolbar_pause_}) {
        if (!a)
            continue;
        a->setEnabled(running);
        a->setChecked(paused);
    }
    double speed = session_.speed();
    if (speed_group_)
        for (QAction* a : speed_group_->actions())
            a->setChecked(a->data().toDouble() == speed);
    if (speed_box_)
        speed_box_->setCurrentIndex(speed_box_->findData(speed));
    if (log_tick_)
        log_tick_->setChecked(session_.log_messages_ticked());
    syncing_ = false;
}

void RunCommands::start(bool step_once)
{
    if (session_.running()) {
        if (step_once)
            session_.step_once();
        return;
    }
    emit about_to_start();
    log_dock_->run_started();
    emit running_changed(true);
    sync_controls();
    session_.startpro(step_once);
    sync_controls();
    emit running_changed(false);
}

void RunCommands::stop() { session_.request_stop(); }

void RunCommands::set_paused(bool paused)
{
    if (paused)
        session_.pause();
    else
        session_.resume();
    sync_controls();
}

void RunCommands::step_once()
{
    if (session_.running()) {
        session_.step_once();
        sync_controls();
    } else {
        start(true);
    }
}

void RunCommands::set_speed(double speed)
{
    session_.set_speed(speed);
    sync_controls();
    save_preferences();
}

void RunCommands::set_log_messages(bool log)
{
    session_.set_log_messages(log);
    sync_controls();
    save_preferences();
}

void RunCommands::clear_data()
{
    session_.clear_data();
    log_dock_->sync();
}

namespace {

std::string speed_text(double speed)
{
    return speed == ProcessClock::kMax ? "max" : QString::number(speed).toStdString();
}

} // namespace

void RunCommands::load_preferences()
{
    PrivateProfile profile(window_.settings_path());
    std::string speed = profile.get(kRunSection, kSpeedKey, "1");
    for (double s : speeds())
        if (QString::fromStdString(speed).compare(QString::fromStdString(speed_text(s)),
                                                  Qt::CaseInsensitive) == 0)
            session_.set_speed(s);
    bool log = profile.get(kRunSection, kLogKey, "0") == "1";
    session_.set_log_messages(log);
}

void RunCommands::save_preferences()
{
    if (syncing_)
        return;
    trap(window_.context().msg(), [&] {
        PrivateProfile profile(window_.settings_path());
        profile.write(kRunSection, kSpeedKey, speed_text(session_.speed()));
        profile.write(kRunSection, kLogKey, session_.log_messages_ticked() ? "1" : "0");
    });
}

void wire_run(MainWindow& window)
{
    auto* run = new RunCommands(window);
    new ResultsCommands(window, *run);
    auto start = [run] { run->start(); };
    auto stop = [run] { run->stop(); };
    auto clear = [run] { run->clear_data(); };
    const MenuActions& m = window.menu();
    const ToolbarActions& t = window.tools();
    QObject::connect(m.mnustart, &QAction::triggered, run, start);
    QObject::connect(t.tblstart, &QAction::triggered, run, start);
    QObject::connect(m.mnustop, &QAction::triggered, run, stop);
    QObject::connect(t.tblstop, &QAction::triggered, run, stop);
    QObject::connect(t.tblclear, &QAction::triggered, run, clear);
    // No undo or redo while a run goes on: it reads the design at every step.
    QObject::connect(run, &RunCommands::running_changed, &window.editor(),
                     &DesignEditor::set_running);
}

RunCommands* run_commands_of(MainWindow& window)
{
    return window.findChild<RunCommands*>("window_run", Qt::FindDirectChildrenOnly);
}

RunSession* run_controller_of(MainWindow& window)
{
    RunCommands* run = run_commands_of(window);
    return run ? &run->session() : nullptr;
}

} // namespace flowrig
