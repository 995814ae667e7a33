#pragma once

#include "model/services.h"

#include <optional>
#include <string>
#include <vector>

namespace flowrig::test {

// Message boxes recorded instead of shown (editor tests).
struct EditorGuiMessages : Messages {
    struct Box {
        std::string text;
        MsgIcon icon;
    };
    std::vector<Box> boxes;
    MsgAnswer show(std::string_view text, std::string_view, MsgIcon icon, MsgButtons) override
    {
        boxes.push_back({std::string(text), icon});
        return MsgAnswer::Ok;
    }
};

// Common dialogs with scripted answers (editor tests).
struct EditorGuiFiles : FileChooser {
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
