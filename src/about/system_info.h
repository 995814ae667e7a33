#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace flowrig {

// What finding and starting the system information tool needs from the system:
// string values under the local-machine registry hive, whether a file exists, and
// starting a program with a normal, focused window. Kept free of Qt; the window
// answers it from the desktop, tests from a fake.
class SystemLookup {
public:
    virtual ~SystemLookup() = default;
    // The raw bytes of a string value as the registry hands them over (a terminating
    // zero byte may follow the text); nothing when the key or the value is missing.
    virtual std::optional<std::string> registry_value(std::string_view key,
                                                      std::string_view value) = 0;
    virtual bool file_exists(const std::string& path) = 0;
    // False when the program cannot be started.
    virtual bool start_program(const std::string& path) = 0;
};

inline constexpr const char* kMsinfoKey = R"(SOFTWARE\Microsoft\Shared Tools\MSINFO)";
inline constexpr const char* kMsinfoPathValue = "PATH";
inline constexpr const char* kToolsLocationKey = R"(SOFTWARE\Microsoft\Shared Tools Location)";
inline constexpr const char* kToolsLocationValue = "MSINFO";
inline constexpr const char* kMsinfoProgram = R"(\MSINFO32.EXE)";
inline constexpr const char* kSystemInfoUnavailable =
    "System Information Is Unavailable At This Time";

// A string value read into a buffer of this many bytes; a longer one is not read.
inline constexpr std::size_t kRegistryBufferBytes = 1024;

// The text of a registry string value: up to (not including) its first zero byte;
// nothing when the value is missing or does not fit the buffer.
std::optional<std::string> registry_string(SystemLookup& lookup, std::string_view key,
                                           std::string_view value);

// Find and start the system information tool: the program named by the MSINFO key's
// PATH value, else MSINFO32.EXE in the directory of the tools location. False when
// neither is there or the program cannot be started; the caller then shows
// kSystemInfoUnavailable.
bool start_system_info(SystemLookup& lookup);

} // namespace flowrig
