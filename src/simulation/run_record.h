#pragma once

#include "simulation/run_history.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace flowrig {

// What a recorded value measures, so values of one kind share a chart axis.
enum class ValueUnit { Flow, Volume, Percent };
ValueUnit unit_of(Quantity quantity);
// The unit of a value by its name ("Vessel 0 % Volume"), for values read from a CSV.
ValueUnit unit_of_value_name(std::string_view name);

// One value of a kept run, one number per row (NaN where the run wrote none).
struct RecordedSeries {
    std::string name; // "Vessel 0 % Volume"
    std::vector<double> values;
};

// A finished run kept for comparison, or a reference read from a results CSV: the
// process times of its steps and its values, by name.
struct RunRecord {
    std::string label;                 // "Run 2", "target.csv"
    std::vector<std::int64_t> seconds; // process time of each row, increasing
    std::vector<RecordedSeries> series;

    // The index of the series called `name`, or -1.
    int find(std::string_view name) const;
    std::size_t memory_bytes() const;
};

// A copy of every value of a run's history.
RunRecord record_of(const RunHistory& history, std::string label);

// The outcome of reading a results CSV: the record, or the line (1 = the header)
// and the reason it was refused.
struct CsvReading {
    std::optional<RunRecord> record;
    std::size_t line = 0;
    std::string error;
};

// Reads what File > Export results and `flowrig-run --csv` write: a header
// "time,<value>,..." and a record per step with the time as HH:MM:SS and numbers
// with a point (blank fields are no value). CR LF or LF line ends, an optional
// UTF-8 byte order mark, quoted fields. Times must increase.
CsvReading read_results_csv(std::string_view text, std::string label);

} // namespace flowrig
