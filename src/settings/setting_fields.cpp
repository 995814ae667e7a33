/*
 * Lists the run settings that a field assignment may change, finds one by its name, says why a
 * value text does not fit it, and stores the text in the setting's settings table cell. A caller
 * finds the setting with find_run_setting and can check the text with run_setting_problem.
 * apply_setting then writes the cell, whether or not a check was made.
 */
#include "settings/setting_fields.h"

#include "model/cell.h"
#include "model/run_error.h"
#include "settings/settings_apply.h"

namespace flowrig {

const std::vector<RunSetting>& run_settings()
{
    // A function-local static is built once, on the first call, so the pointers that
    // find_run_setting returns stay valid for the life of the program.
    static const std::vector<RunSetting> settings = {
        {"process_time", "Process Time (minute) :", "minutes", settings::kProcessTime, true},
        {"capture_interval", "Capture results intervals (seconds):", "seconds",
         settings::kCaptureInterval, true},
        {"data_file", "File Directory and name to save data", "a file name", settings::kDataFile,
         false},
        {"cell_width", "Cell Width", "twips", settings::kCellWidth, true},
        {"decimals", "Decimal placings", ".00 to .000000", settings::kNumberFormat, false},
    };
    return settings;
}

const RunSetting* find_run_setting(std::string_view name)
{
    for (const RunSetting& setting : run_settings())
        if (name == setting.name)
            return &setting;
    return nullptr;
}

std::optional<std::string> run_setting_problem(const RunSetting& setting, std::string_view value)
{
    // Decimals is not numeric, so only this check applies to it.
    if (setting.name == std::string_view("decimals") && !number_format_from_decimals(value))
        return std::string("takes .00, .000, .0000, .00000 or .000000");
    if (setting.numeric) {
        try {
            // Only the throw matters here: a number beyond the double range raises RunError, and
            // the parsed value is discarded.
            leading_number(value);
        } catch (const RunError&) {
            return std::string("takes a number between -1.8e308 and 1.8e308");
        }
    }
    return std::nullopt;
}

void apply_setting(SettingsTable& table, const RunSetting& setting, std::string_view value)
{
    // For example, ".000" stores "##.000". A text outside the five choices stores empty text,
    // because apply_setting does not check it.
    if (setting.name == std::string_view("decimals"))
        table.at(setting.cell) = Cell(number_format_from_decimals(value).value_or(""));
    else
        table.at(setting.cell) = Cell(std::string(value));
}

} // namespace flowrig
