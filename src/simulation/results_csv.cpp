/*
 * Turns a run's history into CSV text and saves it. results_csv writes a header from the series
 * names, then one row per step: the step's time as duration text, each value, and an events column
 * when the history has one. csv_field quotes the names and event texts. save_results_csv builds
 * the whole text first and hands it to save_file_safely in one piece.
 */
#include "simulation/results_csv.h"

#include "files/safe_save.h"
#include "simulation/run_log.h"

#include <charconv>
#include <cmath>

namespace flowrig {

std::string csv_field(const std::string& text)
{
    // A text with no comma, quote, CR or LF is returned unchanged, so "Pump 1 flow" stays bare.
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text) {
        // Each quote is doubled inside the quoted field: a"b becomes "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string results_csv(const RunHistory& history)
{
    const auto& series = history.series();
    std::string out = "time";
    for (const HistorySeries& s : series) {
        out += ',';
        out += csv_field(s.name);
    }
    if (history.event_column())
        out += ",events";
    out += "\r\n";
    // This reserve is only an estimate of about 10 characters per time and 12 per value; longer
    // rows still fit, because the string grows as needed.
    out.reserve(out.size() + history.row_count() * (10 + series.size() * 12));
    char buf[64];
    for (std::size_t row = 0; row < history.row_count(); ++row) {
        out += duration_text(history.seconds(row));
        for (std::size_t i = 0; i < series.size(); ++i) {
            out += ',';
            double v = history.value(row, i);
            // A NaN leaves an empty field after its comma, so every row keeps the same count of
            // columns.
            if (std::isnan(v))
                continue;
            // to_chars knows no locale: the shortest text that reads back the same.
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
            if (ec == std::errc())
                out.append(buf, end);
        }
        if (history.event_column()) {
            out += ',';
            out += csv_field(history.events_at(history.seconds(row)));
        }
        out += "\r\n";
    }
    return out;
}

void save_results_csv(const std::string& path, const RunHistory& history)
{
    save_file_safely(path, results_csv(history));
}

} // namespace flowrig
