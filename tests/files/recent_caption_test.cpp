#include "files/recent_caption.h"

#include <gtest/gtest.h>

using namespace flowrig;

namespace {

struct CaptionCase {
    const char* name;
    int keep;
    const char* caption;
};

class RecentCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(RecentCaptionTest, ShortensNamesOfFifteenCharactersOrMore)
{
    const CaptionCase& c = GetParam();
    EXPECT_EQ(recent_caption(c.name, c.keep), c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    Captions, RecentCaptionTest,
    ::testing::Values(
        // 14 characters: whole, whatever the rule.
        CaptionCase{"a234567890.pro", kRecentKeepSave, "a234567890.pro"},
        CaptionCase{"a234567890.pro", kRecentKeepOpen, "a234567890.pro"},
        CaptionCase{"", kRecentKeepOpen, ""},
        // 15 characters: shortened; the open's ends overlap and are taken as they are.
        CaptionCase{"a2345678901.pro", kRecentKeepSave, "a23456...01.pro"},
        CaptionCase{"a2345678901.pro", kRecentKeepOpen, "a2345678...8901.pro"},
        // A 30-character Windows path, after a save and after an open.
        CaptionCase{"c:\\designs\\plant\\first-run.pro", kRecentKeepSave, "c:\\des...un.pro"},
        CaptionCase{"c:\\designs\\plant\\first-run.pro", kRecentKeepOpen, "c:\\desig...-run.pro"},
        // Characters, not bytes: "é" is two bytes and one character.
        CaptionCase{"ab\xc3\xa9"
                    "defghijklm.pro",
                    kRecentKeepSave,
                    "ab\xc3\xa9"
                    "def...lm.pro"},
        CaptionCase{"ab\xc3\xa9"
                    "defghij.pro",
                    kRecentKeepSave,
                    "ab\xc3\xa9"
                    "defghij.pro"}));

} // namespace
