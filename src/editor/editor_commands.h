#pragma once

namespace flowrig {

class MainWindow;

// Registers the editor's menu and toolbar commands on the main window (placing,
// drawing tools, delete modes, Esc, Clear all, Edit text) and fills the context's
// canvas hooks (`delete_mode`, `redraw`, `redraw_lines`, `apply_text`).
void wire_editor(MainWindow &window);

} // namespace flowrig
