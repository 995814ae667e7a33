#include "simulation/capture.h"

#include <cstdio>

namespace flowrig {

bool DiskResultsFile::write(const std::string& path, std::string_view bytes, bool append)
{
    std::FILE* f = std::fopen(path.c_str(), append ? "ab" : "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    return ok;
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

void Capture::capture_results(const ResultsGrid& grid, const std::string& path,
                              const std::string& time)
{
    buffer_.clear();
    append_capture(buffer_, grid, time);
    if (file_.write(path, buffer_, capture_started_))
        capture_started_ = true;
}

void clear_data(ResultsGrid& grid, Flowsheet& sheet)
{
    grid.clear(sheet.grid_row_count());
    sheet.equipment.clear_run_values();
}

} // namespace flowrig
