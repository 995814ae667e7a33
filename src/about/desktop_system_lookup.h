#pragma once

#include "about/system_info.h"

#include <QObject>
#include <QStringList>

namespace flowrig {

// The system information tool on a Linux desktop. There is no registry: the MSINFO
// key's PATH value is answered with the first well-known system information program
// found on PATH, and the tools location is never there. A program that has ended
// again within a moment of its start (it could not open its window) counts as not
// started; that news comes late, as `quick_exit`.
class DesktopSystemLookup : public QObject, public SystemLookup {
    Q_OBJECT

public:
    DesktopSystemLookup();

    std::optional<std::string> registry_value(std::string_view key,
                                              std::string_view value) override;
    bool file_exists(const std::string& path) override;
    bool start_program(const std::string& path) override;

    // The programs looked for, in order.
    static const QStringList& known_programs();

    void set_quick_exit_ms(int ms) { quick_exit_ms_ = ms; }

signals:
    // A program started here ended again within the quick-exit time.
    void quick_exit();

private:
    int quick_exit_ms_ = 1500;
};

} // namespace flowrig
