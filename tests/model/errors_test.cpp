/*
 * Checks the text given to each error code, how trap runs a step and reports a RunError, the
 * rejected-key warning, and which character codes each key class lets through.
 */
#include "model/report_error.h"

#include "support/fake_services.h"

#include <gtest/gtest.h>

#include <vector>

using namespace flowrig;

namespace {

using fakes::RecordingMessages;

struct MessageCase {
    int code;
    const char* expected; // nullptr: silent
};

class ErrorMessage : public testing::TestWithParam<MessageCase> {};

// No text is given for 0, 52, 53, -1 or 10001, and 6, 11 and 13 have fixed texts. Any other code
// gets the undetermined text with its number followed directly by the description, as in "9Desc".
TEST_P(ErrorMessage, MapsTheNumber)
{
    auto text = error_message(GetParam().code, "Desc");
    if (GetParam().expected == nullptr)
        EXPECT_FALSE(text.has_value());
    else
        EXPECT_EQ(text.value_or("<none>"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ErrorMessage,
    testing::Values(MessageCase{0, nullptr},
                    MessageCase{6, "Error : Calculation overflow has occured, adjust data"},
                    MessageCase{11,
                                "Error : Calculation division by zero has occured, adjust data"},
                    MessageCase{13, "Error : Incompatable data error has occured, adjust data"},
                    MessageCase{52, nullptr}, MessageCase{53, nullptr},
                    MessageCase{9, "Error : Undetermined error has occured 9Desc"},
                    MessageCase{1, "Error : Undetermined error has occured 1Desc"},
                    MessageCase{54, "Error : Undetermined error has occured 54Desc"},
                    MessageCase{10000, "Error : Undetermined error has occured 10000Desc"},
                    MessageCase{10001, nullptr}, MessageCase{-1, nullptr}));

// trap catches the throw, so the rest of the step never runs. It returns false and shows one box
// titled "Flowrig" with no icon, reporting kOutOfBounds as 9.
TEST(Trap, ReportsAndSkipsTheRest)
{
    RecordingMessages messages;
    bool after = false;
    bool completed = trap(messages, [&] {
        throw RunError(err::kOutOfBounds);
        after = true;
    });
    EXPECT_FALSE(completed);
    EXPECT_FALSE(after);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].title, "Flowrig");
    EXPECT_EQ(messages.boxes[0].icon, MsgIcon::None);
    EXPECT_EQ(messages.boxes[0].text.rfind("Error : Undetermined error has occured 9", 0), 0u);
}

// A code with no text still makes trap return false but shows nothing; a step that ends normally
// returns true.
TEST(Trap, SilentErrorsShowNothing)
{
    RecordingMessages messages;
    EXPECT_FALSE(trap(messages, [] { throw RunError(err::kFileNotFound); }));
    EXPECT_TRUE(trap(messages, [] {}));
    EXPECT_TRUE(messages.boxes.empty());
}

TEST(RejectKey, WarnsWithTheWarningIcon)
{
    RecordingMessages messages;
    reject_key(messages);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "Wrong input, try again!");
    EXPECT_EQ(messages.boxes[0].icon, MsgIcon::Warning);
}

// Codes below 32 or above 126 pass every class. WholeNumber adds the digits, Position adds only 0
// to 2, and Decimal adds the digits and the point.
TEST(KeyFilter, ClassesJudgeEveryCode)
{
    for (int code = 0; code < 256; ++code) {
        bool digit = code >= '0' && code <= '9';
        bool control_or_high = code < 32 || code > 126;
        EXPECT_EQ(key_allowed(KeyClass::WholeNumber, code), control_or_high || digit) << code;
        EXPECT_EQ(key_allowed(KeyClass::Position, code),
                  control_or_high || (code >= '0' && code <= '2'))
            << code;
        EXPECT_EQ(key_allowed(KeyClass::Decimal, code), control_or_high || digit || code == '.')
            << code;
    }
}

} // namespace
