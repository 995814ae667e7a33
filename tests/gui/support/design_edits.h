#pragma once

// Setting up a design the way a file or start-up would leave it, and the text
// tool's Apply Text, for window tests.

#include "editor/design_editor.h"
#include "model/tool_state.h"

#include <functional>
#include <string>

namespace flowrig::testing {

// Cells as a design file could hold them: the design is loaded anew with them (the
// history starts afresh).
inline void edit_design(DesignEditor& editor, const std::function<void(Flowsheet&)>& change)
{
    Flowsheet next = editor.sheet();
    change(next);
    editor.load_design(next);
}

// Drawing settings as start-up or an Apply left them.
inline void edit_drawing(DesignEditor& editor, const std::function<void(DrawSettings&)>& change)
{
    DrawSettings draw = editor.draw();
    change(draw);
    editor.start_settings(editor.settings(), draw);
}

// Apply Text as the Text page makes it: a new label in the current text font and
// background, or after Edit text the current label restyled.
inline void apply_text(DesignEditor& editor, ToolState& tools, const std::string& text,
                       bool strike = false, bool underline = false)
{
    tools.text_font = tools.font_dialog;
    const LabelStyle style{text, tools.text_font, strike, underline, tools.text_background()};
    if (!tools.text_edit_mode) {
        editor.insert_label(style);
        return;
    }
    editor.restyle_label(*tools.current_label, style);
    tools.text_edit_mode = false;
}

// A new label in the current text font and background.
inline void insert_text(DesignEditor& editor, const ToolState& tools, const std::string& text,
                        bool strike = false, bool underline = false)
{
    editor.insert_label({text, tools.text_font, strike, underline, tools.text_background()});
}

} // namespace flowrig::testing
