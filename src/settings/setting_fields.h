#pragma once

#include "settings/settings_table.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace flowrig {

// The process settings a run takes from the design that a field assignment
// ("settings.capture_interval=5") can change, named as the process settings
// dialog's captions.
struct RunSetting {
    const char* name;    // "capture_interval"
    const char* caption; // "Capture results intervals (seconds):"
    const char* values;  // what it takes, for the help
    SettingsCell cell;   // where the dialog's Apply stores it
    bool numeric;        // read as a number where it is used
};
const std::vector<RunSetting>& run_settings();
const RunSetting* find_run_setting(std::string_view name);

// Why the setting cannot take `value`, or nothing. The dialog's Apply checks none of
// these texts: a decimals text outside its list, which Apply would pass over, and a
// number beyond the number range, which every later use of it would stop at.
std::optional<std::string> run_setting_problem(const RunSetting& setting, std::string_view value);

// Stores the setting as the dialog's Apply does: the field's text (decimals: the
// number format it gives) into its cell.
void apply_setting(SettingsTable& table, const RunSetting& setting, std::string_view value);

} // namespace flowrig
