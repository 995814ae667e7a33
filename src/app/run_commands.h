#pragma once

#include "app/qt_services.h"
#include "app/run_window_host.h"
#include "simulation/capture.h"
#include "simulation/run_session.h"

#include <QObject>

class QAction;
class QActionGroup;
class QComboBox;

namespace flowrig {

class MainWindow;
class RunLogDock;

// The run side of the main window: Start, Stop, Pause, Step once, the speed and
// the run log's tick (Functions menu and toolbar) and Clear Data, over one run
// session and its window host.
class RunCommands : public QObject {
    Q_OBJECT
public:
    explicit RunCommands(MainWindow& window);

    RunSession& session() { return session_; }
    // Start, or with `step_once` a run that pauses after its first step. Start
    // while a run is in progress is ignored.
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

signals:
    // Before a run's first step (the design as it is then is worth keeping).
    void about_to_start();
    void running_changed(bool running);
    // The display of a run moved on (grid, log, history).
    void progress();

private:
    void build_menu();
    void build_toolbar();
    void sync_controls();
    void load_preferences();
    void save_preferences();
    RunWindowHost::Hooks hooks();

    MainWindow& window_;
    QtClock own_clock_; // when the context brings no clock of its own
    Clock& clock_;
    RunWindowHost host_;
    CanvasFlowPainter painter_;
    DiskResultsFile file_;
    RunSession session_;
    RunLogDock* log_dock_ = nullptr;
    QAction* pause_ = nullptr;
    QAction* step_ = nullptr;
    QAction* log_tick_ = nullptr;
    QAction* toolbar_pause_ = nullptr;
    QActionGroup* speed_group_ = nullptr;
    QComboBox* speed_box_ = nullptr;
    bool syncing_ = false;
};

// Creates the run commands and wires them into the main window.
void wire_run(MainWindow& window);

// The window's run commands and its run (for tests and the other parts).
RunCommands* run_commands_of(MainWindow& window);
RunSession* run_controller_of(MainWindow& window);

// The settings file's section of the run preferences and its keys.
inline constexpr const char* kRunSection = "Run";
inline constexpr const char* kSpeedKey = "speed";
inline constexpr const char* kLogKey = "log_messages";

} // namespace flowrig
