#pragma once

// Stand-ins for the program's seams, shared by the core and window tests: message
// boxes are recorded and answered from a script, clocks and dialogs are scripted.

#include "model/services.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace flowrig::fakes {

// Records every box; answers from `answers`, else OK (No for a Yes/No question).
struct RecordingMessages : Messages {
    struct Box {
        std::string text;
        std::string title;
        MsgIcon icon = MsgIcon::None;
        MsgButtons buttons = MsgButtons::Ok;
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
    std::vector<std::string> texts() const
    {
        std::vector<std::string> t;
        for (const Box& b : boxes)
            t.push_back(b.text);
        return t;
    }
    std::string last() const { return boxes.empty() ? "" : boxes.back().text; }
};

struct ManualClock : Clock {
    WallTime now{10, 0, 0};
    double seconds = 0;
    WallTime wall_time() override { return now; }
    double monotonic_seconds() override { return seconds; }
    // It moves only when a test moves it: a run waiting for it looks again soon.
    double real_seconds_until(double monotonic) override { return monotonic > seconds ? 0.001 : 0; }
};

// File and font dialogs answering from scripts; an empty script is a cancel.
struct ScriptedFiles : FileChooser {
    std::deque<std::optional<std::string>> names;
    std::deque<std::optional<FontChoice>> fonts;
    std::vector<std::vector<FileFilter>> asked_filters;
    std::vector<int> asked_selected;
    std::vector<std::string> asked_extensions;
    std::vector<FontChoice> offered_fonts;

    std::optional<std::string> open_file_name(const std::vector<FileFilter>& filters,
                                              int selected) override
    {
        asked_filters.push_back(filters);
        asked_selected.push_back(selected);
        asked_extensions.emplace_back();
        return next_name();
    }
    std::optional<std::string> save_file_name(const std::vector<FileFilter>& filters,
                                              std::string_view extension) override
    {
        asked_filters.push_back(filters);
        asked_selected.push_back(0);
        asked_extensions.emplace_back(extension);
        return next_name();
    }
    std::optional<FontChoice> choose_font(const FontChoice& current) override
    {
        offered_fonts.push_back(current);
        if (fonts.empty())
            return std::nullopt;
        auto f = fonts.front();
        fonts.pop_front();
        return f;
    }

private:
    std::optional<std::string> next_name()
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
    std::string png; // the last picture
    std::string text() override { return content; }
    void set_text(const std::string& t) override { content = t; }
    void set_png(const std::string& p) override { png = p; }
    std::map<std::string, std::string, std::less<>> typed; // data by type
    std::string data(std::string_view type) override
    {
        auto at = typed.find(type);
        return at == typed.end() ? std::string() : at->second;
    }
    void set_data(std::string_view type, const std::string& bytes) override
    {
        typed[std::string(type)] = bytes;
    }
};

} // namespace flowrig::fakes
