#pragma once

#include <QObject>

namespace flowrig {

class MainWindow;
class RunCommands;
class TrendsDock;

// The run's results beyond the grid: File > Export results (the run's history as
// CSV), Display > Trends and the grid's "Plot this value".
class ResultsCommands : public QObject {
    Q_OBJECT
public:
    ResultsCommands(MainWindow& window, RunCommands& run);

    TrendsDock* trends() const { return trends_; }
    // Asks for a file name and writes the CSV there.
    void export_results();
    // Plots the value in a cell of the results grid; false for a cell that holds none.
    bool plot_cell(int row, int column);

private:
    MainWindow& window_;
    RunCommands& run_;
    TrendsDock* trends_;
};

ResultsCommands* results_commands_of(MainWindow& window);

} // namespace flowrig
