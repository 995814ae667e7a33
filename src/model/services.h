#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace flowrig {

// The seams through which the core reaches the outside world. The window fills
// them with Qt; tests and the headless runner fill them with fakes.

inline constexpr const char* kAppTitle = "Flowrig";

enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel };

// Modal message boxes.
class Messages {
public:
    virtual ~Messages() = default;
    virtual MsgAnswer show(std::string_view text, std::string_view title, MsgIcon icon,
                           MsgButtons buttons) = 0;

    // OK box titled "Flowrig" (or `title`) with no icon.
    void plain(std::string_view text, std::string_view title = kAppTitle)
    {
        show(text, title, MsgIcon::None, MsgButtons::Ok);
    }
    void warning(std::string_view text, std::string_view title = kAppTitle)
    {
        show(text, title, MsgIcon::Warning, MsgButtons::Ok);
    }
    void information(std::string_view text, std::string_view title = kAppTitle)
    {
        show(text, title, MsgIcon::Information, MsgButtons::Ok);
    }
};

struct WallTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// "HH:MM:SS", 24-hour.
std::string time_text(const WallTime& t);

// Wall time of day and a monotonic clock in seconds that never wraps at midnight.
class Clock {
public:
    virtual ~Clock() = default;
    virtual WallTime wall_time() = 0;
    virtual double monotonic_seconds() = 0;
    // Real seconds until this clock reads `monotonic`: the difference for a clock
    // that keeps real time. A run in the window waits that long for its next step.
    virtual double real_seconds_until(double monotonic) { return monotonic - monotonic_seconds(); }
};

// Pen styles of the canvas: 0 solid, 1 dash, 2 dot, 3 dash-dot, 6 inside solid.
struct Pen {
    int style = 0;
    int width = 1;            // pixels
    std::uint32_t colour = 0; // red + 256 green + 65536 blue
};

// Drawing on the canvas's persistent back image, in twips.
class CanvasPainter {
public:
    virtual ~CanvasPainter() = default;
    virtual void clear() = 0;
    virtual void line(double x1, double y1, double x2, double y2, const Pen& pen) = 0;
    virtual void rectangle(double x1, double y1, double x2, double y2, const Pen& pen) = 0;
    virtual void circle(double cx, double cy, double radius, const Pen& pen) = 0;
};

struct FileFilter {
    std::string description; // "Data File (*.pro)"
    std::string pattern;     // "*.pro"
};

struct FontChoice {
    std::string name = "MS Sans Serif";
    bool bold = false;
    bool italic = false;
    double size = 8.25;
};

// Common dialogs. An empty optional is a cancel.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual std::optional<std::string> open_file_name(const std::vector<FileFilter>& filters,
                                                      int selected_filter) = 0;
    virtual std::optional<std::string> save_file_name(const std::vector<FileFilter>& filters,
                                                      std::string_view default_extension) = 0;
    virtual std::optional<FontChoice> choose_font(const FontChoice& current) = 0;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::string text() = 0;
    virtual void set_text(const std::string& text) = 0;
    // A picture, given as the bytes of a PNG file. A clipboard for text alone
    // leaves it.
    virtual void set_png(const std::string& png) { (void)png; }
    // Data of a type of ours (a copied part of a design), which another running
    // copy of the program reads back; empty when the clipboard holds none.
    virtual std::string data(std::string_view type)
    {
        (void)type;
        return {};
    }
    virtual void set_data(std::string_view type, const std::string& bytes)
    {
        (void)type;
        (void)bytes;
    }
};

} // namespace flowrig
