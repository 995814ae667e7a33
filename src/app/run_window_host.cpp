#include "app/run_window_host.h"

#include "simulation/results_grid.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTableWidget>

#include <cmath>

namespace flowrig {

RunWindowHost::RunWindowHost(Clock& clock, QTableWidget* grid, std::array<QLabel*, 6> panels,
                             Hooks hooks, double clock_rate, QObject* parent)
    : QObject(parent), clock_(clock), grid_(grid), panels_(panels), hooks_(std::move(hooks)),
      clock_rate_(clock_rate > 0 ? clock_rate : 1.0)
{
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
}

void RunWindowHost::process_events(double due)
{
    double wait = (due - clock_.monotonic_seconds()) / clock_rate_;
    if (wait <= 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // The timer's event ends the wait when nothing else comes first. The overload of
    // processEvents that takes milliseconds would not wait: it would spin.
    wake_.start(static_cast<int>(std::min(std::ceil(wait * 1000.0), 3600000.0)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    wake_.stop();
}

std::string RunWindowHost::process_time_text()
{
    return hooks_.process_time_text ? hooks_.process_time_text() : std::string("1");
}

void RunWindowHost::set_process_time_text(const std::string& text)
{
    if (hooks_.set_process_time_text)
        hooks_.set_process_time_text(text);
}

std::string RunWindowHost::data_file_text()
{
    return hooks_.data_file_text ? hooks_.data_file_text() : std::string("c:\\data.dat");
}

void RunWindowHost::set_status(int panel, const std::string& text)
{
    if (panel < 1 || panel > 6)
        return;
    if (QLabel* label = panels_[static_cast<size_t>(panel - 1)])
        label->setText(QString::fromStdString(text));
}

void RunWindowHost::show_grid(const ResultsGrid& grid)
{
    if (!grid_)
        return;
    if (grid_->rowCount() != grid.row_count())
        grid_->setRowCount(grid.row_count());
    if (grid_->columnCount() != ResultsGrid::kColumns)
        grid_->setColumnCount(ResultsGrid::kColumns);
    // Column widths are twips; 1440 twips make an inch.
    const double pixels_per_twip = grid_->logicalDpiX() / 1440.0;
    for (int c = 0; c < ResultsGrid::kColumns; ++c) {
        int width = static_cast<int>(std::lround(grid.column_width(c) * pixels_per_twip));
        if (width > 0 && grid_->columnWidth(c) != width)
            grid_->setColumnWidth(c, width);
    }
    for (int r = 0; r < grid.row_count(); ++r) {
        for (int c = 0; c < ResultsGrid::kColumns; ++c) {
            QString text = QString::fromStdString(grid.cell(r, c));
            QTableWidgetItem* item = grid_->item(r, c);
            if (!item) {
                if (text.isEmpty())
                    continue;
                grid_->setItem(r, c, new QTableWidgetItem(text));
            } else if (item->text() != text) {
                item->setText(text);
            }
        }
    }
}

bool RunWindowHost::icon_visible(int slot)
{
    return hooks_.icon_visible ? hooks_.icon_visible(slot) : true;
}

void RunWindowHost::redraw_lines()
{
    if (hooks_.redraw_lines)
        hooks_.redraw_lines();
}

} // namespace flowrig
