#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace flowrig {

// The messages of a run that went to the run log instead of a box. A message that
// comes again from the same item counts up its row instead of adding one.
class RunLog {
public:
    struct Row {
        std::int64_t seconds = 0; // process time of its first showing
        std::string item;         // "Pump 3"; empty for the run itself
        std::string text;
        int count = 1;
    };

    // Adds the message; the index of its row.
    int add(std::int64_t seconds, const std::string& item, const std::string& text);
    void clear();

    const std::vector<Row>& rows() const { return rows_; }
    bool empty() const { return rows_.empty(); }
    // Grows with every add (and clear), so a view can tell that it is behind.
    std::uint64_t revision() const { return revision_; }

private:
    std::vector<Row> rows_;
    std::map<std::pair<std::string, std::string>, int> index_;
    std::uint64_t revision_ = 0;
};

// "HH:MM:SS" of a count of seconds; the hours are not wrapped at 24.
std::string duration_text(std::int64_t seconds);

} // namespace flowrig
