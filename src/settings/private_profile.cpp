/*
 * Reads and writes single keys of an INI-style settings file made of "[section]" headers and
 * "key=value" lines, matching names regardless of ASCII case and surrounding blanks. get_from_text
 * and write_to_text work on the file's text alone. get and write wrap them with read_profile_file,
 * which takes only a regular file within kSettingsFileLimit bytes. write rebuilds the whole text
 * and puts it in place through a ".tmp" sibling and a rename. default_settings_path places the
 * file under XDG_CONFIG_HOME, else under HOME/.config, else under ./.config.
 */
#include "settings/private_profile.h"

#include "model/run_error.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace flowrig {

namespace {

std::string_view trim(std::string_view s)
{
    // Only space, tab, CR and LF count as blanks.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool same_name(std::string_view a, std::string_view b)
{
    a = trim(a);
    b = trim(b);
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        // Only ASCII letters are folded; other bytes must match exactly.
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Lines without their ends; `crlf` tells which end the file uses.
std::vector<std::string> split_lines(std::string_view text, bool& crlf)
{
    std::vector<std::string> lines;
    // One CRLF anywhere marks the whole file as CRLF.
    crlf = text.find("\r\n") != std::string_view::npos;
    size_t start = 0;
    // A final line end adds no empty line: "a\nb\n" gives two lines, and an empty text gives none.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

// "[name]" -> name; nothing for other lines.
bool section_name(std::string_view line, std::string_view& name)
{
    std::string_view t = trim(line);
    if (t.size() < 2 || t.front() != '[')
        return false;
    // Text after the first ']' is ignored, so "[main] x" names "main".
    size_t close = t.find(']');
    if (close == std::string_view::npos)
        return false;
    name = t.substr(1, close - 1);
    return true;
}

bool key_line(std::string_view line, std::string_view& key, std::string_view& value)
{
    size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return false;
    // The key is kept untrimmed; same_name trims it when comparing.
    key = line.substr(0, eq);
    value = line.substr(eq + 1);
    return true;
}

bool usable_settings_file(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_size <= static_cast<off_t>(kSettingsFileLimit);
}

} // namespace

ProfileFile read_profile_file(const std::string& path, std::string& text)
{
    text.clear();
    struct stat st {};
    // Any stat failure reads as Missing, so get falls back to its default.
    if (::stat(path.c_str(), &st) != 0)
        return ProfileFile::Missing;
    if (!usable_settings_file(st))
        return ProfileFile::Unusable;
    // Not blocking: should a pipe take the file's place after the check, the open
    // returns at once, and the second check refuses it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return ProfileFile::Missing;
    ProfileFile result = ProfileFile::Read;
    // The opened file is checked again, since the path may have changed after the first stat.
    if (::fstat(fd, &st) != 0 || !usable_settings_file(st)) {
        result = ProfileFile::Unusable;
    } else {
        char buf[16384];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            // A read interrupted by a signal is retried. Any other error ends the loop like end of
            // file and keeps the result Read.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            text.append(buf, static_cast<size_t>(n));
            // A file that grew past the limit since the check.
            if (text.size() > kSettingsFileLimit) {
                text.clear();
                result = ProfileFile::Unusable;
                break;
            }
        }
    }
    ::close(fd);
    return result;
}

std::string PrivateProfile::get_from_text(std::string_view text, std::string_view section,
                                          std::string_view key, std::string_view default_value)
{
    bool crlf = false;
    std::vector<std::string> lines = split_lines(text, crlf);
    bool in_section = false;
    for (const std::string& line : lines) {
        std::string_view name;
        if (section_name(line, name)) {
            // Each header resets in_section, so later sections of the same name are searched too;
            // the first matching key in file order wins.
            in_section = same_name(name, section);
            continue;
        }
        std::string_view k, v;
        if (in_section && key_line(line, k, v) && same_name(k, key)) {
            v = trim(v);
            // One pair of matching quotes is removed from the trimmed value: "\"a b\"" gives a b.
            // A lone or mismatched quote stays.
            if (v.size() >= 2 &&
                ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
                v = v.substr(1, v.size() - 2);
            return std::string(v);
        }
    }
    return std::string(default_value);
}

std::string PrivateProfile::write_to_text(std::string_view text, std::string_view section,
                                          std::string_view key, std::string_view value)
{
    bool crlf = false;
    std::vector<std::string> lines = split_lines(text, crlf);
    if (text.empty())
        crlf = true; // a new file gets the platform's usual line ends
    const std::string eol = crlf ? "\r\n" : "\n";
    // The key is trimmed and the value written as given, without adding quotes.
    const std::string new_line = std::string(trim(key)) + "=" + std::string(value);

    bool in_section = false;
    bool found_section = false;
    bool replaced = false;
    long section_end = -1; // index after the last non-blank line of the section
    for (size_t i = 0; i < lines.size() && !replaced; ++i) {
        std::string_view name;
        if (section_name(lines[i], name)) {
            // The next header after the matched section ends the scan, so only the first section
            // of that name is changed.
            if (in_section)
                break;
            in_section = same_name(name, section);
            if (in_section) {
                found_section = true;
                section_end = static_cast<long>(i) + 1;
            }
            continue;
        }
        if (!in_section)
            continue;
        std::string_view k, v;
        if (key_line(lines[i], k, v) && same_name(k, key)) {
            lines[i] = new_line;
            replaced = true;
        } else if (!trim(lines[i]).empty()) {
            // Blank lines do not move section_end, so a new key lands after the section's last
            // entry and before the blanks that follow it. Example: "[a]", "x=1", "", "[b]" plus
            // y=2 gives "[a]", "x=1", "y=2", "", "[b]".
            section_end = static_cast<long>(i) + 1;
        }
    }
    if (!replaced && found_section) {
        lines.insert(lines.begin() + section_end, new_line);
    } else if (!replaced) {
        // A new section goes at the end, after one blank line unless the last line is already
        // blank.
        if (!lines.empty() && !trim(lines.back()).empty())
            lines.emplace_back();
        std::string header(1, '[');
        header.append(trim(section));
        header.push_back(']');
        lines.push_back(std::move(header));
        lines.push_back(new_line);
    }
    std::string out;
    // Every line gets the line end, the last one included.
    for (const std::string& l : lines)
        out += l + eol;
    return out;
}

std::string PrivateProfile::get(std::string_view section, std::string_view key,
                                std::string_view default_value) const
{
    std::string text;
    // Both Missing and Unusable give the default.
    if (read_profile_file(path_, text) != ProfileFile::Read)
        return std::string(default_value);
    return get_from_text(text, section, key, default_value);
}

void PrivateProfile::write(std::string_view section, std::string_view key,
                           std::string_view value) const
{
    namespace fs = std::filesystem;
    std::string text;
    // Something that is no settings file (a pipe, a device, a huge file) is not
    // replaced by one.
    if (read_profile_file(path_, text) == ProfileFile::Unusable)
        throw RunError(75);
    // A missing file reads as empty text, so this starts a new file with CRLF ends.
    std::string updated = write_to_text(text, section, key, value);

    fs::path target(path_);
    std::error_code ec;
    // Missing parent folders are made first; when there is no parent path, ec stays clear.
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);
    if (ec)
        throw RunError(err::kPathNotFound);
    // Write a sibling first and move it over the file, so that a failed write
    // never leaves a half-written settings file behind.
    fs::path temp = target;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // A failed open maps ENOENT to kPathNotFound and any other cause to kPermissionDenied.
        if (!out)
            throw RunError(errno == ENOENT ? err::kPathNotFound : err::kPermissionDenied);
        out << updated;
        out.flush();
        // A stream error after writing removes the sibling and reports kDiskFull.
        if (!out) {
            out.close();
            fs::remove(temp, ec);
            throw RunError(err::kDiskFull);
        }
    }
    // The rename puts the new text in place in one step. On failure the sibling is removed and the
    // old file stays as it was.
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw RunError(err::kPermissionDenied);
    }
}

std::string default_settings_path()
{
    namespace fs = std::filesystem;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    // An empty XDG_CONFIG_HOME counts as unset, and an empty or unset HOME falls back to the
    // current directory.
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : ".") / ".config";
    }
    return (base / "flowrig" / "flowrig.ini").string();
}

} // namespace flowrig
