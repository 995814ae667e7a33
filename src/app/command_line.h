#pragma once

#include <QString>
#include <QStringList>

namespace flowrig {

// What the command line asks for: `flowrig [DESIGN.pro]`, `--help`, `--version`.
struct CommandLine {
    enum class Action { Run, Help, Version, Usage };
    Action action = Action::Run;
    QString design; // absolute local path of the design to open; empty for none
    QString error;  // what was wrong, for Usage
};

// Exit status of a command line that cannot be used (BSD's EX_USAGE).
inline constexpr int kUsageExit = 64;

// Parse the program's arguments (the program name first, Qt's own options already
// taken out). A file:// URL, as file managers may pass, names its local file; a
// relative path is taken from the current directory.
CommandLine parse_command_line(const QStringList& arguments);

// The --help text and the --version line.
QString command_line_help();
QString command_line_version();

} // namespace flowrig
