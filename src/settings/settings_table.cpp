/*
 * Keeps the 3-by-5 settings table behind bounds-checked access. It reads start-up keys from the
 * settings file's text into the table and a WindowSettings, writes the shutdown keys back as
 * padded texts, and maps colour and line style names. Reading takes the file's text once and looks
 * every key up in that text. Writing calls profile.write once for each key.
 */
#include "settings/settings_table.h"

#include "model/flowsheet.h"
#include "model/run_error.h"
#include "settings/window_size.h"

namespace flowrig {

Cell& SettingsTable::at(int row, int column)
{
    // Rows run 0 to 2 and columns 0 to 4; at(3, 0) or at(0, 5) throws out of bounds.
    if (row < 0 || row > 2 || column < 0 || column > 4)
        throw RunError(err::kOutOfBounds);
    return cells_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

const Cell& SettingsTable::at(int row, int column) const
{
    if (row < 0 || row > 2 || column < 0 || column > 4)
        throw RunError(err::kOutOfBounds);
    return cells_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

bool SettingsTable::applied() const
{
    // A cell holding anything other than a boolean reads as not applied.
    const Cell& c = at(settings::kApplied);
    return c.is_bool() && c.bool_value();
}

double SettingsTable::process_time() const { return at(settings::kProcessTime).leading_number(); }
std::string SettingsTable::number_format() const { return at(settings::kNumberFormat).text(); }
std::string SettingsTable::data_file() const { return at(settings::kDataFile).text(); }

namespace {

// Each cell is assigned before the next key is read, so when checked_size_twips throws, the cells
// already set keep their new values.
template <class Get> WindowSettings read_keys(const Get& get, SettingsTable& table)
{
    WindowSettings w;
    // The default text goes through the same leading-number rule as a text from the file.
    auto number = [&](const char* section, const char* key, const char* def) {
        return leading_number(get(section, key, def));
    };
    // A size that does not fit its cell is an overflow, met as the key is read.
    w.window_width = checked_size_twips(number("settings", "width", "9660"));
    w.window_height = checked_size_twips(number("settings", "height", "7000"));
    table.at(settings::kCaptureInterval) = Cell(number("settings", "time_int", "0"));
    table.at(settings::kProcessTime) = Cell(number("settings", "time", "1"));
    table.at(settings::kDataFile) = Cell(get("settings", "datasave", "c:\\data.dat"));
    w.grid_width = checked_size_twips(number("grid", "width", "9528"));
    table.at(settings::kGridWidth) = Cell(w.grid_width);
    w.grid_height = checked_size_twips(number("grid", "height", "1788"));
    table.at(settings::kGridHeight) = Cell(w.grid_height);
    // A value outside 0 to 16777215 falls back to 16777215; for example, -1 becomes 16777215. The
    // cast drops any fraction, so 100.7 becomes 100.
    double background = number("grid", "backgroundprogram", "16777215");
    w.background = (background >= 0 && background <= 16777215)
                       ? static_cast<std::uint32_t>(background)
                       : 16777215u;
    table.at(settings::kCellWidth) = Cell(number("grid", "cell_width", "1350"));
    // The number format is not read from the file.
    table.at(settings::kNumberFormat) = Cell("##.00");
    table.at(settings::kSaveAsDefault) = Cell(number("grid", "save", "0"));
    return w;
}

} // namespace

WindowSettings read_settings(const PrivateProfile& profile, SettingsTable& table)
{
    // The file is read once: it may change or vanish while the keys are taken.
    std::string text;
    // A missing or unusable file gives empty text, so every key takes its default.
    if (read_profile_file(profile.path(), text) != ProfileFile::Read)
        text.clear();
    return read_settings_text(text, table);
}

WindowSettings read_settings_text(std::string_view text, SettingsTable& table)
{
    // The lambda copies the view, not the text. It is only called within this function, while the
    // text is still alive.
    auto get = [text](const char* section, const char* key, const char* def) {
        return PrivateProfile::get_from_text(text, section, key, def);
    };
    return read_keys(get, table);
}

std::string ini_number_text(double value)
{
    std::string t = number_text(value);
    // A non-negative number gains one leading space; a negative one keeps its minus sign in that
    // place.
    return value < 0 ? t : " " + t;
}

std::string ini_padded(const std::string& value)
{
    // For example, a 3-character value gains 17 spaces, while a 25-character value is returned
    // unchanged.
    return value.size() >= 20 ? value : value + std::string(20 - value.size(), ' ');
}

void write_settings(const PrivateProfile& profile, const SettingsTable& table, double window_width,
                    double window_height, double grid_width, const std::string& decimals)
{
    // Each key is a separate write. A failure partway, whether numeric() throwing or a write
    // error, leaves the earlier keys written.
    auto num = [&](const char* section, const char* key, double v) {
        profile.write(section, key, ini_padded(ini_number_text(v)));
    };
    auto text = [&](const char* section, const char* key, const std::string& v) {
        profile.write(section, key, ini_padded(v));
    };
    num("settings", "width", window_width);
    num("settings", "height", window_height);
    num("settings", "time_int", table.at(settings::kCaptureInterval).numeric());
    num("settings", "time", table.at(settings::kProcessTime).numeric());
    text("settings", "datasave", table.at(settings::kDataFile).text());
    // The key is always written as 0.
    num("settings", "background", 0);
    num("grid", "width", grid_width);
    num("grid", "height", table.at(settings::kGridHeight).numeric());
    num("grid", "cell_width", table.at(settings::kCellWidth).numeric());
    text("grid", "decimals", decimals);
    num("grid", "save", table.at(settings::kSaveAsDefault).numeric());
}

std::uint32_t DrawSettings::line_colour() const { return rgb(line_red, line_green, line_blue); }

// Every member is reset to its default first, so the line settings cells not set below are
// default-constructed.
void DrawSettings::reset(std::uint32_t background)
{
    *this = DrawSettings{};
    line_settings[1] = Cell(1);
    // The background is stored as a number, not as a colour name.
    line_settings[4] = Cell(static_cast<double>(background));
    line_settings[5] = Cell(10);
    line_settings[6] = Cell(40);
}

std::optional<std::array<int, 3>> colour_from_name(std::string_view name)
{
    struct Named {
        const char* name;
        int r, g, b;
    };
    // Names match exactly and case-sensitively, in this order.
    static const Named kColours[] = {
        {"Red", 255, 0, 0},       {"Green", 0, 255, 0},        {"Blue", 0, 0, 255},
        {"Black", 0, 0, 0},       {"Light green", 0, 255, 64}, {"Brown", 128, 0, 0},
        {"Purple", 128, 0, 128},  {"Yellow", 255, 255, 0},     {"Grey", 192, 192, 192},
        {"White", 255, 255, 255}, {"Dark green", 0, 64, 0},    {"Light blue", 255, 255, 0},
    };
    for (const Named& c : kColours)
        if (name == c.name)
            return std::array<int, 3>{c.r, c.g, c.b};
    return std::nullopt;
}

// No name gives 4 or 5, and "Inside Solid" gives 6; any other text, including a different letter
// case, gives nothing.
std::optional<int> style_from_name(std::string_view name)
{
    if (name == "Solid")
        return 0;
    if (name == "Dash")
        return 1;
    if (name == "Dot")
        return 2;
    if (name == "Dash-Dot")
        return 3;
    if (name == "Inside Solid")
        return 6;
    return std::nullopt;
}

} // namespace flowrig
