#include "files/recovery_file.h"

#include "files/design_file.h"

#include <cstdlib>
#include <string_view>

namespace flowrig {

std::string default_recovery_dir()
{
    auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string_view(v ? v : "");
    };
    std::string_view state = env("XDG_STATE_HOME");
    if (!state.empty() && state.front() == '/')
        return std::string(state) + "/flowrig";
    std::string_view home = env("HOME");
    if (home.empty())
        return {};
    return std::string(home) + "/.local/state/flowrig";
}

std::string recovery_bytes(const Flowsheet& sheet, const SettingsTable& settings)
{
    // A save turns blank cells into 0 in the tables; the user's design keeps its
    // cells as they are until the user saves.
    Flowsheet copy = sheet;
    return write_design(copy, settings);
}

} // namespace flowrig
