/*
 * Checks how settings text is read when a width or height lies outside the 32-bit int range, and
 * how twips become pixels. saturated_pixels pins values instead of wrapping them, and fit_pixels
 * bounds the result between a least usable size and the screen size.
 */
#include "model/run_error.h"
#include "settings/private_profile.h"
#include "settings/settings_table.h"
#include "settings/window_size.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>

using namespace flowrig;

// Each case is one size key followed by time=5. An overflow must throw kOverflow before the time
// key reaches the table. Any other value, including a negative, NaN or a word, lets reading go on
// and store 5 at (1, 0).
TEST(WindowSize, ValuesOutsideTheCellOverflowAndTheKeysAfterAreNotRead)
{
    struct Case {
        const char* text;
        bool overflow;
    } cases[] = {
        {"width=99999999999", true},  {"width=1E+15", true},       {"height=-2147483649", true},
        {"width=2147483647.5", true}, {"width=2147483647", false}, {"height=-2147483648", false},
        {"width=251658240", false},   {"width=-5", false},         {"width=NaN", false},
        {"width=wide", false},
    };
    for (const Case& c : cases) {
        std::string text = std::string("[settings]\n") + c.text + "\ntime=5\n";
        SettingsTable table;
        try {
            read_settings_text(text, table);
            EXPECT_FALSE(c.overflow) << c.text;
            EXPECT_TRUE(table.at(1, 0).equals_number(5)) << c.text;
        } catch (const RunError& e) {
            EXPECT_TRUE(c.overflow) << c.text;
            EXPECT_EQ(e.code(), err::kOverflow) << c.text;
            EXPECT_TRUE(table.at(1, 0).is_empty()) << c.text;
        }
    }
    // The same too-large values under a [grid] section also throw, and only the exception type is
    // checked there.
    for (const char* grid : {"width=1E+10", "height=-1E+10"}) {
        SettingsTable table;
        EXPECT_THROW(read_settings_text(std::string("[grid]\n") + grid + "\n", table), RunError)
            << grid;
    }
}

// At 15 twips a pixel, 9660 twips give 644 pixels and 2147483647 give 143165576 with the fraction
// dropped. Values past the int range pin to INT_MAX or INT_MIN, while -5 and NaN give 0.
TEST(WindowSize, PixelsNeverWrapAndAreFittedToTheScreen)
{
    struct Case {
        double twips;
        int saturated; // at 15 twips a pixel
        int fitted;    // least 400, screen 1280
    } cases[] = {
        {9660, 644, 644},
        {251658240, 16777216, 1280},
        {2147483647, 143165576, 1280},
        {1e15, INT_MAX, 1280},
        {1e300, INT_MAX, 1280},
        {-1e300, INT_MIN, 400},
        {-5, 0, 400},
        {0, 0, 400},
        {std::nan(""), 0, 400},
        {INFINITY, INT_MAX, 1280},
    };
    // Each fitted value is the saturated one bounded to 400..1280: 644 stays as it is, large
    // values become 1280, and zero, negatives and NaN become 400.
    for (const Case& c : cases) {
        EXPECT_EQ(saturated_pixels(c.twips, 15), c.saturated) << c.twips;
        EXPECT_EQ(fit_pixels(c.twips, 15, 400, 1280), c.fitted) << c.twips;
    }
    // A screen smaller than the least usable size: the least size wins.
    EXPECT_EQ(fit_pixels(9660, 15, 700, 600), 700);
}
