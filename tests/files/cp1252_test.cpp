/*
 * Checks the Windows-1252 converters in both directions: each table case must encode and decode to
 * the paired string, all 256 bytes must survive a decode followed by an encode, and UTF-8 with no
 * single-byte form, or that is malformed, must come out as question marks.
 */
#include "files/cp1252.h"

#include <gtest/gtest.h>

using namespace flowrig;

namespace {

// One case checked both ways; name becomes the test's suffix through the generator at the end of
// the instantiation, so it must be a valid test-name identifier.
struct CodecCase {
    const char* name;
    std::string utf8;
    std::string bytes;
};

class Cp1252Both : public ::testing::TestWithParam<CodecCase> {};

TEST_P(Cp1252Both, ConvertsBothWays)
{
    const CodecCase& c = GetParam();
    EXPECT_EQ(utf8_to_cp1252(c.utf8), c.bytes);
    EXPECT_EQ(cp1252_to_utf8(c.bytes), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, Cp1252Both,
    ::testing::Values(
        CodecCase{"ascii", "Pump 1 \"a\"\r\n", "Pump 1 \"a\"\r\n"},
        CodecCase{"latin1", "K\xC3\xBChler \xC3\xA9t\xC3\xA9 \xC3\xBF", "K\xFChler \xE9t\xE9 \xFF"},
        CodecCase{"euro", "\xE2\x82\xAC 5", "\x80 5"},
        CodecCase{"quotes_and_dashes", "\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\x93\xE2\x80\x94",
                  "\x93\x94\x96\x97"},
        CodecCase{"y_diaeresis_and_trade", "\xC5\xB8\xE2\x84\xA2", "\x9F\x99"},
        CodecCase{"undefined_bytes_kept", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D",
                  "\x81\x8D\x8F\x90\x9D"},
        CodecCase{"nbsp", "\xC2\xA0", "\xA0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cp1252, EveryByteSurvivesAReadAndAWrite)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // Decoding first covers the five undefined bytes as well, so a file read and written again
    // keeps every byte.
    EXPECT_EQ(utf8_to_cp1252(cp1252_to_utf8(all)), all);
}

TEST(Cp1252, CharactersOutsideBecomeQuestionMarks)
{
    struct Case {
        const char* utf8;
        const char* bytes;
    } cases[] = {
        {"\xE4\xB8\xAD\xE6\x96\x87", "??"}, // two CJK characters
        {"a\xF0\x9F\x98\x80z", "a?z"},      // emoji outside the BMP
        {"\xC4\x80", "?"},                  // A with macron
        {"\xC2\x80", "?"},                  // C1 control 0x80 is the euro's byte, not its own
        {"bad\xFFutf", "bad?utf"},          // invalid byte
        {"cut\xE2\x82", "cut??"},           // truncated sequence
        {"\xC0\xAF", "??"},                 // overlong form
        {"\xED\xA0\x80", "???"},            // surrogate
    };
    // The expected strings fix the count of marks: a well-formed character outside the set gives
    // one mark however many bytes it takes, while each byte of an invalid, truncated, overlong or
    // surrogate sequence gives its own.
    for (const Case& c : cases)
        EXPECT_EQ(utf8_to_cp1252(c.utf8), c.bytes) << c.utf8;
}

} // namespace
