#pragma once

#include "about/system_info.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace flowrig {

// The system information tool on a Linux desktop. There is no registry: the MSINFO
// key's PATH value is answered with the first well-known system information program
// found on PATH, and the tools location is never there. A program that has ended
// again within a moment of its start (it could not open its window) counts as not
// started; that news comes late, through `on_quick_exit`.
class DesktopSystemLookup : public SystemLookup {
public:
    DesktopSystemLookup();

    std::optional<std::string> registry_value(std::string_view key,
                                              std::string_view value) override;
    bool file_exists(const std::string& path) override;
    bool start_program(const std::string& path) override;

    // The programs looked for, in order.
    static const QStringList& known_programs();

    void set_quick_exit_ms(int ms) { quick_exit_ms_ = ms; }
    void set_on_quick_exit(std::function<void()> f) { on_quick_exit_ = std::move(f); }

private:
    QObject context_; // ends the pending check with this object
    int quick_exit_ms_ = 1500;
    std::function<void()> on_quick_exit_;
};

} // namespace flowrig
