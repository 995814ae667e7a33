#pragma once

namespace flowrig {

struct AppContext;
class MainWindow;

// Registers the editor's menu and toolbar commands on the main window (placing,
// drawing tools, delete modes, Esc, Clear all, Edit text) and fills the context's
// canvas hooks (`delete_mode`, `redraw`, `redraw_lines`, `apply_text`).
void wire_editor(MainWindow& window);

// The Text page's "&Font": the font dialog, preset with what it holds now. A choice
// stays in `draw.font_dialog` until Apply Text reads it; a cancel changes nothing.
// False when cancelled.
bool choose_text_font(AppContext& ctx);

} // namespace flowrig
