#pragma once

#include "app/file_commands.h"
#include "model/services.h"
#include "simulation/run_plan.h"
#include "simulation/scenario.h"

#include <QObject>

#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMainWindow;
class QMenu;

namespace flowrig {

class Canvas;
class DesignEditor;
class MainWindow;
class RunCommands;

// The open and save dialogs' filters for scenario files.
std::vector<FileFilter> scenario_filters();

// The window's training scenarios: Functions, Scenario… loads one for the design
// on screen, File, Open on a scenario file opens its design and then it; the status
// bar names the one loaded, and every run plays it. During a run the instructor
// trips, sticks or clears an item from its context menu; File, Save run as
// scenario… writes the last run as a scenario that replays it.
class ScenarioCommands : public QObject, public ScenarioOpener {
    Q_OBJECT
public:
    struct Places {
        QMainWindow& window;    // its status bar gets the scenario's name
        QMenu& functions;       // Scenario… and Unload scenario
        QMenu& file;            // Save run as scenario…
        QAction* file_boundary; // the File entry it goes before
        Canvas* canvas;         // its items' context menus and fault outlines; may be null
    };
    ScenarioCommands(RunCommands& run, DesignEditor& editor, FileCommands& files,
                     Messages& messages, FileChooser* chooser, const Places& places);

    // Functions, Scenario…: ask for a scenario file and load it for the design on
    // screen. Cancel keeps the one loaded.
    bool choose_scenario();
    // Load a scenario for the design on screen. A file that cannot be read, a bad
    // event or an item the design lacks is refused with its line and reason; the
    // design and the scenario loaded stay as they were.
    bool load_scenario(const std::string& path);
    // File, Open on a scenario file: the design it names (relative to it) opened,
    // then the scenario loaded. A scenario refused leaves the design as it was.
    bool open_scenario_file(const std::string& path) override;
    // Runs go on without a scenario (not while one is in progress).
    void unload();
    // The file of the scenario loaded; empty for none.
    const std::string& scenario_path() const { return path_; }

    // The instructor's fault on an item, during a run (FaultKind::None clears it).
    void instruct(int slot, FaultKind kind);
    // While a run goes on: Trip, Stick and Clear fault for the item, at the end of
    // an item's context menu.
    void add_fault_entries(QMenu& menu, int slot);

    // File, Save run as scenario…: ask for a name and write the last run (its
    // scenario's events and the instructor's faults) as a scenario.
    bool save_run_as_scenario();

    QLabel* name_label() const { return name_; }

private:
    // The canvas outlines the items faulted in the run going on.
    void mark_faults();
    void show_loaded();
    void sync_entries();
    void refuse(const std::string& path, const ScenarioError& error);
    // The scenario in a file, or nothing: a run goes on, or the file was refused.
    std::optional<Scenario> read_or_refuse(const std::string& path);

    RunCommands& run_;
    DesignEditor& editor_;
    FileCommands& files_;
    Messages& messages_;
    FileChooser* chooser_;
    Canvas* canvas_;
    QLabel* name_;
    QAction* load_ = nullptr;
    QAction* unload_ = nullptr;
    QAction* save_run_ = nullptr;
    std::string path_;        // the scenario loaded
    std::string design_path_; // the design it names, as found from it
    bool drop_after_run_ = false;
};

// Builds the window's scenario commands and wires them into the main window.
ScenarioCommands* wire_scenarios(MainWindow& window);

} // namespace flowrig
