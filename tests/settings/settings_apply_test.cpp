/*
 * Drives the settings dialog's Apply against a recording window and checks what lands in the
 * settings table, the draw settings and the tool state. apply_settings reads the typed fields,
 * then sets the draw-menu ticks, the background, the line redraw and the grid size on the window
 * in that order. It stores most texts in the table as typed and converts only a few fields. A
 * failing step throws a RunError, whose code error_of_apply returns, and the steps after it are
 * left undone. Colour and style names must match exactly; an unknown name leaves the earlier value
 * in place.
 */
#include "settings/settings_apply.h"

#include "model/flowsheet.h"
#include "model/run_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace flowrig {
namespace {

// Records what Apply does to the window, in order.
struct WindowLog : SettingsWindow {
    // Each override appends one line of text, so a test can compare the whole sequence of window
    // calls or look at one position in it.
    std::vector<std::string> calls;
    void set_style_ticks(bool solid, bool dashed) override
    {
        // The two digits are the solid and the dashed tick, "10" for solid and "01" for dashed.
        calls.push_back(std::string("ticks ") + (solid ? "1" : "0") + (dashed ? "1" : "0"));
    }
    void set_background(std::uint32_t c) override
    {
        calls.push_back("background " + std::to_string(c));
    }
    void redraw_lines() override { calls.push_back("redraw_lines"); }
    void set_grid_height(double t) override { calls.push_back("height " + number_text(t)); }
    void set_grid_width(double t) override { calls.push_back("width " + number_text(t)); }
};

class SettingsApply : public ::testing::Test {
protected:
    // Each test starts from draw settings reset with this value, yet the background call still
    // reports 0 until a colour name is taken, as a test below shows.
    void SetUp() override { draw.reset(16777215); }
    void apply() { apply_settings(fields, table, draw, tools, log); }
    // Returns the RunError code, or 0 when Apply completes, so a case can compare codes and still
    // inspect the partial state.
    int error_of_apply()
    {
        try {
            apply();
        } catch (const RunError& e) {
            return e.code();
        }
        return 0;
    }

    SettingsFields fields;
    SettingsTable table;
    DrawSettings draw;
    ToolState tools;
    WindowLog log;
};

TEST_F(SettingsApply, StepsReachTheWindowInOrder)
{
    fields.back_colour = "Yellow";
    fields.line_style = "Dash";
    apply();
    // Yellow reaches the window as 65535, and with the grid fields untouched the window gets
    // height 1788 and width 9000.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"ticks 01", "background 65535", "redraw_lines",
                                                   "height 1788", "width 9000"}));
}

TEST_F(SettingsApply, FillsTheSettingsTableWithTextsAsTyped)
{
    fields.process_time = "abc";
    fields.capture_interval = "5";
    fields.data_file = "c:\\run.dat";
    fields.grid_height = " 1500 ";
    fields.grid_width = "8000";
    fields.cell_width = "x";
    fields.decimals = ".0000";
    fields.save_as_default = true;
    apply();
    // Texts are stored unchanged, spaces and non-numbers included; only the decimals ".0000" are
    // turned into the format "##.0000", and Apply marks the table as applied.
    EXPECT_EQ(table.at(0, 0), Cell::boolean(true));
    EXPECT_EQ(table.at(1, 0), Cell("abc"));
    EXPECT_EQ(table.at(1, 1), Cell("5"));
    EXPECT_EQ(table.at(2, 2), Cell("c:\\run.dat"));
    EXPECT_EQ(table.at(0, 3), Cell(" 1500 "));
    EXPECT_EQ(table.at(1, 3), Cell("8000"));
    EXPECT_EQ(table.at(2, 3), Cell("x"));
    EXPECT_EQ(table.at(0, 4), Cell("##.0000"));
    EXPECT_EQ(table.at(1, 4), Cell(1));
    EXPECT_TRUE(table.applied());
}

