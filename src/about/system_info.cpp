/*
 * Finds and starts the system information tool through the lookup. registry_string cuts a raw
 * value at its first zero byte and drops text that would not fit the buffer. start_system_info
 * tries the path value before the directory value.
 */
#include "about/system_info.h"

namespace flowrig {

std::optional<std::string> registry_string(SystemLookup& lookup, std::string_view key,
                                           std::string_view value)
{
    std::optional<std::string> raw = lookup.registry_value(key, value);
    if (!raw)
        return std::nullopt;
    std::string text = raw->substr(0, raw->find('\0'));
    // The text and its terminating zero must fit the buffer.
    if (text.size() + 1 > kRegistryBufferBytes)
        return std::nullopt;
    return text;
}

bool start_system_info(SystemLookup& lookup)
{
    if (auto path = registry_string(lookup, kMsinfoKey, kMsinfoPathValue))
        return lookup.start_program(*path);
    if (auto dir = registry_string(lookup, kToolsLocationKey, kToolsLocationValue)) {
        // The program constant begins with a backslash, so a directory "C:\Tools" gives
        // "C:\Tools\MSINFO32.EXE".
        std::string program = *dir + kMsinfoProgram;
        if (lookup.file_exists(program))
            return lookup.start_program(program);
    }
    return false;
}

} // namespace flowrig
