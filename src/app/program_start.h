#pragma once

#include "app/command_line.h"
#include "app/main_window.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QTextStream;

namespace flowrig {

class RecoveryKeeper;

struct StartOptions {
    MainWindowOptions window;
    QString recovery_dir; // where the recovery copy lives; empty: the state directory
};

// The program's start, or why it ends at once.
struct Started {
    std::unique_ptr<MainWindow> window; // null when the program ends at once
    RecoveryKeeper* recovery = nullptr; // the window's
    int exit_code = 0;
};

// Print what --help, --version or a command line that cannot be used ask for; the
// exit status, or nothing when the program is to start.
std::optional<int> answer_command_line(const CommandLine& line, QTextStream& out, QTextStream& err);

// The status bar's note while the window's work is not kept for recovery.
inline constexpr const char* kNotKeptText = "Not kept for recovery";

// The recovery question; the time is the copy's, "HH:MM:SS".
QString recovery_question(const QString& time);

// Start the program for its command line: --help, --version and a line that cannot
// be used print to `out` or `err` and end it (status 0, 0 and 64) before any window
// exists. Otherwise the main window starts up (splash included) and shows; a
// recovery copy left by a program that did not close properly is offered; then the
// design named on the command line opens as File, Open opens it. A recovered design
// is kept instead of the named one, which would replace it without a question.
Started start_program(AppContext& ctx, const QStringList& arguments, const StartOptions& options,
                      QTextStream& out, QTextStream& err);

} // namespace flowrig
