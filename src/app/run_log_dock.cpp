#include "app/run_log_dock.h"

#include "simulation/run_log.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QTableWidget>

namespace flowrig {

RunLogDock::RunLogDock(const RunLog& log, QMainWindow* window)
    : QDockWidget("Run log", window), log_(log), table_(new QTableWidget(0, 4, this))
{
    setObjectName("run_log");
    table_->setObjectName("run_log_table");
    table_->setHorizontalHeaderLabels({"Process time", "Item", "Message", "Count"});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    table_->setFocusPolicy(Qt::NoFocus);
    setWidget(table_);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    window->addDockWidget(Qt::BottomDockWidgetArea, this);
    hide();
}

void RunLogDock::sync()
{
    if (log_.revision() == shown_revision_)
        return;
    shown_revision_ = log_.revision();
    const auto& rows = log_.rows();
    const bool first = table_->rowCount() == 0 && !rows.empty();
    table_->setRowCount(static_cast<int>(rows.size()));
    auto put = [this](int r, int c, const QString& text) {
        QTableWidgetItem* item = table_->item(r, c);
        if (!item)
            table_->setItem(r, c, new QTableWidgetItem(text));
        else if (item->text() != text)
            item->setText(text);
    };
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const RunLog::Row& row = rows[static_cast<size_t>(r)];
        put(r, 0, QString::fromStdString(duration_text(row.seconds)));
        put(r, 1, QString::fromStdString(row.item));
        put(r, 2, QString::fromStdString(row.text));
        put(r, 3, QString::number(row.count));
    }
    if (first)
        show();
}

} // namespace flowrig
