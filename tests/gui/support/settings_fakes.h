#pragma once

#include "editor/design_editor.h"
#include "model/services.h"
#include "support/fake_services.h"

#include <optional>
#include <string>
#include <vector>

namespace flowrig::settings_test {

using RecordingMessages = fakes::RecordingMessages;

// The font dialog answers with `next_font` (nothing: the user cancelled); the file
// dialogs always cancel.
class ScriptedFontChooser : public FileChooser {
public:
    std::optional<std::string> open_file_name(const std::vector<FileFilter>&, int) override
    {
        return std::nullopt;
    }
    std::optional<std::string> save_file_name(const std::vector<FileFilter>&,
                                              std::string_view) override
    {
        return std::nullopt;
    }
    std::optional<FontChoice> choose_font(const FontChoice& current) override
    {
        offered.push_back(current);
        return next_font;
    }
    std::optional<FontChoice> next_font;
    std::vector<FontChoice> offered;
};

// Pictures measured without a window.
struct FixedBoxes : ItemBoxes {
    BoxSize icon_box(Kind) override { return {630, 630}; }
    BoxSize label_box(const LabelStyle&) override { return {600, 300}; }
    double twips_per_pixel() const override { return 15; }
};

// A setting as start-up or a settings file leaves it (no step of the history).
inline void set_setting(DesignEditor& editor, int row, int column, const Cell& value)
{
    SettingsTable table = editor.settings();
    table.at(row, column) = value;
    editor.start_settings(table, editor.draw());
}

// The design editor and the text tool's state with the fakes plugged in.
struct SettingsHarness {
    SettingsHarness()
    {
        DrawSettings draw;
        draw.reset(16777215);
        editor.start_settings(editor.settings(), draw);
    }
    SettingsHarness(const SettingsHarness&) = delete;
    SettingsHarness& operator=(const SettingsHarness&) = delete;
    RecordingMessages messages;
    ScriptedFontChooser files;
    FixedBoxes boxes;
    ToolState tools;
    DesignEditor editor{messages, boxes};
    void set(int row, int column, const Cell& value) { set_setting(editor, row, column, value); }
};

} // namespace flowrig::settings_test
