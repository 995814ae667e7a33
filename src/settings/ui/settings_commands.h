#pragma once

#include <string>

namespace flowrig {

class MainWindow;
class SettingsDialog;

// The main window's ways into the settings dialog: Properties (`mnutime`, modal,
// refilled once the settings have been applied), the toolbar's Time button and
// Insert, Text (modeless).
void wire_settings_dialog(MainWindow& window);

// Give a new settings dialog's Apply its hold on the main window: the Draw menu's
// style ticks, the background colour, the connection lines and the results grid's
// size.
void connect_settings_dialog(MainWindow& window, SettingsDialog& dialog);

// Edit text: the Text page preset with a label's text and check boxes, shown
// without blocking the main window.
void show_text_page(MainWindow& window, const std::string& text, bool strike, bool underline);

// An undo or redo put back the settings: the window shows them as Apply left them
// (or as start-up did, before the first Apply).
void restore_settings_look(MainWindow& window);

// Show the settings dialog without blocking the main window; a dialog created for
// this refills itself, an existing one keeps what its fields hold.
SettingsDialog* show_settings_modeless(MainWindow& window);

// Properties: refill when the settings have been applied once, then run the
// dialog modal until it is closed.
void open_settings_modal(MainWindow& window);

} // namespace flowrig
