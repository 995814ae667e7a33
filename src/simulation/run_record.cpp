/*
 * Builds RunRecords, named series of values against times in seconds, either by copying a
 * RunHistory or by reading a results CSV. read_results_csv splits the text into lines and each
 * line into fields. It takes series names from a header whose first column is "time". It checks
 * each later row's field count, strictly rising HH:MM:SS time and numbers, and refuses at the
 * first failure with a line number and reason. unit_of and unit_of_value_name give the unit of a
 * quantity or of a series name.
 */
#include "simulation/run_record.h"

#include <charconv>
#include <limits>

namespace flowrig {

ValueUnit unit_of(Quantity quantity)
{
    switch (quantity) {
    case Quantity::Volume: return ValueUnit::Volume;
    case Quantity::Level: return ValueUnit::Percent;
    // Every other quantity is a flow.
    default: return ValueUnit::Flow;
    }
}

ValueUnit unit_of_value_name(std::string_view name)
{
    // Only the end of the name decides: "% Volume" is a percent, "Total Volume" a volume, anything
    // else a flow.
    if (name.ends_with("% Volume"))
        return ValueUnit::Percent;
    if (name.ends_with("Total Volume"))
        return ValueUnit::Volume;
    return ValueUnit::Flow;
}

int RunRecord::find(std::string_view name) const
{
    // Returns the first series with that name, or -1.
    for (std::size_t i = 0; i < series.size(); ++i)
        if (series[i].name == name)
            return static_cast<int>(i);
    return -1;
}

std::size_t RunRecord::memory_bytes() const
{
    // An estimate from capacities: reserved but unused space counts, and object overhead does not.
    std::size_t bytes = seconds.capacity() * sizeof(std::int64_t);
    for (const RecordedSeries& s : series)
        bytes += s.values.capacity() * sizeof(double) + s.name.capacity();
    return bytes;
}

RunRecord record_of(const RunHistory& history, std::string label)
{
    RunRecord r;
    r.label = std::move(label);
    const std::size_t rows = history.row_count();
    r.seconds.reserve(rows);
    // Copied row by row, so every series gets exactly row_count values lined up with seconds.
    for (std::size_t row = 0; row < rows; ++row)
        r.seconds.push_back(history.seconds(row));
    const auto& all = history.series();
    r.series.reserve(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        RecordedSeries s{all[i].name, {}};
        s.values.reserve(rows);
        for (std::size_t row = 0; row < rows; ++row)
            s.values.push_back(history.value(row, i));
        r.series.push_back(std::move(s));
    }
    return r;
}

namespace {

// Splits one CSV record into fields (RFC 4180); false for an unclosed quote or
// text behind a closing quote.
bool split_record(std::string_view line, std::vector<std::string>& fields)
{
    fields.clear();
    std::size_t i = 0;
    while (true) {
        std::string field;
        // A quoted field runs to the next lone quote; a doubled quote inside it is one quote
        // character.
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (true) {
                if (i >= line.size())
                    return false;
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // After the closing quote only a comma or the line's end may follow, so "a"b is
            // refused.
            if (i < line.size() && line[i] != ',')
                return false;
        } else {
            // An unquoted field runs to the next comma and keeps any quotes in it as they are.
            std::size_t end = line.find(',', i);
            if (end == std::string_view::npos)
                end = line.size();
            field.assign(line.substr(i, end - i));
            i = end;
        }
        fields.push_back(std::move(field));
        // A line ending in a comma gives a last empty field, and an empty line gives one empty
        // field.
        if (i >= line.size())
            return true;
        ++i; // the comma
    }
}

// "HH:MM:SS" (hours may have more digits) as seconds.
std::optional<std::int64_t> seconds_of(std::string_view text)
{
    // "01:02:03" gives 3723; hours have no upper bound, but minutes and seconds must be at most
    // 59.
    std::int64_t parts[3] = {0, 0, 0};
    std::size_t at = 0;
    for (int p = 0; p < 3; ++p) {
        std::size_t end = p < 2 ? text.find(':', at) : text.size();
        // Each part must be nonempty and at most 12 digits, which keeps hours * 3600 within int64.
        if (end == std::string_view::npos || end == at || end - at > 12)
            return std::nullopt;
        auto [ptr, ec] = std::from_chars(text.data() + at, text.data() + end, parts[p]);
        // The whole part must parse; from_chars takes a minus sign, so negatives are refused here.
        if (ec != std::errc() || ptr != text.data() + end || parts[p] < 0)
            return std::nullopt;
        at = end + 1;
    }
    if (parts[1] > 59 || parts[2] > 59)
        return std::nullopt;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

std::optional<double> number_of(std::string_view text)
{
    // An empty field is a missing value, read as NaN.
    if (text.empty())
        return std::numeric_limits<double>::quiet_NaN();
    double v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Anything after the number, such as a unit or a space, is refused.
    if (ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}

CsvReading refused(std::size_t line, std::string reason)
{
    return CsvReading{std::nullopt, line, std::move(reason)};
}

} // namespace

CsvReading read_results_csv(std::string_view text, std::string label)
{
    // Drops a UTF-8 byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    RunRecord r;
    r.label = std::move(label);
    std::vector<std::string> fields;
    // A run that played a scenario says in a last column what fired: no value.
    bool events = false;
    std::size_t line_number = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        std::string_view line =
            text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        at = end == std::string_view::npos ? text.size() : end + 1;
        // Lines may end with CRLF or LF.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        ++line_number;
        // Blank lines after the header are skipped wherever they fall.
        if (line.empty() && line_number > 1)
            continue; // a blank line at the end
        if (!split_record(line, fields))
            return refused(line_number, "a quoted field is not closed properly");
        if (line_number == 1) {
            // An empty first line splits into one empty field and is refused here.
            if (fields.empty() || fields[0] != "time")
                return refused(1, "the first column is not \"time\": this is not a results file");
            // An events column needs more than two columns, so "time,events" reads events as a
            // value series.
            events = fields.size() > 2 && fields.back() == "events";
            if (events)
                fields.pop_back();
            if (fields.size() < 2)
                return refused(1, "the file holds no values");
            for (std::size_t i = 1; i < fields.size(); ++i)
                r.series.push_back(RecordedSeries{fields[i], {}});
            continue;
        }
        // Every row must have the header's column count, including the events column when there is
        // one.
        const std::size_t columns = r.series.size() + 1 + (events ? 1 : 0);
        if (fields.size() != columns)
            return refused(line_number, "it has " + std::to_string(fields.size()) +
                                            " fields where the header has " +
                                            std::to_string(columns));
        if (events)
            fields.pop_back();
        std::optional<std::int64_t> seconds = seconds_of(fields[0]);
        if (!seconds)
            return refused(line_number, "\"" + fields[0] + "\" is not a time as HH:MM:SS");
        // Times must rise strictly; a repeated time is refused.
        if (!r.seconds.empty() && *seconds <= r.seconds.back())
            return refused(line_number, "its time " + fields[0] + " is not after the line before");
        for (std::size_t i = 1; i < fields.size(); ++i) {
            std::optional<double> v = number_of(fields[i]);
            if (!v)
                return refused(line_number, "\"" + fields[i] + "\" is not a number");
            r.series[i - 1].values.push_back(*v);
        }
        r.seconds.push_back(*seconds);
    }
    // Only an empty text, or one holding just the mark, reads no line.
    if (line_number == 0)
        return refused(1, "the file is empty");
    // A header without rows is refused.
    if (r.seconds.empty())
        return refused(line_number, "the file holds no steps");
    // A zero line and an empty reason go with a successful reading.
    return CsvReading{std::move(r), 0, {}};
}

} // namespace flowrig
