/*
 * Drives the calculator engine with lines of key captions, feeding each result's state and display
 * into the next press and gathering descriptions and message boxes. Parameterised suites check the
 * display after sequences that show no box, the text, title and icon of sequences that show one
 * box, and keys that fail silently. Further tests cover the constants, clearing and modes,
 * function captions and the general number format.
 */
#include "calculator/calculator_engine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace flowrig {
namespace {

// A calculator driven by a line of keys, as the window drives the engine. Keys are the
// captions separated by blanks; a run of digits and points types each of them;
// "Paste:text" pastes a text; constants go by their control names.
struct Calc {
    CalculatorState state;
    std::string display = kCalculatorStartDisplay;
    // Keeps the last description given, since results with no description leave it as it was.
    std::string description;
    std::vector<CalculatorMessage> messages;

    void apply(const KeyResult& r)
    {
        state = r.state;
        display = r.display;
        if (r.description)
            description = *r.description;
        // Messages pile up over a whole line of keys, so a case can count every box its sequence
        // showed.
        messages.insert(messages.end(), r.messages.begin(), r.messages.end());
    }

    void key(const std::string& k)
    {
        // The text after the 6-character prefix is pasted; "Paste:" alone pastes an empty text, as
        // the "Paste: Sqrt" case uses.
        if (k.rfind("Paste:", 0) == 0)
            return apply(press_paste(state, k.substr(6)));
        // A token of digits and points presses each character in turn, so "0.1" is 0, point, 1.
        if (k.find_first_not_of("0123456789.") == std::string::npos) {
            for (char c : k)
                apply(c == '.' ? press_point(state, display)
                               : press_digit(state, display, c - '0'));
            return;
        }
        for (const char* op : kOperatorCaptions)
            if (k == op)
                return apply(press_operator(state, display, op));
        if (k == "%")
            return apply(press_percent(state, display));
        if (k == "+/-")
            return apply(press_sign(state, display));
        if (k == "C")
            return apply(press_clear(state, display));
        if (k == "CE")
            return apply(press_clear_entry(state, display));
        // A two-character token starting with M stores to memory, so "M3" passes 3; "Mode" is
        // longer and falls through.
        if (k.size() == 2 && k[0] == 'M')
            return apply(press_memory_store(state, display, k[1] - '0'));
        if (k.size() == 3 && k.rfind("Mr", 0) == 0)
            return apply(press_memory_recall(state, display, k[2] - '0'));
        if (k == "Mode")
            return apply(press_mode(state, display));
        if (k == "Hype")
            return apply(press_hype(state, display));
        if (k == "y^x")
            return apply(press_power(state, display));
        if (k == "Exp")
            return apply(press_exponent(state, display));
        // A function key matches either of its captions, whichever mode the state is in.
        for (const FunctionKey& f : function_keys())
            if (k == f.caption || k == f.hyperbolic_caption)
                return apply(press_function(state, display, f.function));
        auto constants = physical_constants();
        for (size_t i = 0; i < constants.size(); ++i)
            if (k == constants[i].control)
                return apply(press_constant(state, display, static_cast<int>(i)));
        // An unknown token fails the test, but the rest of the line still runs.
        ADD_FAILURE() << "unknown key " << k;
    }