TEST_F(SettingsApply, FillsTheLineSettingsList)
{
    fields.line_style = "Dot";
    fields.line_width = "3.7";
    fields.line_colour = "Auto.";
    fields.text_colour = "Grey";
    fields.back_colour = "Blue";
    fields.arrow_head = "abc";
    fields.double_line = "20";
    fields.keep_default = true;
    apply();
    // Only the width becomes a number, 3.7; the other fields stay as typed, and the keep-default
    // tick is the number 1.
    const std::array<Cell, 8> want = {Cell("Dot"),  Cell(3.7),   Cell("Auto."), Cell("Grey"),
                                      Cell("Blue"), Cell("abc"), Cell("20"),    Cell(1)};
    EXPECT_EQ(draw.line_settings, want);
    // The arrow head length is read from its text, "abc" giving 0, and the double line distance
    // from "20".
    EXPECT_EQ(draw.arrow_head_length(), 0);
    EXPECT_EQ(draw.double_line_distance(), 20);
}

TEST_F(SettingsApply, TakesTheTextFontFromTheFontDialog)
{
    // The font is copied field by field from the font dialog's choice into the text font.
    tools.font_dialog = FontChoice{"Courier", true, true, 12};
    apply();
    EXPECT_EQ(tools.text_font.name, "Courier");
    EXPECT_TRUE(tools.text_font.bold);
    EXPECT_TRUE(tools.text_font.italic);
    EXPECT_EQ(tools.text_font.size, 12);
}

struct ColourCase {
    const char* text;
    int red, green, blue; // expected; the start colour is 1, 2, 3
};

class ColourFields : public SettingsApply, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourFields, LineAndBackgroundColoursByExactName)
{
    const ColourCase& c = GetParam();
    // Both colours start at 1, 2, 3, so a name that is not taken leaves that triple in place.
    draw.line_red = draw.back_red = 1;
    draw.line_green = draw.back_green = 2;
    draw.line_blue = draw.back_blue = 3;
    fields.line_colour = c.text;
    fields.back_colour = c.text;
    apply();
    EXPECT_EQ((std::array{draw.line_red, draw.line_green, draw.line_blue}),
              (std::array{c.red, c.green, c.blue}));
    EXPECT_EQ((std::array{draw.back_red, draw.back_green, draw.back_blue}),
              (std::array{c.red, c.green, c.blue}));
    // The background call, second in the log, carries the rgb value of the resulting colour.
    EXPECT_EQ(log.calls[1], "background " + std::to_string(rgb(c.red, c.green, c.blue)));
}

INSTANTIATE_TEST_SUITE_P(
    Names, ColourFields,
    ::testing::Values(ColourCase{"Green", 0, 255, 0}, ColourCase{"Light blue", 255, 255, 0},
                      ColourCase{"Dark green", 0, 64, 0}, ColourCase{"Brown", 128, 0, 0},
                      ColourCase{"white", 1, 2, 3}, ColourCase{"Auto.", 1, 2, 3},
                      ColourCase{"123", 1, 2, 3}, ColourCase{"", 1, 2, 3}));

TEST_F(SettingsApply, BackgroundIsBlackBeforeAnyColourIsChosen)
{
    fields.back_colour = "Auto.";
    apply();
    // No back colour has been taken since SetUp, so the background sent is 0 and not the value
    // given to reset.
    EXPECT_EQ(log.calls[1], "background 0");
}

struct StyleCase {
    const char* text;
    int style;         // expected draw style; start is 2
    const char* ticks; // expected tick call, "" for none
};

class StyleField : public SettingsApply, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(StyleField, SetsStyleAndDrawMenuTicks)
{
    const StyleCase& c = GetParam();
    // The style starts at 2, so an unrecognised name shows by leaving it there.
    draw.draw_style = 2;
    fields.line_style = c.text;
    apply();
    EXPECT_EQ(draw.draw_style, c.style);
    // The first call counts only when it is a ticks call, since an unknown name makes no ticks
    // call.
    bool ticked = !log.calls.empty() && log.calls[0].rfind("ticks", 0) == 0;
    EXPECT_EQ(ticked ? log.calls[0] : std::string(), c.ticks);
}

