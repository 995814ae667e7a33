/*
 * Builds the results part of the main window: a Trends dock fed from the run's history, a File
 * menu entry that writes that history as CSV, a Trends toggle in the Display menu, and a context
 * menu on the results grid. The run's progress signal syncs the dock, and about_to_start keeps the
 * previous run on the chart. A grid cell is plotted by matching its row's name and its column's
 * quantity against the history's series.
 */
#include "app/results_commands.h"

#include "app/main_window.h"
#include "app/run_commands.h"
#include "app/trends_dock.h"
#include "model/report_error.h"
#include "simulation/results_csv.h"

#include <QAction>
#include <QMenu>
#include <QTableWidget>
#include <QToolBar>

namespace flowrig {

namespace {

// The quantity a column of the results grid shows.
std::optional<Quantity> quantity_of_column(int column)
{
    // Column 0 holds the row's name, which plot_cell reads; it and any column past 5 give no
    // quantity, so they get no context menu.
    switch (column) {
    case 1: return Quantity::FlowIn;
    case 2: return Quantity::FlowOut;
    case 3: return Quantity::FlowOut2;
    case 4: return Quantity::Volume;
    case 5: return Quantity::Level;
    default: return std::nullopt;
    }
}

} // namespace

// The window is the parent and owner, which is also how results_commands_of finds this object
// later.
ResultsCommands::ResultsCommands(RunCommands& run, AppContext& ctx, const Places& places)
    : QObject(&places.window), run_(run), ctx_(ctx), grid_(places.grid),
      trends_(new TrendsDock(run.session().history(), ctx, &places.window, places.toolbar))
{
    setObjectName("window_results");
    connect(&run, &RunCommands::progress, trends_, &TrendsDock::sync);
    // The run that ended stays on the chart for comparison.
    connect(&run, &RunCommands::about_to_start, trends_, &TrendsDock::keep_run);

    QMenu& file = places.file;
    auto* exporting = new QAction(QString("E&xport results") + QChar(0x2026), &file);
    exporting->setObjectName("mnuexport");
    QAction* before = places.export_before;
    // An export_before that is null or no longer in the menu gives nullptr, so the entry is
    // appended at the end.
    file.insertAction(before && file.actions().contains(before) ? before : nullptr, exporting);
    connect(exporting, &QAction::triggered, this, &ResultsCommands::export_results);

    QAction* a = trends_->toggleViewAction();
    a->setText("&Trends");
    a->setObjectName("mnutrends");
    a->setShortcut(Qt::CTRL | Qt::Key_T);
    places.display.addAction(a);
    places.window.addAction(a); // the shortcut works with the menu closed
    // Showing the panel brings it up to date at once, rather than waiting for the next progress
    // signal.
    connect(a, &QAction::triggered, trends_, [this](bool on) {
        if (on)
            trends_->sync();
    });

    QTableWidget* grid = &grid_;
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
        QModelIndex cell = grid->indexAt(at);
        if (!cell.isValid() || !quantity_of_column(cell.column()))
            return;
        QMenu menu(grid);
        QAction* plot = menu.addAction("Plot this value");
        plot->setObjectName("plot_value");
        // exec returns null when the menu is dismissed, so only choosing the entry plots.
        if (menu.exec(grid->viewport()->mapToGlobal(at)) == plot)
            plot_cell(cell.row(), cell.column());
    });
}

ResultsCommands* wire_results(MainWindow& w, RunCommands& run)
{
    return new ResultsCommands(
        run, w.context(),
        {w, w.toolbar(), *w.menu().mnufile, w.menu().mnuhyp1, *w.menu().mnudisplay, *w.grid()});
}

void ResultsCommands::export_results()
{
    // Without a file chooser in the context, export does nothing.
    if (!ctx_.files)
        return;
    std::optional<std::string> path =
        ctx_.files->save_file_name({{"CSV Files (*.csv)", "*.csv"}}, "csv");
    if (!path)
        return;
    trap(ctx_.msg(), [&] { save_results_csv(*path, run_.session().history()); });
}

bool ResultsCommands::plot_cell(int row, int column)
{
    std::optional<Quantity> quantity = quantity_of_column(column);
    QTableWidgetItem* name = grid_.item(row, 0);
    if (!quantity || !name)
        return false;
    // A row matches when its text is the series' kind name, a space and its number (kind name K
    // and number 3 give "K 3"), and the quantity matches too; the first match is plotted.
    for (const HistorySeries& s : run_.session().history().series())
        if (name->text() == QString("%1 %2").arg(kind_name(s.kind)).arg(s.number) &&
            s.quantity == *quantity)
            return trends_->plot(s.slot, s.quantity);
    return false;
}

ResultsCommands* results_commands_of(MainWindow& window)
{
    // Null if wire_results was never called for this window.
    return window.findChild<ResultsCommands*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace flowrig
