/*
 * Keeps a run's log messages, one row per distinct item and text with a count of repeats. Also
 * formats second counts as hours, minutes and seconds.
 */
#include "simulation/run_log.h"

#include <cstdio>

namespace flowrig {

int RunLog::add(std::int64_t seconds, const std::string& item, const std::string& text)
{
    // The revision is bumped even for a repeat, so a view also redraws a changed count.
    ++revision_;
    auto key = std::make_pair(item, text);
    if (auto it = index_.find(key); it != index_.end()) {
        // A repeat keeps the process time of its first showing and only counts up.
        ++rows_[static_cast<size_t>(it->second)].count;
        return it->second;
    }
    int row = static_cast<int>(rows_.size());
    rows_.push_back(Row{seconds, item, text, 1});
    index_.emplace(std::move(key), row);
    return row;
}

void RunLog::clear()
{
    ++revision_;
    rows_.clear();
    index_.clear();
}

std::string duration_text(std::int64_t seconds)
{
    // Negative counts show as 00:00:00; 3725 gives "01:02:05" and 90000 gives "25:00:00".
    if (seconds < 0)
        seconds = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return buf;
}

} // namespace flowrig