// Each known name gives its style number, only Solid and Dash tick a menu entry, and "dash" or
// "Dashed" change nothing.
INSTANTIATE_TEST_SUITE_P(Names, StyleField,
                         ::testing::Values(StyleCase{"Solid", 0, "ticks 10"},
                                           StyleCase{"Dash", 1, "ticks 01"},
                                           StyleCase{"Dot", 2, "ticks 00"},
                                           StyleCase{"Dash-Dot", 3, "ticks 00"},
                                           StyleCase{"Inside Solid", 6, "ticks 00"},
                                           StyleCase{"dash", 2, ""}, StyleCase{"Dashed", 2, ""}));

struct WidthCase {
    const char* text;
    int width; // expected draw width, or -1 for error 6
};

class WidthField : public SettingsApply, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(WidthField, DrawWidthIsTheRoundedLeadingNumber)
{
    const WidthCase& c = GetParam();
    fields.line_width = c.text;
    // A width of -1 in a case means Apply must fail instead of setting a width.
    if (c.width >= 0) {
        apply();
        EXPECT_EQ(draw.draw_width, c.width);
        return;
    }
    // The steps after the width are not done: background, list, lines, table.
    fields.decimals = ".000";
    EXPECT_EQ(error_of_apply(), err::kOverflow);
    // The width keeps its start value of 1, at most the ticks call reached the window, and the
    // line list, the applied format and the table stay empty.
    EXPECT_EQ(draw.draw_width, 1);
    EXPECT_TRUE(log.calls.empty() || log.calls.back().rfind("ticks", 0) == 0);
    EXPECT_EQ(draw.line_settings[0], Cell());
    EXPECT_EQ(draw.applied_number_format, "");
    EXPECT_TRUE(table.at(0, 0).is_empty());
}

// The leading number is rounded half to even, 2.5 to 2 and 3.5 to 4, and results from 0 to 255 are
// kept; 255.5 rounding to 256, -1 and 1e999 raise kOverflow, while text with no leading number
// gives 0.
INSTANTIATE_TEST_SUITE_P(Texts, WidthField,
                         ::testing::Values(WidthCase{"3", 3}, WidthCase{" 7px", 7},
                                           WidthCase{"abc", 0}, WidthCase{"", 0},
                                           WidthCase{"2.5", 2}, WidthCase{"3.5", 4},
                                           WidthCase{"255.4", 255}, WidthCase{"-0.4", 0},
                                           WidthCase{"255.5", -1}, WidthCase{"256", -1},
                                           WidthCase{"-1", -1}, WidthCase{"1e999", -1}));

struct GridCase {
    const char* height;
    const char* width;
    int error;             // 0, 13 or 6
    const char* last_call; // the last window call made
};

class GridFields : public SettingsApply, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridFields, GridSizeMustBeANumberAndStopsApplyOtherwise)
{
    const GridCase& c = GetParam();
    fields.grid_height = c.height;
    fields.grid_width = c.width;
    // Process time and cell width are filled so that the cells before and after the grid size show
    // how far Apply got.
    fields.process_time = "4";
    fields.cell_width = "900";
    EXPECT_EQ(error_of_apply(), c.error);
    // The last window call shows where Apply stopped: redraw_lines when the height fails, the
    // height call when the width fails.
    EXPECT_EQ(log.calls.back(), c.last_call);
    // Cells before the grid size are always set; the ones after only without error.
    EXPECT_EQ(table.at(1, 0), Cell("4"));
    // The height cell is filled only when the height was accepted, which the last call reveals.
    bool height_ok = std::string(c.last_call) != "redraw_lines";
    EXPECT_EQ(table.at(0, 3).is_empty(), !height_ok);
    EXPECT_EQ(table.at(1, 3).is_empty(), c.error != 0);
    EXPECT_EQ(table.at(2, 3).is_empty(), c.error != 0);
    EXPECT_EQ(table.at(1, 4).is_empty(), c.error != 0);
}

