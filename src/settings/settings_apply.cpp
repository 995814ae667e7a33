#include "settings/settings_apply.h"

#include "model/flowsheet.h"
#include "model/run_error.h"

#include <cfloat>
#include <cmath>

namespace flowrig {

std::optional<std::string> number_format_from_decimals(std::string_view text)
{
    for (std::string_view choice : {".00", ".000", ".0000", ".00000", ".000000"})
        if (text == choice)
            return "##" + std::string(choice);
    return std::nullopt;
}

int draw_width_from_text(std::string_view text)
{
    // The width is a byte: rounding goes half to even, and anything that does not
    // fit is an overflow rather than a wrapped value.
    double rounded = std::nearbyint(leading_number(text));
    if (!(rounded >= 0 && rounded <= 255))
        throw RunError(err::kOverflow);
    return static_cast<int>(rounded);
}

double grid_size_from_text(std::string_view text)
{
    std::optional<double> n = parse_number(text);
    if (!n)
        throw RunError(err::kTypeMismatch);
    // A window size is a single-precision number of twips.
    if (std::fabs(*n) > FLT_MAX)
        throw RunError(err::kOverflow);
    return *n;
}

namespace {

void take_colour(std::string_view name, int& red, int& green, int& blue)
{
    if (auto c = colour_from_name(name)) {
        red = (*c)[0];
        green = (*c)[1];
        blue = (*c)[2];
    }
}

} // namespace

void apply_settings(const SettingsFields& f, SettingsTable& table, DrawSettings& draw,
                    ToolState& tools, SettingsWindow& window)
{
    // 1. The text font is what the font dialog holds now.
    tools.text_font = tools.font_dialog;
    // 2, 3. Colours by name; an unknown name keeps the colour.
    take_colour(f.line_colour, draw.line_red, draw.line_green, draw.line_blue);
    take_colour(f.back_colour, draw.back_red, draw.back_green, draw.back_blue);
    // 4. Line style and the Draw menu's two ticks.
    if (auto style = style_from_name(f.line_style)) {
        draw.draw_style = *style;
        window.set_style_ticks(*style == 0, *style == 1);
    }
    // 5. Draw width.
    draw.draw_width = draw_width_from_text(f.line_width);
    // 6. The main window's background.
    window.set_background(rgb(draw.back_red, draw.back_green, draw.back_blue));
    // 7. The line settings list, texts as typed.
    draw.line_settings[0] = Cell(f.line_style);
    draw.line_settings[1] = Cell(leading_number(f.line_width));
    draw.line_settings[2] = Cell(f.line_colour);
    draw.line_settings[3] = Cell(f.text_colour);
    draw.line_settings[4] = Cell(f.back_colour);
    draw.line_settings[5] = Cell(f.arrow_head);
    draw.line_settings[6] = Cell(f.double_line);
    draw.line_settings[7] = Cell(f.keep_default ? 1 : 0);
    // 8. Connection lines; this also clears the drawing.
    window.redraw_lines();
    // 9. Number format: one of the five, else the one the previous Apply chose.
    if (auto format = number_format_from_decimals(f.decimals))
        draw.applied_number_format = *format;
    // 10. The settings table, texts as typed; the grid takes its size on the way.
    table.at(settings::kApplied) = Cell::boolean(true);
    table.at(settings::kProcessTime) = Cell(f.process_time);
    table.at(settings::kCaptureInterval) = Cell(f.capture_interval);
    table.at(settings::kDataFile) = Cell(f.data_file);
    window.set_grid_height(grid_size_from_text(f.grid_height));
    table.at(settings::kGridHeight) = Cell(f.grid_height);
    window.set_grid_width(grid_size_from_text(f.grid_width));
    table.at(settings::kGridWidth) = Cell(f.grid_width);
    table.at(settings::kCellWidth) = Cell(f.cell_width);
    table.at(settings::kNumberFormat) = Cell(draw.applied_number_format);
    table.at(settings::kSaveAsDefault) = Cell(f.save_as_default ? 1 : 0);
}

void take_text_style(ToolState& tools, std::string_view colour_name)
{
    tools.text_font = tools.font_dialog;
    take_colour(colour_name, tools.text_red, tools.text_green, tools.text_blue);
}

std::string decimals_of_number_format(std::string_view format)
{
    for (std::string_view choice : {".00", ".000", ".0000", ".00000", ".000000"})
        if (format.size() == choice.size() + 2 && format.substr(0, 2) == "##" &&
            format.substr(2) == choice)
            return std::string(choice);
    return std::string(format);
}

} // namespace flowrig
