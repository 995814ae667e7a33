#pragma once

#include "model/flowsheet.h"
#include "model/services.h"
#include "settings/settings_table.h"

#include <functional>
#include <string>

namespace flowrig {

// The program's shared state and services, owned by the application and handed by
// reference to every window part. The hooks are filled by the main window when it
// wires the parts together, so no part needs to know another's class.
struct AppContext {
    Flowsheet sheet;
    SettingsTable settings;
    DrawSettings draw;

    Messages* messages = nullptr;
    FileChooser* files = nullptr;
    Clipboard* clipboard = nullptr;
    Clock* clock = nullptr;

    // The directory that was current at start-up; icon bitmaps are looked up there first.
    std::string program_dir;

    // The canvas's delete mode.
    std::function<bool()> delete_mode = [] { return false; };
    // Repaint the main window, then redraw connection lines and shapes.
    std::function<void()> redraw = [] {};
    // Seed a newly placed item's slot from its kind's property dialog.
    std::function<void(Kind, int slot)> seed_item = [](Kind, int) {};
    // Right mouse press on an icon: open its property dialog (button: Qt::MouseButton).
    std::function<void(Kind, int index, int button)> open_property_dialog = [](Kind, int, int) {};

    // The settings dialog's Apply reaches the main window through these.
    std::function<void()> redraw_lines = [] {}; // clear drawing, grey connections
    std::function<void(bool solid, bool dashed)> set_style_ticks = [](bool, bool) {};
    std::function<void(std::uint32_t colour)> set_background = [](std::uint32_t) {};
    std::function<void(double twips)> set_grid_height = [](double) {};
    std::function<void(double twips)> set_grid_width = [](double) {};

    // Text labels: Apply Text on the settings dialog's Text page hands the label text
    // and its two check boxes to the canvas, which restyles `current_label` in text
    // edit mode or inserts a new label (`image_insert_text`). The current text font
    // and background colour are in `draw`.
    std::function<void(const std::string& text, bool strike, bool underline)> apply_text =
        [](const std::string&, bool, bool) {};
    // Edit text: show the settings dialog modeless with the Text page preset.
    std::function<void(const std::string& text, bool strike, bool underline)> show_text_page =
        [](const std::string&, bool, bool) {};

    Messages& msg() { return *messages; }
};

} // namespace flowrig
