#include "files/design_io.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace flowrig {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void throw_errno(int e) { throw RunError(file_error_of_errno(e)); }

} // namespace

void save_design_file(const std::string& path, Flowsheet& sheet, const SettingsTable& settings,
                      SaveSeam& seam)
{
    // The whole file is made before anything touches the disk.
    std::string bytes = write_design(sheet, settings);
    save_file_safely(path, bytes, seam);
}

void save_design_file(const std::string& path, Flowsheet& sheet, const SettingsTable& settings)
{
    SaveSeam seam;
    save_design_file(path, sheet, settings, seam);
}

std::string read_design_bytes(const std::string& path)
{
    if (path.empty())
        throw RunError(err::kBadFileName);
    std::error_code ec;
    fs::path p(path);
    // Only plain files: a pipe or a device would block or never end.
    fs::file_status status = fs::status(p, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw RunError(75);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        int e = errno;
        if (e == ENOENT) {
            fs::path dir = p.parent_path();
            bool dir_exists = dir.empty() || fs::is_directory(dir, ec);
            throw RunError(dir_exists ? err::kFileNotFound : err::kPathNotFound);
        }
        throw_errno(e);
    }
    std::string bytes;
    char buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    bool failed = std::ferror(f) != 0;
    int e = errno;
    std::fclose(f);
    if (failed)
        throw_errno(e);
    return bytes;
}

DesignSettings read_design_file(const std::string& path, Flowsheet& sheet)
{
    // The file is read whole before the design is touched, so a file that cannot
    // be read leaves the design as it was.
    std::string bytes = read_design_bytes(path);
    return read_design(bytes, sheet);
}

} // namespace flowrig
