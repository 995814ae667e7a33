/*
 * Builds a run's starting settings from the settings table: the dialog's two fields as text, the
 * applied flag, the process-time, capture-interval and cell-width cells, and the number format.
 */
#include "simulation/run_settings.h"

namespace flowrig {

RunSettings run_settings_of(const SettingsTable& table)
{
    RunSettings s;
    s.process_time_text = table.at(settings::kProcessTime).text();
    s.data_file_text = table.at(settings::kDataFile).text();
    s.applied = table.applied();
    s.process_time = table.at(settings::kProcessTime);
    s.capture_interval = table.at(settings::kCaptureInterval);
    s.cell_width = table.at(settings::kCellWidth);
    s.number_format = table.number_format();
    return s;
}

} // namespace flowrig
