/*
 * A file chooser for editor tests. Its open and save dialogs always answer as cancelled, and its
 * font dialog returns whatever `font` holds.
 */
#pragma once

#include "model/services.h"
#include "support/fake_services.h"

#include <optional>
#include <string>
#include <vector>

namespace flowrig::test {

using EditorGuiMessages = fakes::RecordingMessages;

// Common dialogs with scripted answers (editor tests).
struct EditorGuiFiles : FileChooser {
    // Left empty, the font dialog behaves as if cancelled; a test sets it before the call.
    std::optional<FontChoice> font;
    std::optional<std::string> open_file_name(const std::vector<FileFilter>&, int) override
    {
        return std::nullopt;
    }
    std::optional<std::string> save_file_name(const std::vector<FileFilter>&,
                                              std::string_view) override
    {
        return std::nullopt;
    }
    std::optional<FontChoice> choose_font(const FontChoice&) override { return font; }
};

} // namespace flowrig::test
