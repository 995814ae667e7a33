#pragma once

#include <QDockWidget>

#include <cstdint>

class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

namespace flowrig {

class RunLog;

// "Run log": the messages of a run that went to the log, under the canvas. It
// shows itself when the first message arrives.
class RunLogDock : public QDockWidget {
    Q_OBJECT
public:
    RunLogDock(const RunLog& log, QMainWindow* window);

    QTableWidget* table() const { return table_; }
    // The prompt of a scenario's note that paused the run, above the log.
    QWidget* prompt() const { return prompt_; }
    QPushButton* continue_button() const { return continue_; }

public slots:
    // Show what the log holds now.
    void sync();
    void run_started();
    // A note that waits for the user: the dock shows it with Continue.
    void show_prompt(const QString& text);
    void hide_prompt();

signals:
    // Continue on the prompt.
    void continue_requested();

private:
    const RunLog& log_;
    QTableWidget* table_;
    QWidget* prompt_;
    QLabel* prompt_text_;
    QPushButton* continue_;
    std::uint64_t shown_revision_ = ~std::uint64_t{0};
};

} // namespace flowrig
