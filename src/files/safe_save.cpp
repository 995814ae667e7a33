#include "files/safe_save.h"

#include "files/sigpipe_held.h"
#include "model/run_error.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace flowrig {

namespace fs = std::filesystem;

int file_error_of_errno(int e)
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

namespace {

[[noreturn]] void throw_errno(int e) { throw RunError(file_error_of_errno(e)); }

constexpr std::string_view kTempSuffix = ".tmp";

// ".NAME.PID-N.tmp": the temporary file a save of NAME by process PID makes.
std::string temp_name(const fs::path& target)
{
    static std::atomic<unsigned> serial{0};
    std::string name(1, '.');
    name.append(target.filename().string());
    name.push_back('.');
    name.append(std::to_string(::getpid()));
    name.push_back('-');
    name.append(std::to_string(serial++));
    name.append(kTempSuffix);
    return (target.parent_path() / name).string();
}

bool all_digits(std::string_view s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process a temporary file name belongs to, and the target it was for.
std::optional<std::pair<pid_t, std::string>> temp_owner(std::string_view file)
{
    if (file.size() < 2 || file.front() != '.' || !file.ends_with(kTempSuffix))
        return std::nullopt;
    file.remove_prefix(1);
    file.remove_suffix(kTempSuffix.size());
    size_t dot = file.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    std::string_view serial = file.substr(dot + 1);
    size_t dash = serial.find('-');
    if (dash == std::string_view::npos || !all_digits(serial.substr(0, dash)) ||
        !all_digits(serial.substr(dash + 1)) || dash > 9)
        return std::nullopt;
    pid_t pid = static_cast<pid_t>(std::stol(std::string(serial.substr(0, dash))));
    return std::make_pair(pid, std::string(file.substr(0, dot)));
}

bool process_running(pid_t pid)
{
    if (pid <= 0)
        return true; // not ours to judge
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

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

void write_all(int fd, std::string_view bytes, SaveSeam& seam)
{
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
}

// Write into a descriptor that is no file of ours to replace. Pipes and terminals
// cannot be flushed to a disk; a plain file behind standard output can.
void write_into(int fd, std::string_view bytes, SaveSeam& seam)
{
    SigpipeHeld held;
    write_all(fd, bytes, seam);
    if (seam.sync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
        throw_errno(errno);
}

// The descriptor a name such as /dev/stdout or /dev/fd/3 stands for, following
// links to it: writing there means writing into what the descriptor already is
// (a pipe, or a file the shell opened for appending).
std::optional<int> descriptor_named(fs::path p)
{
    const std::string own_fds = "/proc/" + std::to_string(::getpid()) + "/fd/";
    for (int hop = 0; hop < 40; ++hop) {
        const std::string s = p.lexically_normal().string();
        if (s == "/dev/stdout")
            return 1;
        if (s == "/dev/stderr")
            return 2;
        for (std::string_view prefix :
             {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
              std::string_view("/proc/thread-self/fd/"), std::string_view(own_fds)}) {
            if (s.starts_with(prefix) && all_digits(std::string_view(s).substr(prefix.size())) &&
                s.size() - prefix.size() < 9)
                return std::stoi(s.substr(prefix.size()));
        }
        std::error_code ec;
        if (!fs::is_symlink(p, ec))
            return std::nullopt;
        fs::path next = fs::read_symlink(p, ec);
        if (ec)
            return std::nullopt;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return std::nullopt;
}

// An existing pipe or character device (a terminal, /dev/null): open it as it is.
// A pipe nobody reads would block the open for good, so it is opened without
// waiting and refused.
void write_into_device(const fs::path& target, std::string_view bytes, SaveSeam& seam)
{
    int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw_errno(errno == ENXIO ? EIO : errno);
    int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    try {
        write_into(fd, bytes, seam);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0)
        throw_errno(errno);
}

void replace_plain_file(const fs::path& target, std::string_view bytes, SaveSeam& seam)
{
    remove_stale_temporaries(target.parent_path().string(), target.filename().string());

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

    write_all(fd, bytes, seam);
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

void remove_stale_temporaries(const std::string& dir, const std::string& name)
{
    std::error_code ec;
    fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::path(dir), ec);
    if (ec)
        return;
    const uid_t me = ::geteuid();
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return;
        const fs::path& p = it->path();
        auto owner = temp_owner(p.filename().string());
        if (!owner || (!name.empty() && owner->second != name) || process_running(owner->first))
            continue;
        struct stat st {};
        if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == me)
            ::unlink(p.c_str());
    }
}

void save_file_safely(const std::string& path, std::string_view bytes, SaveSeam& seam)
{
    if (path.empty())
        throw RunError(err::kBadFileName);
    fs::path target(path);
    if (std::optional<int> fd = descriptor_named(target)) {
        // A descriptor this process does not have open names nothing to write to.
        if (::fcntl(*fd, F_GETFD) == -1)
            throw RunError(75);
        write_into(*fd, bytes, seam);
        return;
    }
    // Saving over a link writes the file it points to (creating it when it is
    // missing) and keeps the link.
    std::error_code ec;
    for (int hop = 0; hop < 40 && fs::is_symlink(target, ec); ++hop) {
        fs::path next = fs::read_symlink(target, ec);
        if (ec)
            break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        throw RunError(75);
    if (exists && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
        write_into_device(target, bytes, seam);
        return;
    }
    // A disk device or a socket is never what a user means to write a file into.
    if (exists && !S_ISREG(st.st_mode))
        throw RunError(75);
    if (target.filename().empty())
        throw RunError(err::kBadFileName);
    // A file that may not be written stays as it is, although the directory
    // would let the new file take its place.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        throw RunError(75);
    replace_plain_file(target, bytes, seam);
}

void save_file_safely(const std::string& path, std::string_view bytes)
{
    SaveSeam seam;
    save_file_safely(path, bytes, seam);
}

} // namespace flowrig
