#pragma once

namespace flowrig {

class MainWindow;
class SettingsDialog;

// The main window's ways into the settings dialog: Properties (`mnutime`, modal,
// refilled once the settings have been applied), the toolbar's Time button and
// Insert, Text (modeless), and Edit text's `show_text_page`. Also gives Apply its
// hold on the main window: the Draw menu's style ticks, the background colour and
// the results grid's size.
void wire_settings_dialog(MainWindow& window);

// Show the settings dialog without blocking the main window; a dialog created for
// this refills itself, an existing one keeps what its fields hold.
SettingsDialog* show_settings_modeless(MainWindow& window);

// Properties: refill when the settings have been applied once, then run the
// dialog modal until it is closed.
void open_settings_modal(MainWindow& window);

} // namespace flowrig
