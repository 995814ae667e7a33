#pragma once

#include <QObject>

class QAction;
class QMainWindow;
class QMenu;
class QTableWidget;
class QToolBar;

namespace flowrig {

struct AppContext;
class MainWindow;
class RunCommands;
class TrendsDock;

// The run's results beyond the grid: File > Export results (the run's history as
// CSV), Display > Trends and the grid's "Plot this value".
class ResultsCommands : public QObject {
    Q_OBJECT
public:
    // Where the part puts its entries and its panel.
    struct Places {
        QMainWindow& window;    // the Trends panel docks here; its shortcut works here
        QToolBar* toolbar;      // kept whole beside the docked panel
        QMenu& file;            // Export results goes in here, before `export_before`
        QAction* export_before; // null: at the end
        QMenu& display;         // Trends goes at the end of this
        QTableWidget& grid;     // the results grid: "Plot this value"
    };

    ResultsCommands(RunCommands& run, AppContext& ctx, const Places& places);

    TrendsDock* trends() const { return trends_; }
    // Asks for a file name and writes the CSV there.
    void export_results();
    // Plots the value in a cell of the results grid; false for a cell that holds none.
    bool plot_cell(int row, int column);

private:
    RunCommands& run_;
    AppContext& ctx_;
    QTableWidget& grid_;
    TrendsDock* trends_;
};

// The results part in the main window's places.
ResultsCommands* wire_results(MainWindow& window, RunCommands& run);
ResultsCommands* results_commands_of(MainWindow& window);

} // namespace flowrig
