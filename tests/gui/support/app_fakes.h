#pragma once

#include "app/app_context.h"
#include "model/services.h"

#include <deque>
#include <string>
#include <vector>

namespace flowrig::testing {

// Records every box and answers from a script (OK when the script is empty).
struct RecordingMessages : Messages {
    struct Box {
        std::string text, title;
        MsgIcon icon;
        MsgButtons buttons;
    };
    std::vector<Box> boxes;
    std::deque<MsgAnswer> answers;

    MsgAnswer show(std::string_view text, std::string_view title, MsgIcon icon,
                   MsgButtons buttons) override
    {
        boxes.push_back({std::string(text), std::string(title), icon, buttons});
        if (!answers.empty()) {
            MsgAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
};

struct ManualClock : Clock {
    WallTime now{10, 0, 0};
    double seconds = 0;
    WallTime wall_time() override { return now; }
    double monotonic_seconds() override { return seconds; }
};

struct ScriptedFiles : FileChooser {
    std::deque<std::optional<std::string>> names;
    std::deque<std::optional<FontChoice>> fonts;
    std::vector<std::vector<FileFilter>> asked_filters;
    std::vector<int> asked_selected;

    std::optional<std::string> open_file_name(const std::vector<FileFilter>& filters,
                                              int selected) override
    {
        asked_filters.push_back(filters);
        asked_selected.push_back(selected);
        return next();
    }
    std::optional<std::string> save_file_name(const std::vector<FileFilter>& filters,
                                              std::string_view) override
    {
        asked_filters.push_back(filters);
        asked_selected.push_back(0);
        return next();
    }
    std::optional<FontChoice> choose_font(const FontChoice&) override
    {
        if (fonts.empty())
            return std::nullopt;
        auto f = fonts.front();
        fonts.pop_front();
        return f;
    }

private:
    std::optional<std::string> next()
    {
        if (names.empty())
            return std::nullopt;
        auto n = names.front();
        names.pop_front();
        return n;
    }
};

struct TextClipboard : Clipboard {
    std::string content;
    std::string text() override { return content; }
    void set_text(const std::string& t) override { content = t; }
};

// An AppContext wired to the fakes above.
struct FakeApp {
    RecordingMessages messages;
    ManualClock clock;
    ScriptedFiles files;
    TextClipboard clipboard;
    AppContext ctx;

    FakeApp()
    {
        ctx.messages = &messages;
        ctx.clock = &clock;
        ctx.files = &files;
        ctx.clipboard = &clipboard;
    }
};

} // namespace flowrig::testing
