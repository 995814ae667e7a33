#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace flowrig {

// The largest settings file read; anything bigger is no settings file.
inline constexpr std::size_t kSettingsFileLimit = 1024 * 1024;

enum class ProfileFile { Read, Missing, Unusable };

// The text of a settings file, read only when it is a regular file of at most
// kSettingsFileLimit bytes (a pipe would block, a device never end). Missing or
// unreadable: Missing; not a regular file or too big: Unusable; `text` stays empty
// unless Read.
ProfileFile read_profile_file(const std::string& path, std::string& text);

// Private-profile (INI) files as the Windows service reads and writes them:
// section and key names match without regard to case; values lose surrounding
// blanks and one pair of surrounding quotes on reading; a missing file, section
// or key gives the default, and so does a file that is not a regular file of at
// most kSettingsFileLimit bytes; a write updates the key in place, or adds it at the
// end of its section (or a new section at the end of the file), and keeps every
// other line as it was.
class PrivateProfile {
public:
    explicit PrivateProfile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    std::string get(std::string_view section, std::string_view key,
                    std::string_view default_value) const;

    // Throws RunError (76 path not found, 70 permission denied, 61 disk full, 75
    // when the name is taken by something that is no settings file) when the file
    // cannot be written. The directory is created when missing.
    void write(std::string_view section, std::string_view key, std::string_view value) const;

    // Pure forms over the file's text, for tests and for `write`.
    static std::string get_from_text(std::string_view text, std::string_view section,
                                     std::string_view key, std::string_view default_value);
    static std::string write_to_text(std::string_view text, std::string_view section,
                                     std::string_view key, std::string_view value);

private:
    std::string path_;
};

// $XDG_CONFIG_HOME/flowrig/flowrig.ini, or ~/.config/flowrig/flowrig.ini.
std::string default_settings_path();

} // namespace flowrig
