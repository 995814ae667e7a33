#include "files/design_io.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace flowrig {

namespace fs = std::filesystem;

namespace {

int error_of_errno(int e)
{
    switch (e) {
    case ENOENT:
    case ENOTDIR: return err::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return err::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return err::kDiskFull;
    case ENAMETOOLONG: return err::kBadFileName;
    case EISDIR: return 75; // path/file access error
    case EMFILE:
    case ENFILE: return 67; // too many files
    default: return 57;     // device input/output error
    }
}

[[noreturn]] void throw_errno(int e) { throw RunError(error_of_errno(e)); }

// Closes the descriptor and removes the new file unless the save went through.
class TempFile {
public:
    TempFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    ~TempFile()
    {
        close();
        if (!kept_)
            ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    // Close and report the close's error (the last place a delayed write fails).
    int close()
    {
        int rc = 0;
        if (fd_ >= 0)
            rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }
    void keep() { kept_ = true; }

private:
    std::string path_;
    int fd_;
    bool kept_ = false;
};

std::string temp_name(const fs::path& target)
{
    static std::atomic<unsigned> serial{0};
    fs::path dir = target.parent_path();
    std::string name(1, '.');
    name.append(target.filename().string());
    name.push_back('.');
    name.append(std::to_string(::getpid()));
    name.push_back('-');
    name.append(std::to_string(serial++));
    name.append(".tmp");
    return (dir / name).string();
}

} // namespace

int SaveSeam::create(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

ssize_t SaveSeam::write(int fd, const char* data, std::size_t size)
{
    return ::write(fd, data, size);
}

int SaveSeam::sync(int fd) { return ::fsync(fd); }

void save_file_safely(const std::string& path, std::string_view bytes, SaveSeam& seam)
{
    if (path.empty())
        throw RunError(err::kBadFileName);
    fs::path target(path);
    std::error_code ec;
    // Saving over a link writes the file it points to and keeps the link.
    if (fs::is_symlink(target, ec)) {
        fs::path resolved = fs::canonical(target, ec);
        if (!ec)
            target = resolved;
    }
    if (fs::is_directory(target, ec))
        throw RunError(75);
    if (target.filename().empty())
        throw RunError(err::kBadFileName);
    // A file that may not be written stays as it is, although the directory
    // would let the new file take its place.
    if (fs::exists(target, ec) && ::access(target.c_str(), W_OK) != 0)
        throw RunError(75);

    // The new file lives beside the target, so the final rename stays on one
    // file system and replaces the target in one step.
    int fd = -1;
    std::string temp;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = temp_name(target);
        fd = seam.create(temp);
        if (fd < 0 && errno != EEXIST)
            throw_errno(errno);
    }
    if (fd < 0)
        throw RunError(75);
    TempFile file(temp, fd);

    // Keep the mode of the file being replaced.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);

    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = seam.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw_errno(errno);
        }
        if (n == 0)
            throw RunError(err::kDiskFull);
        done += static_cast<size_t>(n);
    }
    if (seam.sync(fd) != 0)
        throw_errno(errno);
    if (file.close() != 0)
        throw_errno(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0)
        throw_errno(errno);
    // The directory is not synced: a crash before the rename reaches the disk
    // leaves the previous file, which is intact.
    file.keep();
}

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
