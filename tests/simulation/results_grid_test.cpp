// The results grid model: number pictures, rows and the capture lines.

#include "fakes.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>

namespace flowrig::testing {
namespace {

TEST(ResultsGridTest, NumberPictures)
{
    struct Case {
        double value;
        const char* picture;
        const char* text;
    };
    // In pictures of the form ##.0…, the zeros give the decimals, and no zero is written before
    // the point, so 0.5 becomes .50. Large values are written in full without an exponent, and a
    // negative that rounds to zero, like -0.001, loses its sign.
    const Case cases[] = {
        {0.5, "##.00", ".50"},           {0.5, "##.000", ".500"},
        {1234.5, "##.00", "1234.50"},    {0, "##.00", ".00"},
        {49, "##.0000", "49.0000"},      {0.49, "##.000000", ".490000"},
        {-0.5, "##.00", "-.50"},         {-12.345, "##.00", "-12.35"},
        {2.0 / 3, "##.00000", ".66667"}, {1e20, "##.00", "100000000000000000000.00"},
        {-0.001, "##.00", ".00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_number(c.value, c.picture), c.text) << c.value << " " << c.picture;
}

TEST(ResultsGridTest, PictureDecimals)
{
    // Only pictures of this ##. form yield a count; others, 0.00 included, give nullopt.
    // picture_for builds the picture back from a count.
    EXPECT_EQ(picture_decimals("##.00"), 2);
    EXPECT_EQ(picture_decimals("##.000000"), 6);
    EXPECT_EQ(picture_decimals("0.00"), std::nullopt);
    EXPECT_EQ(picture_decimals("General"), std::nullopt);
    EXPECT_EQ(picture_for(4), "##.0000");
}

TEST(ResultsGridTest, GridValueOfCellKinds)
{
    // Number cells and text that reads as a number are formatted; other text passes through
    // unchanged and an empty cell gives an empty string.
    EXPECT_EQ(grid_value_text(Cell(2.5), "##.00"), "2.50");
    EXPECT_EQ(grid_value_text(Cell("100"), "##.00"), "100.00");
    EXPECT_EQ(grid_value_text(Cell("abc"), "##.00"), "abc");
    EXPECT_EQ(grid_value_text(Cell(), "##.00"), "");
}

TEST(ResultsGridTest, RowsForShownItemsInKindOrder)
{
    Flowsheet sheet;
    DesignBuilder design(sheet);
    design.place(Kind::ControlValve, 0);
    design.place(Kind::DivertValve, 0);
    design.place(Kind::Pump, 0);
    design.place(Kind::Pump, 1);
    design.place(Kind::Flowmeter, 0);
    design.place(Kind::Vessel, 0);
    sheet.at(attr::kInputKind, 0) = Cell("Vessel");
    sheet.at(attr::kInputNumber, 0) = Cell(3.0);
    sheet.at(attr::kOutputNumber, 0) = Cell(2.5);
    ResultsGrid grid;
    grid.setup(sheet.grid_row_count(), 1350);
    // Pump 1 is deleted: no row, but it still counts in the rows.
    grid.refresh(
        sheet, [](int slot) { return slot != 1; }, "##.00");
    ASSERT_EQ(grid.row_count(), 6 + 7);
    std::vector<std::string> names;
    for (int r = 0; r < grid.row_count(); ++r)
        names.push_back(grid.cell(r, 0));
    EXPECT_EQ(names,
              (std::vector<std::string>{"", "", "Flowmeter 0", "Pump 0", "Vessel 0", "Valve 0",
                                        "Control Valve 0", "", "", "", "", "", ""}));
    // Row 3 is Pump 0, slot 0, whose input was set to Vessel 3 above. Its output kind stays the
    // Select left by DesignBuilder, and the number 2.5 is shown as given.
    EXPECT_EQ(grid.cell(3, 6), "Vessel 3");
    EXPECT_EQ(grid.cell(3, 7), "Select 2.5");
    std::vector<std::string> header;
    for (int c = 0; c < ResultsGrid::kColumns; ++c) {
        header.push_back(grid.cell(0, c));
        EXPECT_EQ(grid.column_width(c), 1350);
    }
    EXPECT_EQ(header,
              (std::vector<std::string>{"", "Flow In", "Flow Out", "Flow Out", "Total Volume",
                                        "% Volume", "Item in", "Item Out", "Item Out"}));
}

TEST(ResultsGridTest, CaptureLineFormat)
{
    ResultsGrid grid;
    // Two rows, the header and an empty row. Each of the nine cells is padded to 20 characters and
    // followed by " | ", the time fills the header's first cell, and each line is quoted and ends
    // in CRLF.
    grid.setup(2, 1350);
    std::string text = capture_text(grid, "10:00:04");
    std::string header = "\"10:00:04" + std::string(20, ' ') + " | ";
    for (const char* h : {"Flow In", "Flow Out", "Flow Out", "Total Volume", "% Volume", "Item in",
                          "Item Out", "Item Out"})
        header += std::string(h) + std::string(20 - std::string(h).size(), ' ') + " | ";
    header += "\"\r\n";
    std::string blank = "\"";
    for (int c = 0; c < 9; ++c)
        blank += std::string(20, ' ') + " | ";
    blank += "\"\r\n";
    EXPECT_EQ(text, header + blank);
}

TEST(ResultsGridTest, LongCellTextIsWrittenWhole)
{
    Flowsheet sheet;
    DesignBuilder design(sheet);
    design.place(Kind::Pump, 0);
    // The 25 characters exceed the 20-character cell width, so the test checks that the capture
    // does not cut the text.
    sheet.at(attr::kFlowIn, 0) = Cell("a text of 25 characters.."); // no number: shown as is
    ResultsGrid grid;
    grid.setup(sheet.grid_row_count(), 1350);
    grid.refresh(
        sheet, [](int) { return true; }, "##.00");
    std::string text = capture_text(grid, "10:00:00");
    EXPECT_NE(text.find("| a text of 25 characters.. | "), std::string::npos);
}

} // namespace
} // namespace flowrig::testing

namespace flowrig {
namespace {

// The grid's own fixed-point writing gives std::to_chars' characters, halves and
// values next to halves included.
TEST(ResultsGridTest, FixedCharsAreThoseOfToChars)
{
    // A fixed seed keeps the 200000 generated values the same on every run.
    std::mt19937_64 random(5);
    // The seeds include exact halves such as 0.125 and 2.5, and 1e300. With 6 decimals, 1e300
    // needs 308 characters in fixed form, which still fits the 400-character buffers.
    std::vector<double> values = {0,    0.005, 0.015, 0.125, 0.375,  2.5,    1e-7,   99.995,
                                  1e14, 1e15,  1e20,  1e300, 0.4999, 1234.5, 49.995, 0.49};
    for (int i = 0; i < 200000; ++i) {
        switch (i % 4) {
        case 0: values.push_back(std::uniform_real_distribution<double>(0, 1000)(random)); break;
        case 1: values.push_back(static_cast<double>(random() % 2000000) / 1000.0); break;
        // Multiples of 0.005 sit on or next to halves at two decimals.
        case 2: values.push_back(static_cast<double>(random() % 100000) * 0.005); break;
        default:
            // Whole numbers below 100000 scaled by powers of two from 2^-30 to 2^29 are exact
            // binary fractions, many of them exact ties at some decimal count.
            values.push_back(std::ldexp(static_cast<double>(random() % 100000),
                                        static_cast<int>(random() % 60) - 30));
        }
    }
    for (double v : values) {
        for (int decimals = 0; decimals <= 6; ++decimals) {
            char a[400], b[400];
            char* end_a = fixed_chars(a, a + sizeof a, v, decimals);
            auto [end_b, ec] =
                std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, decimals);
            // fixed_chars must succeed wherever to_chars does, and both must give the same
            // characters for every count of decimals from 0 to 6.
            ASSERT_TRUE(end_a && ec == std::errc());
            ASSERT_EQ(std::string(a, end_a), std::string(b, end_b)) << v << " to " << decimals;
        }
    }
}

} // namespace
} // namespace flowrig
