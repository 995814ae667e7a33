#pragma once

#include "model/services.h"

#include <string>

namespace flowrig {

// The program's services, owned by the application and handed to the main window,
// which gives each part the ones it uses. The design and its settings are the
// design editor's.
struct AppContext {
    Messages* messages = nullptr;
    FileChooser* files = nullptr;
    Clipboard* clipboard = nullptr;
    Clock* clock = nullptr;

    // The directory that was current at start-up; icon bitmaps are looked up there first.
    std::string program_dir;

    Messages& msg() { return *messages; }
};

} // namespace flowrig
