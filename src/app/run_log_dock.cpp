/*
 * A dock under the canvas that mirrors a RunLog into a four-column table and shows a scenario's
 * pause prompt with a Continue button above it. sync copies the rows only when the log's revision
 * has changed, reusing cells and rewriting only text that differs. The dock starts hidden and
 * shows itself when rows appear in an empty table or a prompt comes. Continue is only passed on as
 * continue_requested; what resuming does is left to whoever listens.
 */
#include "app/run_log_dock.h"

#include "simulation/run_log.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace flowrig {

RunLogDock::RunLogDock(const RunLog& log, QMainWindow* window)
    : QDockWidget("Run log", window), log_(log), table_(new QTableWidget(0, 4)),
      prompt_(new QWidget), prompt_text_(new QLabel), continue_(new QPushButton("&Continue"))
{
    setObjectName("run_log");
    table_->setObjectName("run_log_table");
    table_->setHorizontalHeaderLabels({"Process time", "Item", "Message", "Count"});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only the Message column stretches with the dock.
    table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    table_->setFocusPolicy(Qt::NoFocus);

    prompt_->setObjectName("scenario_prompt");
    prompt_text_->setObjectName("scenario_prompt_text");
    prompt_text_->setWordWrap(true);
    continue_->setObjectName("scenario_continue");
    auto* bar = new QHBoxLayout(prompt_);
    bar->addWidget(prompt_text_, 1);
    bar->addWidget(continue_);
    prompt_->hide();
    connect(continue_, &QPushButton::clicked, this, &RunLogDock::continue_requested);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(prompt_);
    column->addWidget(table_);
    setWidget(body);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    window->addDockWidget(Qt::BottomDockWidgetArea, this);
    // Hidden until a sync finds rows in an empty table or a prompt arrives.
    hide();
}

void RunLogDock::run_started()
{
    // A new run starts without the last run's prompt.
    hide_prompt();
    sync();
}

void RunLogDock::show_prompt(const QString& text)
{
    prompt_text_->setText(text);
    prompt_->show();
    show();
    // show and raise bring the prompt into view even if the user closed the dock or it sits behind
    // another tabbed dock.
    raise();
}

void RunLogDock::hide_prompt() { prompt_->hide(); }

void RunLogDock::sync()
{
    // shown_revision_ starts at the largest uint64, so the first sync copies unless the log
    // reports that same revision.
    if (log_.revision() == shown_revision_)
        return;
    shown_revision_ = log_.revision();
    const auto& rows = log_.rows();
    // After Clear Data empties the table, the next messages show the dock again, even if the user
    // had closed it.
    const bool first = table_->rowCount() == 0 && !rows.empty();
    // A shorter log drops the surplus rows here.
    table_->setRowCount(static_cast<int>(rows.size()));
    // Existing cells are kept and only text that differs is set.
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