// Leading and trailing spaces, an exponent and a plus sign are accepted; empty or partly numeric
// text gives 13, and 1e39 as the height or -1e300 as the width gives 6.
INSTANTIATE_TEST_SUITE_P(Texts, GridFields,
                         ::testing::Values(GridCase{"1500", "8000", 0, "width 8000"},
                                           GridCase{" 1.5e3 ", "+8000", 0, "width 8000"},
                                           GridCase{"abc", "8000", 13, "redraw_lines"},
                                           GridCase{"", "8000", 13, "redraw_lines"},
                                           GridCase{"1500x", "8000", 13, "redraw_lines"},
                                           GridCase{"1e39", "8000", 6, "redraw_lines"},
                                           GridCase{"1500", "wide", 13, "height 1500"},
                                           GridCase{"1500", "-1e300", 6, "height 1500"}));

TEST_F(SettingsApply, NumberFormatFallsBackToThePreviousApply)
{
    struct Step {
        const char* decimals;
        const char* format;
    };
    // Only the five texts the box offers become formats; any other text keeps the format of the
    // previous Apply, so ".0" after ".000000" still gives "##.000000".
    const Step steps[] = {
        {"00", ""},         // the initial text before any Apply: plain numbers
        {".00", "##.00"},   // the text start-up puts in the box
        {"##.00", "##.00"}, // a format typed as the settings hold it
        {".000000", "##.000000"},
        {"##.00", "##.000000"}, // a refill's text keeps the previous choice
        {".0", "##.000000"},
        {".000", "##.000"},
    };
    // The steps run in order on one fixture, so each result depends on the Apply before it.
    for (const Step& s : steps) {
        fields.decimals = s.decimals;
        apply();
        EXPECT_EQ(table.at(0, 4), Cell(s.format)) << s.decimals;
    }
}

// A refill shows the format as the decimal box names it, so that Apply with the box
// untouched gives the same format back; other texts show as they are.
TEST(DecimalsOfNumberFormat, NamesTheFiveFormatsAsTheBoxDoes)
{
    // Each of the five box texts maps to a format and back to the same text.
    for (const char* decimals : {".00", ".000", ".0000", ".00000", ".000000"}) {
        std::optional<std::string> format = number_format_from_decimals(decimals);
        ASSERT_TRUE(format) << decimals;
        EXPECT_EQ(decimals_of_number_format(*format), decimals);
    }
    for (const char* other : {"", "##.0", "##.0000000", "#.00", "0.00"})
        EXPECT_EQ(decimals_of_number_format(other), other);
}

TEST(TakeTextStyle, FontFromTheDialogColourByExactName)
{
    struct Case {
        const char* name;
        std::array<int, 3> colour; // start 255, 255, 255
    };
    const Case cases[] = {
        {"Light blue", {255, 255, 0}},
        {"Black", {0, 0, 0}},
        {"white", {255, 255, 255}},
        {"Auto.", {255, 255, 255}},
    };
    // A fresh ToolState per case starts the text colour at 255, 255, 255, so a name that is not
    // taken leaves it there, while the font always comes from the dialog.
    for (const Case& c : cases) {
        ToolState tools;
        tools.font_dialog = FontChoice{"Serif", false, true, 14};
        take_text_style(tools, c.name);
        EXPECT_EQ((std::array{tools.text_red, tools.text_green, tools.text_blue}), c.colour)
            << c.name;
        EXPECT_EQ(tools.text_font.name, "Serif");
        EXPECT_TRUE(tools.text_font.italic);
        EXPECT_EQ(tools.text_font.size, 14);
    }
}

} // namespace
} // namespace flowrig
