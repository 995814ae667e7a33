/*
 * Connects one run session to the window's Functions menu, toolbar and run log, and builds and
 * wires the whole run into the main window. Each user command on RunCommands calls the session,
 * then wakes the host so its event-loop timer looks at the run now, then calls sync_controls to
 * set the pause checks, speed choices and log tick from the session's state. The speed and the log
 * tick are read from the private profile at construction and written back after each user change.
 * wire_run builds WindowRun, whose members depend on each other in declaration order, and connects
 * Start, Stop, Clear and the settings dialog's fields to the commands.
 */
#include "app/run_commands.h"

#include "app/main_window.h"
#include "app/qt_services.h"
#include "app/results_commands.h"
#include "app/run_log_dock.h"
#include "app/run_window_host.h"
#include "app/settings_commands.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "model/report_error.h"
#include "settings/private_profile.h"
#include "settings/settings_table.h"
#include "settings/ui/settings_dialog.h"
#include "simulation/capture.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

namespace flowrig {

RunCommands::RunCommands(RunSession& session, RunWindowHost& host, RunLogDock& log_dock,
                         const SettingsTable& settings, RunControls controls,
                         std::string settings_path, Messages& messages, QObject* parent)
    : QObject(parent), session_(session), host_(host), log_dock_(log_dock), settings_(settings),
      settings_path_(std::move(settings_path)), messages_(messages)
{
    setObjectName("window_run");
    // The host's progress is passed on as this object's progress, which in turn resyncs the
    // controls and the run log, so everything hangs off one signal.
    connect(&host_, &RunWindowHost::progressed, this, &RunCommands::progress);
    connect(&host_, &RunWindowHost::run_ended, this, &RunCommands::run_ended);
    connect(this, &RunCommands::progress, this, &RunCommands::sync_controls);
    connect(this, &RunCommands::progress, &log_dock_, &RunLogDock::sync);
    // A scenario's note that pauses the run: its prompt until Continue (or Pause
    // again); the controls show the pause once the step that asked for it is done.
    connect(&host_, &RunWindowHost::prompted, &log_dock_, &RunLogDock::show_prompt);
    connect(&host_, &RunWindowHost::prompted, this, &RunCommands::sync_controls,
            Qt::QueuedConnection);
    // Continue on the prompt does exactly what unticking Pause does, including hiding the prompt.
    connect(&log_dock_, &RunLogDock::continue_requested, this, [this] { set_paused(false); });
    build_menu(controls.functions);
    build_toolbar(controls.toolbar);
    // Preferences are loaded after the controls exist but before the first sync, so the controls
    // open showing the stored speed and tick; load_preferences sets the session directly and so
    // writes nothing back.
    load_preferences();
    sync_controls();
}

const std::vector<double>& RunCommands::speeds()
{
    // The menu, the combo box and the stored preference text all walk this one list, so a speed
    // added here appears everywhere; the exact values also let sync_controls match them with ==.
    static const std::vector<double> list = {1, 2, 5, 10, 60, 600, ProcessClock::kMax};
    return list;
}

QString RunCommands::speed_caption(double speed)
{
    if (speed == ProcessClock::kMax)
        return "Max";
    // For example 5 gives "5×" and 600 gives "600×".
    return QString::number(speed) + QChar(0x00D7);
}

void RunCommands::build_menu(QMenu* menu)
{
    // Without a menu the menu members stay null, and sync_controls skips null controls.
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
    // The submenu and its action get the same name, so either can be looked up by it.
    speed->menuAction()->setObjectName("mnuspeed");
    speed_group_ = new QActionGroup(this);
    // Only one speed can show checked; which one follows the session's speed in sync_controls, not
    // the click itself.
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

void RunCommands::build_toolbar(QToolBar* bar)
{
    if (!bar)
        return;
    // The toolbar Pause is its own action, separate from the menu's; both call set_paused and both
    // are re-checked in sync_controls.
    toolbar_pause_ = bar->addAction(bar->style()->standardIcon(QStyle::SP_MediaPause), "Pause");
    toolbar_pause_->setObjectName("tblpause");
    toolbar_pause_->setToolTip("Pause");
    toolbar_pause_->setCheckable(true);
    if (QWidget* b = bar->widgetForAction(toolbar_pause_))
        b->setObjectName("tblpause");
    connect(toolbar_pause_, &QAction::triggered, this, [this](bool on) { set_paused(on); });

    speed_box_ = new QComboBox(bar);
    speed_box_->setObjectName("tblspeed");
    speed_box_->setToolTip("Speed");
    // Picking a speed leaves the keyboard focus where it was.
    speed_box_->setFocusPolicy(Qt::NoFocus);
    for (double s : speeds())
        speed_box_->addItem(speed_caption(s), s);
    bar->addWidget(speed_box_);
    // activated fires only on a user's choice, not on the setCurrentIndex in sync_controls, so
    // syncing never calls set_speed back.
    connect(speed_box_, &QComboBox::activated, this,
            [this](int index) { set_speed(speed_box_->itemData(index).toDouble()); });
}

void RunCommands::sync_controls()
{
    // While this is set, save_preferences writes nothing, so setting the controls from the session
    // cannot rewrite the settings file.
    syncing_ = true;
    bool running = session_.running();
    bool paused = session_.session_state() == SessionState::Paused;
    for (QAction* a : {pause_, toolbar_pause_}) {
        if (!a)
            continue;
        // Pause is only offered while a run goes on, and shows ticked only in the Paused state.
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
            this->step_once();
        return;
    }
    // This comes first because wire_run's handler brings the settings dialog into being, and its
    // watcher pushes the dialog's fields into process_time_field_ and data_file_field_ before they
    // are copied into the settings below.
    emit about_to_start();
    log_dock_.run_started();
    emit running_changed(true);
    sync_controls();
    RunSettings settings = run_settings_of(settings_);
    // Closing the window ends the program at once: a run started then sees its
    // time as over at its first check.
    settings.process_time_text = shutting_down_ ? "0" : process_time_field_;
    settings.data_file_text = data_file_field_;
    // A refused start goes through run_ended, which takes back the running_changed(true) sent
    // above and resyncs the controls.
    if (!session_.start(settings)) {
        run_ended();
        return;
    }
    // The step request is set before driving, so the host's first turn already stops after one
    // step.
    if (step_once)
        session_.step_once();
    // start returns now; the run goes on in the host's timer turns, which emit run_ended when it
    // is over.
    host_.drive();
}

void RunCommands::run_ended()
{
    // A scenario prompt must not outlive its run.
    log_dock_.hide_prompt();
    sync_controls();
    emit running_changed(false);
}

void RunCommands::stop()
{
    // Stop is only a request; the host's next turn sees the run over and emits run_ended, which
    // does the rest.
    session_.request_stop();
    host_.wake();
}

void RunCommands::set_paused(bool paused)
{
    if (paused) {
        session_.pause();
    } else {
        session_.resume();
        log_dock_.hide_prompt();
    }
    // Resuming needs the wake: while paused the host leaves its timer unarmed, so nothing would
    // look at the run again.
    host_.wake();
    sync_controls();
}

void RunCommands::step_once()
{
    if (session_.running()) {
        session_.step_once();
        host_.wake();
        sync_controls();
    } else {
        // With no run, Step once starts a run that pauses after its first step.
        start(true);
    }
}

void RunCommands::set_speed(double speed)
{
    session_.set_speed(speed);
    host_.wake();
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
    // The dock redraws only if clearing changed the log's revision.
    log_dock_.sync();
}

void RunCommands::set_process_time_field(const QString& text)
{
    // The text is kept even with no run, so the next start uses it.
    process_time_field_ = text.toStdString();
    // During shutdown the run keeps the "0" set by end_for_shutdown; a field edit must not put the
    // time back.
    if (shutting_down_ || !session_.running())
        return;
    session_.set_process_time_text(process_time_field_);
    host_.wake();
}

void RunCommands::set_data_file_field(const QString& text)
{
    data_file_field_ = text.toStdString();
    // Unlike the process time, a new data file needs no wake.
    if (session_.running())
        session_.set_data_file_text(data_file_field_);
}

void RunCommands::settings_changed()
{
    if (!session_.running())
        return;
    // Both are applied inside trap with the window's messages.
    trap(messages_, [&] {
        session_.set_capture_interval(settings_.at(settings::kCaptureInterval));
        session_.set_number_format(settings_.number_format());
    });
}

void RunCommands::end_for_shutdown()
{
    // Set first, so a start or field edit after this point also sees "0".
    shutting_down_ = true;
    // A process time of "0" makes the running run's time over at its next check, and the wake
    // makes that check now.
    session_.set_process_time_text("0");
    host_.wake();
}

namespace {

std::string speed_text(double speed)
{
    // The stored text is "max" or the plain number, e.g. "10".
    return speed == ProcessClock::kMax ? "max" : QString::number(speed).toStdString();
}

} // namespace

void RunCommands::load_preferences()
{
    PrivateProfile profile(settings_path_);
    // A missing key gives "1", i.e. 1×.
    std::string speed = profile.get(kRunSection, kSpeedKey, "1");
    // The match ignores case, so "MAX" and "Max" both choose ProcessClock::kMax; text matching no
    // speed leaves the session's speed as it was.
    for (double s : speeds())
        if (QString::fromStdString(speed).compare(QString::fromStdString(speed_text(s)),
                                                  Qt::CaseInsensitive) == 0)
            session_.set_speed(s);
    // Only exactly "1" turns logging on; anything else turns it off.
    bool log = profile.get(kRunSection, kLogKey, "0") == "1";
    session_.set_log_messages(log);
}

void RunCommands::save_preferences()
{
    // Each save opens the profile and writes both keys.
    if (syncing_)
        return;
    trap(messages_, [&] {
        PrivateProfile profile(settings_path_);
        profile.write(kRunSection, kSpeedKey, speed_text(session_.speed()));
        profile.write(kRunSection, kLogKey, session_.log_messages_ticked() ? "1" : "0");
    });
}

namespace {

// The run's parts in the window, in the order they depend on each other.
class WindowRun : public QObject {
public:
    // Members are built in declaration order: clock binds to the context's clock or to own_clock
    // built just before it, and file exists before the session that takes it; the parts are a
    // child of the window, so they live as long as it does.
    explicit WindowRun(MainWindow& w)
        : QObject(&w), clock(w.context().clock ? *w.context().clock : own_clock),
          painter(*w.canvas(), w.editor().draw()),
          session(w.editor().run_tables(), w.context().msg(), clock, painter, file),
          host(session, w.grid(),
               {w.status_panel(1), w.status_panel(2), w.status_panel(3), w.status_panel(4),
                w.status_panel(5), w.status_panel(6)}),
          log_dock(new RunLogDock(session.log(), &w)),
          commands(session, host, *log_dock, w.editor().settings(),
                   RunControls{qobject_cast<QMenu*>(w.menu().mnustart->parent()), w.toolbar()},
                   w.settings_path(), w.context().msg())
    {
    }

    QtClock own_clock; // when the context brings no clock of its own
    Clock& clock;
    CanvasFlowPainter painter;
    // The results file the session writes to; declared before session so it exists when the
    // session is built.
    DiskResultsFile file;
    RunSession session;
    RunWindowHost host;
    RunLogDock* log_dock;
    // Built last, because it takes the session, host and log dock, and its constructor builds the
    // controls and loads the preferences.
    RunCommands commands;
};

// The settings dialog's two fields that a run reads reach the run as they change.
// A run's start, and its first check after the dialog closed, bring the dialog into
// being, as reading its fields always has.
void watch_settings_dialog(MainWindow& w, SettingsDialog& dialog, RunCommands& run)
{
    QObject::connect(&dialog, &SettingsDialog::process_time_edited, &run,
                     &RunCommands::set_process_time_field);
    QObject::connect(&dialog, &SettingsDialog::data_file_edited, &run,
                     &RunCommands::set_data_file_field);
    // The single-shot timer runs after the dialog's destruction has finished; the dialog is then
    // brought back through w.settings_dialog() while a run goes on, so its fields keep reaching
    // the run.
    QObject::connect(&dialog, &QObject::destroyed, &run, [&w, &run] {
        QTimer::singleShot(0, &run, [&w, &run] {
            if (run.session().running())
                w.settings_dialog();
        });
    });
    // The run starts from the dialog's current texts rather than from the defaults.
    run.set_process_time_field(dialog.process_time_field()->text());
    run.set_data_file_field(QString::fromStdString(dialog.fields().data_file));
}

} // namespace

RunCommands* wire_run(MainWindow& window)
{
    // The parts are owned by the window through their QObject parent; only the commands' address
    // is handed out.
    auto* parts = new WindowRun(window);
    RunCommands* run = &parts->commands;
    MainWindow* w = &window;
    wire_results(window, *run);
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
    QObject::connect(&window.editor(), &DesignEditor::settings_changed, run,
                     &RunCommands::settings_changed);
    QObject::connect(&parts->host, &RunWindowHost::lines_redraw_requested, w,
                     [w] { w->canvas()->redraw_connections(); });
    // Asking for the settings dialog here brings it into being if it does not yet exist, so the
    // copied time always has a field to go to.
    QObject::connect(
        &parts->host, &RunWindowHost::process_time_copied, w,
        [w](const QString& text) { w->settings_dialog()->process_time_field()->setText(text); });
    QObject::connect(run, &RunCommands::about_to_start, w, [w] {
        // No dialog is brought into being once the window has begun to shut down.
        if (!w->shutting_down())
            w->settings_dialog();
    });
    QObject::connect(
        &window.settings_commands(), &SettingsCommands::dialog_created, run,
        [w, run](SettingsDialog* dialog) { watch_settings_dialog(*w, *dialog, *run); });
    // A dialog that already exists is watched now; later ones arrive through dialog_created.
    if (window.has_settings_dialog())
        watch_settings_dialog(window, *window.settings_dialog(), *run);
    QObject::connect(w, &MainWindow::shutdown_begun, run, &RunCommands::end_for_shutdown);
    return run;
}

RunCommands* run_commands_of(MainWindow& window) { return window.run_commands(); }

RunSession* run_controller_of(MainWindow& window)
{
    RunCommands* run = run_commands_of(window);
    // Null when the window has no run commands.
    return run ? &run->session() : nullptr;
}

} // namespace flowrig
