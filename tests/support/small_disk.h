#pragma once

// A real, tiny file system (tmpfs) that a test can fill to the last byte: the one
// honest way to see what a save does when the disk is full. Mounting needs root
// (CI runs as root); elsewhere `why_not()` says why the test cannot run.

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace flowrig::test {

class SmallDisk {
public:
    explicit SmallDisk(const std::string& name, std::size_t kilobytes = 256)
    {
        path_ = (std::filesystem::temp_directory_path() /
                 ("flowrig-small-disk-" + name + "-" + std::to_string(::getpid())))
                    .string();
        if (::geteuid() != 0) {
            why_not_ = "a small tmpfs needs root to mount (CI runs as root)";
            return;
        }
        std::filesystem::create_directories(path_);
        std::string options = "size=" + std::to_string(kilobytes) + "k";
        if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why_not_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            std::filesystem::remove(path_);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why_not() const { return why_not_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Take every byte that is left, in a file named "filler".
    void fill() const
    {
        int fd = ::open(file("filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return;
        char block[4096] = {};
        for (std::size_t size = sizeof block; size > 0; size /= 2)
            while (::write(fd, block, size) == static_cast<ssize_t>(size)) {
            }
        ::close(fd);
    }
    // Give the space back.
    void empty() const { ::unlink(file("filler").c_str()); }

private:
    std::string path_;
    std::string why_not_;
    bool mounted_ = false;
};

} // namespace flowrig::test
