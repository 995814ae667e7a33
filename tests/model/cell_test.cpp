/*
 * Checks the cell value model: reading the number a text begins with, writing numbers in general
 * form, comparing cells with numbers and texts, telling blank values apart, and checked arithmetic
 * that raises RunError codes. Reading and writing must not follow the process's numeric locale.
 */
#include "model/cell.h"
#include "model/run_error.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

using namespace flowrig;

namespace {

struct LeadingCase {
    const char* text;
    double expected;
};

class LeadingNumber : public testing::TestWithParam<LeadingCase> {};

TEST_P(LeadingNumber, TakesTheNumberTheTextBeginsWith)
{
    EXPECT_DOUBLE_EQ(leading_number(GetParam().text), GetParam().expected);
}

// A sign must touch its digits ("- 4" reads 0), an exponent without digits is dropped ("2e" reads
// 2), and reading stops at the first character that cannot continue the number ("1.2.3" reads
// 1.2).
INSTANTIATE_TEST_SUITE_P(Texts, LeadingNumber,
                         testing::Values(LeadingCase{"", 0}, LeadingCase{"abc", 0},
                                         LeadingCase{"  12abc", 12}, LeadingCase{"-3.5x", -3.5},
                                         LeadingCase{".5", 0.5}, LeadingCase{"1E+20", 1e20},
                                         LeadingCase{"2e", 2}, LeadingCase{"+7", 7},
                                         LeadingCase{"1.2.3", 1.2}, LeadingCase{"- 4", 0},
                                         LeadingCase{"\t9", 9}, LeadingCase{"12 34", 12}));

TEST(LeadingNumber, IgnoresTheDesktopLocale)
{
    const char* german = nullptr;
    // Tries locales whose decimal separator is a comma; setlocale returns null for one that is not
    // installed, and the test skips when none is.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            german = name;
            break;
        }
    if (!german)
        GTEST_SKIP() << "no decimal-comma locale installed";
    double value = leading_number("0.5");
    std::string text = number_text(1234.5);
    // The locale is set back to "C" before the checks, so a failing expectation cannot leave later
    // tests running under a comma locale.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_DOUBLE_EQ(value, 0.5);
    EXPECT_EQ(text, "1234.5");
}

// Underflow is not an error: a value too small for a double reads as zero, unlike 1E999 below.
TEST(LeadingNumber, TinyValuesReadAsZero) { EXPECT_DOUBLE_EQ(leading_number("1E-400"), 0.0); }

TEST(LeadingNumber, BeyondTheDoubleRangeIsOverflow)
{
    try {
        leading_number("1E999");
        FAIL();
    } catch (const RunError& e) {
        EXPECT_EQ(e.code(), err::kOverflow);
    }
}

struct TextCase {
    double value;
    const char* text;
};

class NumberText : public testing::TestWithParam<TextCase> {};

TEST_P(NumberText, GeneralForm) { EXPECT_EQ(number_text(GetParam().value), GetParam().text); }

// Exponent form uses a capital E, a sign and at least two digits (1E-05). Fifteen digits stay
// plain while 1E15 switches to exponent form, and 0.1 + 0.2 prints as 0.3 because the binary error
// is rounded away.
INSTANTIATE_TEST_SUITE_P(
    Values, NumberText,
    testing::Values(TextCase{0, "0"}, TextCase{2, "2"}, TextCase{-3, "-3"}, TextCase{0.5, "0.5"},
                    TextCase{299792458, "299792458"}, TextCase{1836.152701, "1836.152701"},
                    TextCase{1.661e-24, "1.661E-24"}, TextCase{6.0221367e23, "6.0221367E+23"},
                    TextCase{1e20, "1E+20"}, TextCase{0.0001, "0.0001"}, TextCase{0.00001, "1E-05"},
                    TextCase{123456789012345, "123456789012345"}, TextCase{1e15, "1E+15"},
                    TextCase{0.1 + 0.2, "0.3"}, TextCase{-0.25, "-0.25"}));

