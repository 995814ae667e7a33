#pragma once

#include "model/cell.h"
#include "model/services.h"
#include "settings/settings_table.h"

#include <optional>
#include <string>

namespace flowrig {

// Which items get a row in the results grid and a series in the run's history.
enum class IconRule {
    Placed, // the item's icon is on the canvas (the window)
    Marked, // its drag-over mark (attribute 32) is "y", as a design file shows it
};

// What a run takes when it starts. The settings table's values are fixed for the
// run unless the window hands on a later Apply (RunSession's setters); the two
// fields of the settings dialog are what the dialog shows at the start, and the
// dialog hands on every later change of them.
struct RunSettings {
    std::string process_time_text = "1";         // the process-time field, minutes
    std::string data_file_text = "c:\\data.dat"; // the data-file field
    bool applied = false;                        // (0,0): the run copies (1,0) into the field
    Cell process_time = Cell(1.0);               // (1,0)
    Cell capture_interval = Cell(0.0);           // (1,1), seconds
    Cell cell_width = Cell(1350.0);              // (2,3), twips
    std::string number_format = "##.00";         // (0,4)
    // The time of day of the run's start; by default the clock's. A run given one
    // keeps its own process time from it.
    std::optional<WallTime> start;
    // The speed the run starts at; by default the session's.
    std::optional<double> speed;
    IconRule icons = IconRule::Placed;
};

// The run's settings as the settings table holds them, with the two fields as a
// freshly opened settings dialog shows them.
RunSettings run_settings_of(const SettingsTable& table);

} // namespace flowrig
