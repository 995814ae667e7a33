#pragma once

#include "model/tool_state.h"
#include "settings/settings_table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace flowrig {

// The texts of the process settings dialog's fields as the user left them.
struct SettingsFields {
    // Time/File
    std::string process_time = "1";         // protime
    std::string capture_interval = "0";     // time_interval
    std::string data_file = "c:\\data.dat"; // file_name_dir
    // Grid
    std::string grid_height = "1788"; // grid_aspects 0
    std::string grid_width = "9000";  // grid_aspects 1
    std::string cell_width = "10";    // grid_aspects 2
    std::string decimals = "00";      // grid_dec
    // Colour/Line
    std::string back_colour = "White"; // proback_color
    std::string line_colour = "Black"; // proline_colour
    std::string line_style = "Solid";  // proline_style
    std::string line_width = "10";     // pro_text 1
    std::string double_line = "10";    // pro_text 2
    std::string arrow_head = "50";     // pro_text 3
    bool keep_default = true;          // svdefault
    // Text
    std::string text_colour = "White"; // procolor_select
    // Under the tabs
    bool save_as_default = false; // default_set
};

// What Apply does to the main window, in the order it does it. Each does nothing
// unless a window overrides it.
class SettingsWindow {
public:
    virtual ~SettingsWindow() = default;
    virtual void set_style_ticks(bool solid, bool dashed) { (void)solid, (void)dashed; }
    virtual void set_background(std::uint32_t colour) { (void)colour; }
    virtual void redraw_lines() {}
    virtual void set_grid_height(double twips) { (void)twips; }
    virtual void set_grid_width(double twips) { (void)twips; }
};

// The grid's number format for a decimal box text (".00" -> "##.00" ... ".000000"),
// nothing for any other text.
std::optional<std::string> number_format_from_decimals(std::string_view text);

// The draw width a LineWidth text gives: the number it begins with, rounded half
// to even. Error 6 when that is outside 0 to 255 (or beyond the number range).
int draw_width_from_text(std::string_view text);

// A grid height or width field as the window takes it: the whole text must be a
// number (error 13), within the range a window size can hold (error 6).
double grid_size_from_text(std::string_view text);

// The dialog's Apply, step by step: the text font from the font dialog's values,
// line and program background colours, line style (with the Draw menu's ticks),
// draw width, the main window's background, the line settings list, the
// connection lines redrawn, the number format, then the settings table and the
// results grid's size. A RunError (6 for a line width beyond 0 to 255, 13 or 6
// for a grid size that is no number) leaves the steps before it done and the
// ones after it undone.
void apply_settings(const SettingsFields& fields, SettingsTable& table, DrawSettings& draw,
                    ToolState& tools, SettingsWindow& window);

// The first two steps of Apply Text: the current text font becomes the font
// dialog's choice, and a known colour name becomes the text background colour
// (any other text leaves it as it was).
void take_text_style(ToolState& tools, std::string_view colour_name);

// The number format a decimal box shows for the format the settings hold: ".00"
// for "##.00" and the other four likewise; any other format as it is.
std::string decimals_of_number_format(std::string_view format);

} // namespace flowrig
