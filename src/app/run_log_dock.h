#pragma once

#include <QDockWidget>

#include <cstdint>

class QTableWidget;

namespace flowrig {

class RunLog;

// "Run log": the messages of a run that went to the log, under the canvas. It
// shows itself when the first message arrives.
class RunLogDock : public QDockWidget {
    Q_OBJECT
public:
    RunLogDock(const RunLog& log, QMainWindow* window);

    QTableWidget* table() const { return table_; }

public slots:
    // Show what the log holds now.
    void sync();
    void run_started() { sync(); }

private:
    const RunLog& log_;
    QTableWidget* table_;
    std::uint64_t shown_revision_ = ~std::uint64_t{0};
};

} // namespace flowrig
