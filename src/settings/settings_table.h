#pragma once

#include "model/cell.h"
#include "model/services.h"
#include "settings/private_profile.h"

#include <array>
#include <cstdint>
#include <string>

namespace flowrig {

// A cell of the settings table, (row, column).
struct SettingsCell {
    int row;
    int column;
};

// The settings table's used cells; the others are never written.
namespace settings {
inline constexpr SettingsCell kApplied{0, 0};         // True once the dialog's Apply ran
inline constexpr SettingsCell kProcessTime{1, 0};     // minutes
inline constexpr SettingsCell kCaptureInterval{1, 1}; // seconds; 0 no capture
inline constexpr SettingsCell kDataFile{2, 2};        // results data file
inline constexpr SettingsCell kGridHeight{0, 3};      // twips
inline constexpr SettingsCell kGridWidth{1, 3};       // twips
inline constexpr SettingsCell kCellWidth{2, 3};       // grid column width, twips
inline constexpr SettingsCell kNumberFormat{0, 4};    // "##.00" ... "##.000000"
inline constexpr SettingsCell kSaveAsDefault{1, 4};   // 0 or 1
} // namespace settings

// Process settings: 3 rows by 5 columns of loosely typed cells.
class SettingsTable {
public:
    Cell& at(int row, int column);
    const Cell& at(int row, int column) const;
    Cell& at(SettingsCell cell) { return at(cell.row, cell.column); }
    const Cell& at(SettingsCell cell) const { return at(cell.row, cell.column); }

    bool applied() const;              // (0,0) is True
    double process_time() const;       // leading number of (1,0)
    std::string number_format() const; // (0,4) as text
    std::string data_file() const;     // (2,2) as text

private:
    std::array<std::array<Cell, 5>, 3> cells_{};
};

// The values start-up reads beside the settings table.
struct WindowSettings {
    double window_width = 9660;  // twips
    double window_height = 7000; // twips
    double grid_width = 9528;
    double grid_height = 1788;
    std::uint32_t background = 16777215; // white
};

// Read flowrig.ini into the table, keys in their start-up order. Values other
// than the data file go through the leading-number rule; the number format is
// always "##.00". A window or grid width or height that does not fit a 32-bit
// whole number throws RunError 6 as it is read; the keys after it are not read.
WindowSettings read_settings(const PrivateProfile& profile, SettingsTable& table);
// The same over the file's text.
WindowSettings read_settings_text(std::string_view text, SettingsTable& table);

// Write the shutdown keys in their order. `decimals` is the number format (File,
// Exit) or the text of the settings dialog's decimal box (the close box).
// Throws RunError: 13 for a numeric setting holding text that is not a number
// (the keys after it are not written), or the file's write error.
void write_settings(const PrivateProfile& profile, const SettingsTable& table, double window_width,
                    double window_height, double grid_width, const std::string& decimals);

// A number as the settings file holds it: a leading space when not negative.
std::string ini_number_text(double value);
// Padded with spaces to 20 characters; never cut.
std::string ini_padded(const std::string& value);

// Current drawing settings of the canvas and the line settings list. The text
// tool's font and background are tool state (model/tool_state.h).
struct DrawSettings {
    // The style in force: Solid and Dashed set it as well as Apply, and undoing an
    // Apply leaves it as the user last chose it.
    int draw_style = 0; // 0 solid, 1 dash, 2 dot, 3 dash-dot, 6 inside solid
    int draw_width = 1; // pixels
    int line_red = 0, line_green = 0, line_blue = 0;
    int back_red = 0, back_green = 0, back_blue = 0; // last chosen program background
    // 0 line style text, 1 line width, 2 line colour text, 3 text background colour
    // text, 4 program background colour, 5 arrow head length text, 6 double line
    // distance text, 7 "Save as Default" state.
    std::array<Cell, 8> line_settings{};
    // The number format the settings dialog's last Apply chose; empty before the
    // first. An Apply whose decimal box holds none of the five choices keeps it.
    std::string applied_number_format;

    std::uint32_t line_colour() const;
    double arrow_head_length() const { return line_settings[5].leading_number(); }
    double double_line_distance() const { return line_settings[6].leading_number(); }

    // Start-up values: width 1, arrow head 10, double line 40, background number.
    void reset(std::uint32_t background);
};

// Colour names of the colour fields; exact match. Nothing for any other text.
std::optional<std::array<int, 3>> colour_from_name(std::string_view name);
// Line style names "Solid" 0, "Dash" 1, "Dot" 2, "Dash-Dot" 3, "Inside Solid" 6.
std::optional<int> style_from_name(std::string_view name);

} // namespace flowrig
