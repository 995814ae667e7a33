#pragma once

#include "simulation/run_history.h"

#include <string>

namespace flowrig {

// A run's history as CSV (RFC 4180): a header "time,<Kind> <n> <quantity>,...",
// then one record per step with the process time as HH:MM:SS and every value at
// full precision with a point as the decimal separator, whatever the locale. A
// blank cell is an empty field. Records end in CR LF.
std::string results_csv(const RunHistory& history);

// One field, quoted when it holds a comma, a quote or a line break.
std::string csv_field(const std::string& text);

// Write the CSV to `path` as save_file_safely writes a user's file (a pipe or
// /dev/stdout is written straight into). Throws RunError as that does.
void save_results_csv(const std::string& path, const RunHistory& history);

} // namespace flowrig
