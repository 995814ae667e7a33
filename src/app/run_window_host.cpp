/*
 * Drives a RunSession from a single-shot precise timer on the event loop and, as the session's
 * observer, shows what the run reports in the results grid, the status panels and signals. drive
 * clears the previous run's faults and arms the timer; each turn steps until the run ends, yields
 * to the events, or uses its slice (15 ms unless set), then arms the timer for the next due pass
 * or emits run_ended. wake restarts the timer at zero, but inside a turn only flags woken_, which
 * arm honours when the turn ends. Faults are kept per slot and shown as red names in the grid.
 */
#include "app/run_window_host.h"

#include "simulation/results_grid.h"
#include "simulation/run_session.h"
#include "simulation/scenario.h"

#include <QColor>
#include <QElapsedTimer>
#include <QLabel>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace flowrig {

RunWindowHost::RunWindowHost(RunSession& session, QTableWidget* grid, std::array<QLabel*, 6> panels,
                             QObject* parent)
    : QObject(parent), session_(session), grid_(grid), panels_(panels)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &RunWindowHost::turn);
    // From here on the session reports through status, grid, fault, prompt and ended.
    session_.set_observer(this);
}

void RunWindowHost::drive()
{
    woken_ = false;
    faults_.clear();
    // With faults_ now empty, this unmarks rows the last run left red.
    mark_faults();
    emit faults_changed();
    arm();
}

void RunWindowHost::wake()
{
    if (!session_.running())
        return;
    // Inside a turn (a box of a step shows) the turn arms the timer when it ends.
    woken_ = true;
    if (!turning_)
        timer_.start(0);
}

void RunWindowHost::turn()
{
    turning_ = true;
    // Cleared before stepping, so a wake from a box shown during the steps is still seen by arm
    // afterwards.
    woken_ = false;
    // The events before this turn may have changed the design.
    session_.design_may_have_changed();
    QElapsedTimer slice;
    slice.start();
    bool going = true;
    // going ends false only when step reports the run over; the breaks below leave it true.
    while ((going = session_.step())) {
        if (session_.yielded() || slice.elapsed() >= slice_ms_)
            break;
    }
    turning_ = false;
    if (going) {
        // before_events runs just before control goes back to the event loop.
        session_.before_events();
        arm();
    } else
        emit run_ended();
}

void RunWindowHost::arm()
{
    if (!session_.running())
        return;
    if (woken_) {
        timer_.start(0);
        return;
    }
    const double due = session_.next_pass_due();
    // Paused: the next pass comes with a command.
    if (due == std::numeric_limits<double>::infinity())
        return;
    const double wait = session_.clock().real().real_seconds_until(due);
    // For example a wait of 0.0123 s gives ceil(12.3) = 13 ms; waits past an hour are capped at
    // 3600000 ms, and the turn then re-arms; a wait of zero or less fires at once.
    timer_.start(wait > 0 ? static_cast<int>(std::min(std::ceil(wait * 1000.0), 3600000.0)) : 0);
}

void RunWindowHost::status(int panel, const std::string& text)
{
    // Panels are numbered 1 to 6; panel n is panels_[n - 1].
    if (panel < 1 || panel > 6)
        return;
    if (QLabel* label = panels_[static_cast<size_t>(panel - 1)])
        label->setText(QString::fromStdString(text));
}

void RunWindowHost::grid(const ResultsGrid& grid)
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
        // A width that rounds to zero or less leaves the column as it is.
        if (width > 0 && grid_->columnWidth(c) != width)
            grid_->setColumnWidth(c, width);
    }
    for (int r = 0; r < grid.row_count(); ++r) {
        for (int c = 0; c < ResultsGrid::kColumns; ++c) {
            QString text = QString::fromStdString(grid.cell(r, c));
            QTableWidgetItem* item = grid_->item(r, c);
            if (!item) {
                // Empty cells get no item, so cells never written stay null.
                if (text.isEmpty())
                    continue;
                grid_->setItem(r, c, new QTableWidgetItem(text));
            } else if (item->text() != text) {
                item->setText(text);
            }
        }
    }
    // Rows may now hold other names, so the fault marks are redone.
    mark_faults();
}

void RunWindowHost::fault(int slot, FaultKind kind)
{
    // Clearing a fault removes the slot rather than storing None.
    if (kind == FaultKind::None)
        faults_.erase(slot);
    else
        faults_[slot] = kind;
    mark_faults();
    emit faults_changed();
}

void RunWindowHost::mark_faults()
{
    // Nothing to do when no fault is held and no row is marked.
    if (!grid_ || (faults_.empty() && !marked_))
        return;
    marked_ = false;
    for (int r = 0; r < grid_->rowCount(); ++r) {
        QTableWidgetItem* item = grid_->item(r, 0);
        if (!item)
            continue;
        // A row is matched to its slot through the item name in its first column.
        std::optional<int> slot = item_slot_of_name(item->text().toStdString());
        auto fault = slot ? faults_.find(*slot) : faults_.end();
        if (fault != faults_.end()) {
            item->setForeground(QColor(Qt::red));
            item->setToolTip(QString(fault_name(fault->second)));
            marked_ = true;
        } else if (!item->toolTip().isEmpty()) {
            item->setData(Qt::ForegroundRole, QVariant());
            item->setToolTip(QString());
        }
    }
}

void RunWindowHost::process_time_field(const std::string& text)
{
    emit process_time_copied(QString::fromStdString(text));
}

// Faults are not cleared at the end, so the grid keeps them until the next drive.
void RunWindowHost::ended(const RunResult&, bool redraw_lines)
{
    // The grid keeps showing the run's faults; the run's end is what faults_changed
    // tells the rest of the window.
    emit faults_changed();
    if (redraw_lines)
        emit lines_redraw_requested();
}

} // namespace flowrig
