#pragma once

#include "simulation/run_observer.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <map>
#include <string>

class QLabel;
class QTableWidget;

namespace flowrig {

class RunSession;

// The window's side of a run. It drives the session from a timer on the event
// loop: each turn makes passes until the run waits for its next step, gives the
// events their turn (a display refresh), or has used its slice of time, and then
// arms the timer for the moment the next pass is due. Stop, Pause and every other
// command are ordinary events between two turns. It also shows what the run
// reports: the results grid and the status panels.
class RunWindowHost : public QObject, public RunObserver {
    Q_OBJECT
public:
    // `grid` is `datad_grid`; `panels` are the six status panels (index 0 is panel
    // 1), any of them may be null.
    RunWindowHost(RunSession& session, QTableWidget* grid, std::array<QLabel*, 6> panels,
                  QObject* parent = nullptr);

    // Drive the run the session has just started.
    void drive();
    // A command changed the run (pause, step once, stop, speed, a field): look at it
    // again now rather than when its next step is due.
    void wake();
    // The longest stretch of passes between two turns of the events, in seconds.
    void set_slice(double seconds) { slice_ms_ = static_cast<qint64>(seconds * 1000); }

    bool shows() const override { return true; }
    void status(int panel, const std::string& text) override;
    void grid(const ResultsGrid& grid) override;
    void process_time_field(const std::string& text) override;
    void progress() override { emit progressed(); }
    void fault(int slot, FaultKind kind) override;
    void prompt(const std::string& text) override { emit prompted(QString::fromStdString(text)); }
    void ended(const RunResult& result, bool redraw_lines) override;

    // The items faulted in the run (a run's start clears them).
    const std::map<int, FaultKind>& faults() const { return faults_; }

signals:
    // The display of a run moved on (grid, log, history).
    void progressed();
    // The run copied the applied process time into the process-time field.
    void process_time_copied(const QString& text);
    // The connection lines go back to the standard colour.
    void lines_redraw_requested();
    // The run has ended, its last box answered.
    void run_ended();
    // A scenario's note that pauses the run until the user continues it.
    void prompted(const QString& text);
    // The faulted items changed (a fault began or ended, a run started or ended).
    void faults_changed();

private:
    void turn();
    void arm();
    // A faulted item's row in the grid shows its fault: a red name with the fault as
    // its tip.
    void mark_faults();

    RunSession& session_;
    QTableWidget* grid_;
    std::array<QLabel*, 6> panels_;
    QTimer timer_;
    qint64 slice_ms_ = 15;
    bool turning_ = false; // a box inside a step runs the events: no second turn then
    bool woken_ = false;
    std::map<int, FaultKind> faults_;
    bool marked_ = false; // some row shows a fault
};

} // namespace flowrig
