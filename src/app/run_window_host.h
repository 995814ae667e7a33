#pragma once

#include "model/services.h"
#include "simulation/run_host.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <functional>
#include <string>

class QLabel;
class QTableWidget;

namespace flowrig {

// The window's side of a run: between checks the run lets the event loop work and
// sleeps until its next step is due (a single-shot timer and one wait for events),
// so Stop, dialogs and repaints stay live without the loop spinning.
class RunWindowHost : public QObject, public RunHost {
    Q_OBJECT
public:
    // What the host reads from and writes to the rest of the window.
    struct Hooks {
        std::function<std::string()> process_time_text; // processtime's time field
        std::function<void(const std::string&)> set_process_time_text;
        std::function<std::string()> data_file_text; // its data-file field
        std::function<bool(int slot)> icon_visible;  // the item's icon shown
        std::function<void()> redraw_lines;          // grey connection lines
    };

    // `grid` is `datad_grid`; `panels` are the six status panels (index 0 is
    // panel 1), any of them may be null. `clock_rate` is how many of the clock's
    // seconds pass in one real second: 1 for the system clock, more for a clock
    // that runs fast (tests).
    RunWindowHost(Clock& clock, QTableWidget* grid, std::array<QLabel*, 6> panels, Hooks hooks,
                  double clock_rate = 1.0, QObject* parent = nullptr);

    void process_events(double due) override;
    std::string process_time_text() override;
    void set_process_time_text(const std::string& text) override;
    std::string data_file_text() override;
    void set_status(int panel, const std::string& text) override;
    void show_grid(const ResultsGrid& grid) override;
    bool icon_visible(int slot) override;
    void redraw_lines() override;
    void show_progress() override { emit progress(); }

signals:
    void progress();

private:
    Clock& clock_;
    QTableWidget* grid_;
    std::array<QLabel*, 6> panels_;
    Hooks hooks_;
    double clock_rate_;
    QTimer wake_;
};

} // namespace flowrig
