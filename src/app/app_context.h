#pragma once

#include "model/flowsheet.h"
#include "model/services.h"
#include "settings/settings_table.h"

#include <string>

namespace flowrig {

class DesignEditor;

// The program's shared state and services, owned by the application and handed by
// reference to every window part. The parts reach each other through Qt signals
// and typed members, never through this.
struct AppContext {
    Flowsheet sheet;
    SettingsTable settings;
    DrawSettings draw;

    Messages* messages = nullptr;
    FileChooser* files = nullptr;
    Clipboard* clipboard = nullptr;
    Clock* clock = nullptr;

    // Every user edit of the design goes through it; set while it exists.
    DesignEditor* editor = nullptr;

    // The directory that was current at start-up; icon bitmaps are looked up there first.
    std::string program_dir;

    Messages& msg() { return *messages; }
};

} // namespace flowrig
