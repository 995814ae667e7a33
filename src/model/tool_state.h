#pragma once

#include "model/flowsheet.h"
#include "model/services.h"

#include <cstdint>
#include <optional>

namespace flowrig {

// What the text tool holds between commands: no part of a design or of its
// settings, so undoing an edit never puts it back.
struct ToolState {
    FontChoice font_dialog; // what the font dialog holds now (its last choice or preset)
    FontChoice text_font;   // the current text label font
    int text_red = 255, text_green = 255, text_blue = 255; // the current text background
    std::optional<int> current_label;                      // the label the pointer last moved over
    bool text_edit_mode = false;                           // from Edit text to the next Apply Text

    std::uint32_t text_background() const { return rgb(text_red, text_green, text_blue); }
};

} // namespace flowrig
