#pragma once

#include "app/app_context.h"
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

// An application context with the fakes plugged in.
struct SettingsHarness {
    SettingsHarness()
    {
        ctx.messages = &messages;
        ctx.files = &files;
        ctx.draw.reset(16777215);
    }
    SettingsHarness(const SettingsHarness&) = delete;
    SettingsHarness& operator=(const SettingsHarness&) = delete;
    RecordingMessages messages;
    ScriptedFontChooser files;
    AppContext ctx;
    DesignEditor editor{ctx};
};

} // namespace flowrig::settings_test
