#pragma once

#include "simulation/run_session.h"

#include <QObject>
#include <QString>

#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QMenu;
class QToolBar;

namespace flowrig {

class MainWindow;
class RunLogDock;
class RunWindowHost;
class SettingsTable;

// Where the run's own commands go in the window.
struct RunControls {
    QMenu* functions = nullptr;  // Pause, Step once, Speed, Log run messages
    QToolBar* toolbar = nullptr; // the Pause button and the speed box
};

// The run side of the main window: Start, Stop, Pause, Step once, the speed and
// the run log's tick (Functions menu and toolbar) and Clear Data, over one run
// session and the host that drives it on the event loop.
class RunCommands : public QObject {
    Q_OBJECT
public:
    RunCommands(RunSession& session, RunWindowHost& host, RunLogDock& log_dock,
                const SettingsTable& settings, RunControls controls, std::string settings_path,
                Messages& messages, QObject* parent = nullptr);

    RunSession& session() { return session_; }
    RunWindowHost& host() { return host_; }
    RunLogDock& log_dock() { return log_dock_; }
    // Start, or with `step_once` a run that pauses after its first step. Start
    // while a run is in progress is ignored. The run goes on in the event loop.
    void start(bool step_once = false);
    void stop();
    void set_paused(bool paused);
    void step_once();
    void set_speed(double speed);
    void set_log_messages(bool log);
    void clear_data();

    // The speeds offered, 1x first; ProcessClock::kMax last.
    static const std::vector<double>& speeds();
    // "1×" ... "600×", "Max".
    static QString speed_caption(double speed);

public slots:
    // The settings dialog's process-time and data-file fields as they change.
    void set_process_time_field(const QString& text);
    void set_data_file_field(const QString& text);
    // The settings were applied (or an Apply undone): a run in progress takes the
    // capture interval and the number format from now on.
    void settings_changed();
    // The program is shutting down: a run in progress ends at its next check.
    void end_for_shutdown();

signals:
    // Before a run's first step (the design as it is then is worth keeping; the
    // settings dialog's fields are handed on now if they are to be).
    void about_to_start();
    void running_changed(bool running);
    // The display of a run moved on (grid, log, history).
    void progress();

private:
    void build_menu(QMenu* functions);
    void build_toolbar(QToolBar* bar);
    void sync_controls();
    void run_ended();
    void load_preferences();
    void save_preferences();

    RunSession& session_;
    RunWindowHost& host_;
    RunLogDock& log_dock_;
    const SettingsTable& settings_;
    std::string settings_path_;
    Messages& messages_;
    std::string process_time_field_ = "1";
    std::string data_file_field_ = "c:\\data.dat";
    bool shutting_down_ = false;
    QAction* pause_ = nullptr;
    QAction* step_ = nullptr;
    QAction* log_tick_ = nullptr;
    QAction* toolbar_pause_ = nullptr;
    QActionGroup* speed_group_ = nullptr;
    QComboBox* speed_box_ = nullptr;
    bool syncing_ = false;
};

// Builds the window's run (session, host, commands, run log, results commands) and
// wires it into the main window.
RunCommands* wire_run(MainWindow& window);

// The window's run commands and its run (for tests and the other parts).
RunCommands* run_commands_of(MainWindow& window);
RunSession* run_controller_of(MainWindow& window);

// The settings file's section of the run preferences and its keys.
inline constexpr const char* kRunSection = "Run";
inline constexpr const char* kSpeedKey = "speed";
inline constexpr const char* kLogKey = "log_messages";

} // namespace flowrig
