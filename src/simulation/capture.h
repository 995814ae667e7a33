#pragma once

#include "model/flowsheet.h"
#include "simulation/results_grid.h"

#include <optional>
#include <string>
#include <string_view>

namespace flowrig {

// Where the results data file's bytes go. Tests simulate a file that cannot be
// opened; the program writes to the disk.
class ResultsFile {
public:
    virtual ~ResultsFile() = default;
    // Write `bytes` to the file at `path`, appending or from empty. False when the
    // file cannot be opened or written; nothing is written then.
    virtual bool write(const std::string& path, std::string_view bytes, bool append) = 0;
    // Why the last write failed, in the system's words.
    virtual std::string failure_reason() const { return "cannot be written"; }
};

// Writes all the bytes or none: a write that fails part way (a full disk) cuts
// the file back to the size it had before.
class DiskResultsFile : public ResultsFile {
public:
    bool write(const std::string& path, std::string_view bytes, bool append) override;
    std::string failure_reason() const override { return reason_; }

private:
    std::string reason_;
};

// The first capture of a run that could not be written.
struct CaptureFailure {
    std::string path;
    std::string reason;
    std::string time; // the time of day of that capture
};
// "results file PATH: REASON; captures from HH:MM:SS on were not written"
std::string capture_failure_text(const CaptureFailure& failure);

// The lines one capture appends: each grid row as one quoted record, every cell
// padded to 20 characters and followed by " | "; the header row starts with the
// time of day. CR LF after each record.
std::string capture_text(const ResultsGrid& grid, const std::string& time);

// The results data file and whether it has been started since the program began.
class Capture {
public:
    explicit Capture(ResultsFile& file) : file_(file) {}

    // Append the grid to the file at `path`; the first capture of the program empties
    // the file first. A file that cannot be opened skips the capture silently, and
    // the next capture tries again. False when the capture was not written.
    bool capture_results(const ResultsGrid& grid, const std::string& path, const std::string& time);

    bool started() const { return capture_started_; }

    // A run's captures: forget the failure of an earlier run.
    void begin_run() { failure_.reset(); }
    // The first capture of this run that was not written.
    const std::optional<CaptureFailure>& failure() const { return failure_; }

private:
    ResultsFile& file_;
    bool capture_started_ = false;
    std::string buffer_;
    std::optional<CaptureFailure> failure_;
};

// Clear data: the grid blank with `grid_row_count` rows, header too, and the run
// values 27, 28, 29 of every slot 0. Levels, the data file and the canvas stay.
void clear_data(ResultsGrid& grid, Flowsheet& sheet);

} // namespace flowrig
