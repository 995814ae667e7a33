#include "simulation/capture.h"

#include "files/sigpipe_held.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace flowrig {

bool DiskResultsFile::write(const std::string& path, std::string_view bytes, bool append)
{
    // A pipe nobody reads would hold the open (and the run, and the window) for
    // good: it is opened without waiting, and no reader is a failed capture.
    int fd = ::open(path.c_str(),
                    O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK |
                        (append ? O_APPEND : O_TRUNC),
                    0666);
    if (fd < 0) {
        reason_ = errno == ENXIO ? "no program reads the pipe" : std::strerror(errno);
        return false;
    }
    // Writes wait for a slow reader as they would for a slow disk.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // A reader that leaves mid-run fails the capture instead of ending the program.
    SigpipeHeld held;
    struct stat before {};
    ::fstat(fd, &before);
    const off_t size_before = append ? before.st_size : 0;
    int error = 0;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // Half a capture is worse than none: cut the file back.
    if (error != 0 && S_ISREG(before.st_mode) && ::ftruncate(fd, size_before) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        reason_ = std::strerror(error);
        return false;
    }
    return true;
}

std::string capture_failure_text(const CaptureFailure& failure)
{
    return "results file " + failure.path + ": " + failure.reason + "; captures from " +
           failure.time + " on were not written";
}

namespace {

void append_capture(std::string& out, const ResultsGrid& grid, const std::string& time)
{
    for (int r = 0; r < grid.row_count(); ++r) {
        out += '"';
        if (r == 0)
            out += time;
        for (int c = 0; c < ResultsGrid::kColumns; ++c) {
            const std::string& t = grid.cell(r, c);
            out += t;
            if (t.size() < 20)
                out.append(20 - t.size(), ' ');
            out += " | ";
        }
        out += "\"\r\n";
    }
}

} // namespace

std::string capture_text(const ResultsGrid& grid, const std::string& time)
{
    std::string out;
    append_capture(out, grid, time);
    return out;
}

bool Capture::capture_results(const ResultsGrid& grid, const std::string& path,
                              const std::string& time)
{
    buffer_.clear();
    append_capture(buffer_, grid, time);
    if (file_.write(path, buffer_, capture_started_)) {
        capture_started_ = true;
        return true;
    }
    if (!failure_)
        failure_ = CaptureFailure{path, file_.failure_reason(), time};
    return false;
}

void clear_data(ResultsGrid& grid, Flowsheet& sheet)
{
    grid.clear(sheet.grid_row_count());
    sheet.equipment.clear_run_values();
}

} // namespace flowrig
