/*
 * Answers SystemLookup's questions on a Linux desktop. registry_value answers only the MSINFO path
 * query, with the first known program found on PATH. start_program starts the tool detached and,
 * after quick_exit_ms_, reads /proc to emit quick_exit if the program has already ended.
 */
#include "about/desktop_system_lookup.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace flowrig {

namespace {

// Whether a process we started detached has ended: its entry is gone, or it is a
// zombie waiting for a parent that does not reap it.
bool process_ended(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // "pid (name) S ...": the state follows the closing parenthesis.
    const qsizetype close = line.lastIndexOf(')');
    // For example "1234 (gnome-system-monitor) Z 1 ..." has its state two characters after the
    // last ')'; lastIndexOf is used because the name itself may contain ')'.
    return close >= 0 && close + 2 < line.size() && line.at(close + 2) == 'Z';
}

} // namespace

DesktopSystemLookup::DesktopSystemLookup() = default;

const QStringList& DesktopSystemLookup::known_programs()
{
    static const QStringList programs = {"hardinfo2", "hardinfo", "kinfocenter",
                                         "gnome-system-monitor", "mate-system-monitor"};
    return programs;
}

std::optional<std::string> DesktopSystemLookup::registry_value(std::string_view key,
                                                               std::string_view value)
{
    if (key != kMsinfoKey || value != kMsinfoPathValue)
        return std::nullopt;
    for (const QString& name : known_programs()) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path.toStdString() + '\0';
    }
    return std::nullopt;
}

bool DesktopSystemLookup::file_exists(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path).replace('\\', '/')).isFile();
}

bool DesktopSystemLookup::start_program(const std::string& path)
{
    QProcess process;
    process.setProgram(QString::fromStdString(path));
    process.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        return false;
    // A pid of 0 or a quick-exit time of 0 skips the check.
    if (pid > 0 && quick_exit_ms_ > 0) {
        // With this as the timer's context, the check is dropped if the lookup is destroyed first.
        QTimer::singleShot(quick_exit_ms_, this, [this, pid] {
            if (process_ended(pid))
                emit quick_exit();
        });
    }
    return true;
}

} // namespace flowrig