TEST(Cell, KindsAndTexts)
{
    EXPECT_TRUE(Cell().is_empty());
    EXPECT_EQ(Cell().text(), "");
    EXPECT_EQ(Cell(2.5).text(), "2.5");
    EXPECT_EQ(Cell::boolean(true).text(), "True");
    EXPECT_EQ(Cell("Select").text(), "Select");
    EXPECT_DOUBLE_EQ(Cell::boolean(true).leading_number(), -1);
    EXPECT_DOUBLE_EQ(Cell::boolean(false).leading_number(), 0);
    EXPECT_DOUBLE_EQ(Cell("42 pumps").leading_number(), 42);
}

struct CompareCase {
    Cell cell;
    double constant;
    bool equal;
};

class NumericComparison : public testing::TestWithParam<CompareCase> {};

TEST_P(NumericComparison, ComparesByValue)
{
    EXPECT_EQ(GetParam().cell.equals_number(GetParam().constant), GetParam().equal);
}

// Spaces around a number are allowed and an empty cell equals 0, while booleans compare as -1 and
// 0.
INSTANTIATE_TEST_SUITE_P(
    Cells, NumericComparison,
    testing::Values(CompareCase{Cell("2"), 2, true}, CompareCase{Cell(2.0), 2, true},
                    CompareCase{Cell(" 2 "), 2, true}, CompareCase{Cell(), 0, true},
                    CompareCase{Cell::boolean(true), -1, true},
                    CompareCase{Cell::boolean(false), 0, true}, CompareCase{Cell("1"), 2, false},
                    CompareCase{Cell("-1"), -1, true}, CompareCase{Cell(".5"), 0.5, true}));

TEST(NumericComparison, TextThatIsNoNumberIsError13)
{
    // Unlike leading_number, comparison needs the whole text to be a number: "2x" fails here
    // although it reads as 2, and an empty text fails although an empty cell equals 0.
    for (const char* text : {"", "abc", "2x", " "}) {
        try {
            (void)Cell(text).equals_number(2);
            ADD_FAILURE() << "no error for '" << text << "'";
        } catch (const RunError& e) {
            EXPECT_EQ(e.code(), err::kTypeMismatch) << text;
        }
    }
}

TEST(TextComparison, IsExact)
{
    EXPECT_TRUE(Cell("Pump").equals_text("Pump"));
    EXPECT_FALSE(Cell("pump").equals_text("Pump"));
    // A number compares by its text, so 3.0 matches "3".
    EXPECT_FALSE(Cell(0.0).equals_text("Select"));
    EXPECT_TRUE(Cell(3.0).equals_text("3"));
}

TEST(Cell, BlankValues)
{
    EXPECT_TRUE(Cell().is_blank_value());
    EXPECT_TRUE(Cell("").is_blank_value());
    EXPECT_TRUE(Cell(0.0).is_blank_value());
    EXPECT_TRUE(Cell::boolean(false).is_blank_value());
    // Blankness goes by value: the text "0" is not blank, though the number 0 is.
    EXPECT_FALSE(Cell("0").is_blank_value());
    EXPECT_FALSE(Cell::boolean(true).is_blank_value());
}

TEST(CheckedArithmetic, FaultsOfTheErrorModel)
{
    struct Case {
        double a, b;
        int code;
    } cases[] = {
        {1, 0, err::kDivisionByZero}, {0, 0, err::kOverflow}, {-5, 0, err::kDivisionByZero}};
    for (const Case& c : cases) {
        try {
            checked_div(c.a, c.b);
            ADD_FAILURE();
        } catch (const RunError& e) {
            EXPECT_EQ(e.code(), c.code);
        }
    }
    EXPECT_THROW(checked_mul(1e300, 1e300), RunError);
    EXPECT_DOUBLE_EQ(checked_div(1, 4), 0.25);
}

} // namespace