    Calc& keys(const std::string& line)
    {
        std::istringstream in(line);
        std::string k;
        // Tokens are split on whitespace, so no caption can hold a blank.
        while (in >> k)
            key(k);
        return *this;
    }
};

struct Case {
    const char* keys;
    const char* display;
};

// Names a failing parameter by its key line.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << '"' << c.keys << '"'; }

// Sequences that show no box.
class Display : public ::testing::TestWithParam<Case> {};

TEST_P(Display, ShowsTheResultWithoutABox)
{
    Calc calc;
    calc.keys(GetParam().keys);
    EXPECT_EQ(calc.display, GetParam().display);
    // The streamed text is evaluated only when the expectation fails, so front() is never read on
    // an empty list.
    EXPECT_TRUE(calc.messages.empty()) << calc.messages.front().text;
}

// A typed number shows a trailing point until a point is typed, and a second point is ignored, so
// "5 . . 2 ." gives "5.2".
INSTANTIATE_TEST_SUITE_P(
    Entry, Display,
    ::testing::Values(Case{"5", "5."}, Case{"5 3", "53."}, Case{"5 . 2", "5.2"}, Case{"5 .", "5."},
                      Case{"5 . . 2 .", "5.2"}, Case{". 5", "0.5"}, Case{"5 + .", "0."},
                      Case{"- .", "-0."}, Case{"- . 5", "-0.5"},
                      Case{"Paste:12 3", "3."},     // a paste does not continue the typed entry ...
                      Case{"4 Paste:12 3", "123."}, // ... unless digits were being typed
                      Case{"4 Paste:1.5 3", "13."}));

// Results of "=" show without the trailing point, while an operand typed after them keeps it, so
// "5 + 3 = 2" shows "2.".
INSTANTIATE_TEST_SUITE_P(
    Operators, Display,
    ::testing::Values(Case{"5 + 3 =", "8"}, Case{"5 + 3 = 2", "2."}, Case{"7 - 10 =", "-3"},
                      Case{"- 4 X 2 =", "-8"}, Case{"5 X - 3 =", "-15"}, Case{"5 + 3 +", "8"},
                      Case{"5 + 3 + 2 =", "10"}, Case{"6 / 4 =", "1.5"},
                      Case{"1 / 3 =", "0.333333333333333"},
                      Case{"5 + 3 = - 1 =", "7"}, // minus after "=" is an operator, not a sign
                      Case{"5 = 3 =", "3."},  // "=" pending takes the new operand as it was typed
                      Case{"5 + + 3 =", "8"}, // a repeated operator only replaces the pending one
                      Case{"5 + X 3 =", "15"}, Case{"5 X", "5."}, Case{"0.1 + 0.2 =", "0.3"}));

// Percent turns the typed number into a fraction (10 into 0.1), and "=" then gives 20 after either
// X or +.
INSTANTIATE_TEST_SUITE_P(PercentSignMemory, Display,
                         ::testing::Values(Case{"200 X 10 %", "0.1"}, Case{"200 X 10 % =", "20"},
                                           Case{"200 + 10 % =", "20"}, Case{"5 +/-", "-5"},
                                           Case{"5 +/- +/-", "5"}, Case{"0 +/-", "0."},
                                           Case{"5 +/- + 2 =", "-3"}, Case{"5 M1 C Mr1", "5."},
                                           Case{"5 M1 C Mr1 + 1 =", "6"}, Case{"5 Mr2", "5."},
                                           Case{"5 M4 7 Mr4", "5."}, Case{"5 + 9 CE", "0."},
                                           Case{"5 + 9 CE 3 =", "8"}, Case{"5 + 9 C", "0."},
                                           Case{"5 + 9 C 2 + 2 =", "4"}));

// The count of completed operands decides what an operator evaluates; in "30 sinx 2" a digit after
// a function result starts a new number.
INSTANTIATE_TEST_SUITE_P(CountOfOperands, Display,
                         ::testing::Values(
                             // Two completed operands meet an operator with no pending one: the
                             // first operand shows, empty after opening and 0 after "C".
                             Case{"4 Sqr Sqr +", ""}, Case{"C 4 Sqr Sqr +", "0"},
                             Case{"5 + 4 Sqr Sqr =", "256"}, // three operands: nothing is evaluated
                             Case{"30 sinx 2", "2."}));

// The second part builds in place, as "2.^3" for a power and "3.E4" for an exponent; Exp turns a
// zero mantissa into 1, so "0 Exp 5 =" gives 100000.
INSTANTIATE_TEST_SUITE_P(
    TwoPartEntries, Display,
    ::testing::Values(Case{"2 y^x", "2.^"}, Case{"2 y^x 3", "2.^3"}, Case{"2 y^x 3 =", "8"},
                      Case{"5 + 2 y^x 3 =", "13"}, Case{"5 X 2 y^x 3 =", "40"},
                      Case{"3 Exp 4", "3.E4"}, Case{"3 Exp 4 =", "30000"},
                      Case{"2 Exp 3 +/- =", "0.002"}, Case{"2 Exp 3 +/- +/- =", "2000"},
                      Case{"0 Exp", "1E"}, Case{"0 Exp 5 =", "100000"},
                      Case{"1 + 2 Exp 3 =", "2001"},
                      Case{"2 Exp C 5 +/-", "-5"})); // "C" ends the exponent entry

// Factorial takes the whole part (5.5 gives 120) and gives 1 for 0 and for -3, while fix cuts
// toward zero, so -2.7 gives -2.
INSTANTIATE_TEST_SUITE_P(
    Functions, Display,
    ::testing::Values(
        Case{"16 Sqrt", "4"}, Case{"3 Sqr", "9"}, Case{"4 1/x", "0.25"}, Case{"5 x!", "120"},
        Case{"5.5 x!", "120"}, Case{"0 x!", "1"}, Case{"- 3 x!", "1"},
        Case{"170 x!", "7.25741561530799E+306"}, // the running product, rounded at each step
        Case{"1000 Log", "3"}, Case{"1 ln", "0"}, Case{"706 e^x", "4.09170414163401E+306"},
        Case{"0 e^x", "1"}, Case{"3 10^x", "1000"}, Case{"- 2.7 fix", "-2"}, Case{"2.7 fix", "2"},
        Case{"1500 Eng", "1.5"}, Case{"Pi", "3.14159265359"}, Case{"2 X Pi =", "6.28318530718"},
        Case{"4 Sqrt + 1 =", "3"}));

// The expected texts keep the engine's own rounding, such as 0.50000000000003 for 30 degrees; Mode
// switches to radians, as 0.5 invsinx giving pi/6 shows, and a second Mode switches back, as a
// second Hype does.
INSTANTIATE_TEST_SUITE_P(
    Trigonometry, Display,
    ::testing::Values(Case{"30 sinx", "0.50000000000003"}, Case{"60 cosx", "0.49999999999994"},
                      Case{"Mode 0 cosx", "1"}, Case{"Mode 0 sinx", "0"},
                      Case{"0.5 invsinx", "29.999999999998"},
                      Case{"0.5 invcosx", "60.0002104591458"},
                      Case{"Mode 0.5 invsinx", "0.523598775598299"},
                      Case{"Mode Mode 0.5 invsinx", "29.999999999998"}, Case{"Hype 0 Hcos", "1"},
                      Case{"Hype 0 Hsin", "0"}, Case{"Hype 2 ihsin", "1.44363547517881"},
                      Case{"Hype 1 ihcos", "0"}, Case{"Hype Mode 2 ihsin", "1.44363547517881"},
                      Case{"Hype Hype 0.5 invcosx", "60.0002104591458"}));

// The constants, each in the general number format, with its description line.
TEST(CalculatorConstants, ShowTheirValuesAndDescriptions)
{
    // Listed in the order physical_constants returns them, since entries are matched by index.
    const std::pair<const char*, const char*> expected[] = {
        {"lght", "299792458"},
        {"grav", "9.81"},
        {"rgas", "8.31451"},
        {"Command1", "1836.152701"},
        {"dalton", "1.661E-24"},
        {"remecon", "175881961000"},
        {"pmeacon", "1.25663706143E-06"},
        {"planke", "6.6260754E-34"},
        {"volmcon", "0.0224"},
        {"cme", "9.1093897E-31"},
        {"gav", "6.6726E-11"},
        {"curie_const", "37000000000"},
        {"cav", "6.0221367E+23"},
        {"mve", "1.6749286E-27"},
        {"epson", "8.85418781762E-12"},
        {"bohrcon", "5.29177249E-11"},
        {"rybergcon", "10973731.534"},
        {"kn", "5.6705E-08"},
        {"ce", "1.60217738E-19"},
        {"mprocon", "1.672623E-27"},
        {"boltcon", "1.380657E-23"},
        {"facon", "96485.309"},
    };
    auto constants = physical_constants();
    ASSERT_EQ(constants.size(), std::size(expected));
    for (size_t i = 0; i < constants.size(); ++i) {
        SCOPED_TRACE(constants[i].control);
        EXPECT_STREQ(constants[i].control, expected[i].first);
        Calc calc;
        // The constant is entered as a second operand after a pending operator.
        calc.keys("7 +");
        calc.key(constants[i].control);
        EXPECT_EQ(calc.display, expected[i].second);
        EXPECT_EQ(calc.description, constants[i].description);
        // The constant completes an operand: the next digit starts a new number.
        calc.keys("2");
        EXPECT_EQ(calc.display, "2.");
    }
}

TEST(CalculatorConstants, OperatorBlanksTheDescriptionAndPiLeavesIt)
{
    Calc calc;
    calc.keys("lght");
    EXPECT_EQ(calc.description, "Speed of light,vacuum (m/s)");
    calc.keys("Pi");
    EXPECT_EQ(calc.display, "3.14159265359");
    // Pi changes the display but not the description.
    EXPECT_EQ(calc.description, "Speed of light,vacuum (m/s)");
    calc.keys("+");
    // An operator sets the description to a single blank, not to an empty text.
    EXPECT_EQ(calc.description, " ");
}

TEST(CalculatorConstants, ConstantTakesPartInArithmetic)
{
    Calc calc;
    calc.keys("2 X grav =");
    // 2 times the 9.81 of grav.
    EXPECT_EQ(calc.display, "19.62");
}

// Sequences that show exactly one box.
struct BoxCase {
    const char* keys;
    const char* text;
    const char* title;
    MsgIcon icon;
    const char* display; // after the box
};

std::ostream& operator<<(std::ostream& os, const BoxCase& c) { return os << '"' << c.keys << '"'; }

class Box : public ::testing::TestWithParam<BoxCase> {};

TEST_P(Box, ShowsItsMessage)
{
    const BoxCase& c = GetParam();
    Calc calc;
    calc.keys(c.keys);
    // ASSERT stops the case before messages[0] is read when the count is wrong.
    ASSERT_EQ(calc.messages.size(), 1u);
    EXPECT_EQ(calc.messages[0], (CalculatorMessage{c.text, c.title, c.icon}));
    EXPECT_EQ(calc.display, c.display);
}

constexpr MsgIcon kExcl = MsgIcon::Warning;

// Titles are compared letter for letter and differ from case to case, so each case states its own;
// "1 / 0 =" keeps 1 as the operand, so "+ 2 =" gives 3.
INSTANTIATE_TEST_SUITE_P(
    Operators, Box,
    ::testing::Values(
        BoxCase{"1 / 0 =", "Can't divide by zero", "Calculator", MsgIcon::None, "1."},
        BoxCase{"1 / 0 = + 2 =", "Can't divide by zero", "Calculator", MsgIcon::None, "3"},
        // A power with no exponent, a number too large for a double, a pasted word.
        BoxCase{"2 y^x =", "Error has occured ! Cancel entry", "Calulator", kExcl, "0."},
        BoxCase{"Paste:1E300 M1 X Mr1 =", "Error has occured ! Cancel entry", "Calulator", kExcl,
                "0."},
        BoxCase{"5 - Paste:abc M1 =", "Error has occured ! Cancel entry", "Calulator", kExcl, "0."},
        // The power sign or exponent mark is gone from the display.
        BoxCase{"2 y^x 3 CE 5 =", "Error: invalid function call!", "Calulator", kExcl, "0."},
        BoxCase{"Exp 3 =", "Error: invalid function call!", "Calulator", kExcl, "0."},
        BoxCase{"Exp 3 = 5 +/-", "Error: invalid function call!", "Calulator", kExcl, "-5"},
        BoxCase{"Paste:abc %", "Error ! check Display", "Calulator", kExcl, "0."},
        BoxCase{"Paste:abc +/-", "Error ! check Display", "Calulator", kExcl, "0."},
        BoxCase{"Paste:abc y^x", "Error has occured !", "Calulator", kExcl, "0."},
        BoxCase{"Paste:abc Exp", "Error has occured !", "Calculator", kExcl, "0."}));

// After a refusal the display shows either "0." or the refused operand as it was typed, depending
// on the function.
INSTANTIATE_TEST_SUITE_P(
    Refusals, Box,
    ::testing::Values(BoxCase{"- 4 Sqrt", "Cannot sq. root a negative!", "Calulator", kExcl, "0."},
                      BoxCase{"0 1/x", "Division by zero", "Calulator", kExcl, "0."},
                      BoxCase{"171 x!", "Value too large! (<170)", "Calulator", kExcl, "171."},
                      BoxCase{"170.5 x!", "Value too large! (<170)", "Calulator", kExcl, "170.5"},
                      BoxCase{"0 Log", "Value incorrect! (>0)", "Calulator", kExcl, "0."},
                      BoxCase{"- 1 ln", "Value incorrect! (>0)", "Calulator", kExcl, "-1."},
                      BoxCase{"706.5 e^x", "Value too large! (<706)", "Calculator", kExcl, "706.5"},
                      BoxCase{"2 invsinx", "Error! lnvalid Number", "Calulator", kExcl, "0."},
                      BoxCase{"1 invcosx", "Error! lnvalid Number", "Calculator", kExcl, "0."},
                      BoxCase{"Hype 0.5 ihcos", "Error, incorrect number !", "Calculator", kExcl,
                              "0.5"}));

// Each listed function refuses a pasted word, and an empty paste, with the same text.
INSTANTIATE_TEST_SUITE_P(
    NotANumber, Box,
    ::testing::Values(
        BoxCase{"Paste:abc Sqrt", "Error ! check Display", "Calulator", kExcl, "0."},
        BoxCase{"Paste:abc Sqr", "Error ! check Display", "Calulator", kExcl, "0."},
        BoxCase{"Paste:abc 1/x", "Error ! check Display", "Calulator", kExcl, "0."},
        BoxCase{"Paste:abc x!", "Error ! check Display", "Calulator", kExcl, "0."},
        BoxCase{"Paste:abc Log", "Error ! check Display", "Calulator", kExcl, "0."},
        BoxCase{"Paste:abc ln", "Error ! check Display", "Calulator", kExcl, "0."},
        BoxCase{"Paste:abc 10^x", "Error ! check Display", "Calulator", kExcl, "0."},
        BoxCase{"Paste:abc invsinx", "Error ! check Display", "Calulator", kExcl, "0."},
        BoxCase{"Paste:abc e^x", "Error ! check Display", "Calculator", kExcl, "0."},
        BoxCase{"Paste:abc fix", "Error ! check Display", "Calculator", kExcl, "0."},
        BoxCase{"Paste:abc Eng", "Error ! check Display", "Calculator", kExcl, "0."},
        BoxCase{"Paste:abc sinx", "Error ! check Display", "Calculator", kExcl, "0."},
        BoxCase{"Paste:abc cosx", "Error ! check Display", "Calculator", kExcl, "0."},
        BoxCase{"Paste:abc invcosx", "Error ! check Display", "Calculator", kExcl, "0."},
        BoxCase{"Paste: Sqrt", "Error ! check Display", "Calulator", kExcl, "0."}));

// A refused key leaves the state as it was, apart from its "CE" or "C" action.
TEST(CalculatorRefusal, KeepsThePendingOperation)
{
    Calc calc;
    // The refused reciprocal keeps "5 +" pending, so "3 =" completes it to 8.
    calc.keys("5 + 0 1/x");
    calc.messages.clear();
    calc.keys("3 =");
    EXPECT_EQ(calc.display, "8");

    Calc sqrt_calc;
    sqrt_calc.keys("5 + - 4 Sqrt");
    // A refused square root records "CE" as its last input, yet the pending addition survives it.
    EXPECT_EQ(sqrt_calc.state.last_input, "CE");
    sqrt_calc.keys("2 =");
    EXPECT_EQ(sqrt_calc.display, "7");
}

// Results beyond a double, divisions by zero and logarithms out of range: the key does
// nothing and shows nothing.
class SilentFailure : public ::testing::TestWithParam<const char*> {};

TEST_P(SilentFailure, LeavesDisplayAndState)
{
    Calc before;
    before.keys(GetParam());
    // The copy starts with the same state, display and messages, so any change comes from the one
    // extra key.
    Calc after = before;
    const std::string last = GetParam();
    // Press the last key of the line once more and compare.
    after.key(last.substr(last.rfind(' ') + 1));
    EXPECT_EQ(after.display, before.display);
    EXPECT_EQ(after.state, before.state);
    EXPECT_TRUE(after.messages.empty());
}

// Each line ends on a key that fails without a box, such as 10^x of 400 or Hsin of 800, whose
// results pass the largest double.
INSTANTIATE_TEST_SUITE_P(Functions, SilentFailure,
                         ::testing::Values("Paste:400 10^x", "Paste:1E200 Sqr", "1 invsinx",
                                           "- 1 invsinx", "Hype - 2 ihcos", "Hype 800 Hsin",
                                           "Hype - 800 Hcos", "Paste:1E999 Sqrt"));

TEST(CalculatorState, ClearKeepsMemoriesAndModes)
{
    Calc calc;
    calc.keys("5 M3 Mode Hype 2 + 3 C");
    // Memory 3 sits at index 2, so the memories are indexed from zero.
    EXPECT_EQ(calc.state.memories[2], "5.");
    // Mode and Hype were each pressed once, so their flags stay switched after C.
    EXPECT_FALSE(calc.state.degrees);
    EXPECT_TRUE(calc.state.hyperbolic);
    EXPECT_EQ(calc.state.operand_count, 0);
    EXPECT_EQ(calc.state.pending_op, " ");
    EXPECT_EQ(calc.state.first_operand, Cell(0.0));
}

TEST(CalculatorState, CaptionsFollowHyperbolicMode)
{
    EXPECT_EQ(function_caption(CalcFunction::Sine, false), "sinx");
    EXPECT_EQ(function_caption(CalcFunction::Sine, true), "Hsin");
    EXPECT_EQ(function_caption(CalcFunction::Cosine, true), "Hcos");
    EXPECT_EQ(function_caption(CalcFunction::InverseSine, true), "ihsin");
    EXPECT_EQ(function_caption(CalcFunction::InverseCosine, false), "invcosx");
    // A key with no hyperbolic form keeps its caption in either mode.
    EXPECT_EQ(function_caption(CalcFunction::Sqrt, true), "Sqrt");
}

// The general number format on the calculator's own examples.
TEST(CalculatorNumberText, FollowsTheGeneralFormat)
{
    // Whole numbers stay plain up to 1E14 and switch to an exponent at 1E15; small numbers switch
    // below 0.0001, and 2/3 shows 15 significant digits.
    const std::pair<double, const char*> cases[] = {
        {299792458, "299792458"},
        {0.5, "0.5"},
        {1836.152701, "1836.152701"},
        {1.661e-24, "1.661E-24"},
        {6.0221367e23, "6.0221367E+23"},
        {-0.25, "-0.25"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {2.0 / 3, "0.666666666666667"},
        {120, "120"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(number_text(value), text) << value;
}

} // namespace
} // namespace flowrig
