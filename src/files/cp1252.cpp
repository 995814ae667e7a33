/*
 * Converts between Windows-1252 bytes and UTF-8 text. cp1252_to_utf8 maps each byte to one
 * character and encodes it with append_utf8; it looks up bytes 0x80 to 0x9F in kHigh and takes
 * every other byte as the character of the same number. utf8_to_cp1252 walks the text with decode,
 * one character at a time, and turns each character back into one byte through byte_of, which
 * searches kHigh in reverse. Anything undecodable or unmapped becomes '?'.
 */
#include "files/cp1252.h"

#include <array>
#include <cstdint>

namespace flowrig {

namespace {

// Characters of the bytes 0x80 to 0x9F. The undefined bytes keep their own number.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes one to three bytes, so it covers only characters below 0x10000. The callers pass kHigh
// entries and bytes 0xA0 to 0xFF, all in that range. Example: 0xE9 gives 0xC3 0xA9.
void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The byte for a character, or '?' when Windows-1252 has none.
char byte_of(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // A linear search over the 32 entries. The undefined bytes are found here too, because kHigh
    // holds their own numbers: 0x81 is at index 1 and gives byte 0x81.
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

// Decode one UTF-8 character at `i`; advances `i`. Nothing valid: returns
// 0xFFFFFFFF and advances one byte.
char32_t decode(std::string_view s, size_t& i)
{
    constexpr char32_t kInvalid = 0xFFFFFFFF;
    auto b = [&](size_t k) { return static_cast<std::uint8_t>(s[k]); };
    std::uint8_t lead = b(i);
    int extra = 0;
    char32_t c = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return kInvalid;
    }
    // Needs bytes i to i + extra inside s. A cut-off sequence such as E2 82 at the end gives two
    // invalid results, one per byte, because the second byte is retried as a lead.
    if (i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return kInvalid;
    }
    for (int k = 1; k <= extra; ++k) {
        std::uint8_t cont = b(i + static_cast<size_t>(k));
        if ((cont & 0xC0) != 0x80) {
            ++i;
            return kInvalid;
        }
        c = (c << 6) | (cont & 0x3F);
    }
    // Refuses overlong forms, values past 0x10FFFF and surrogates. C0 80 decodes to 0, which is
    // below min 0x80.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return kInvalid;
    }
    i += static_cast<size_t>(extra) + 1;
    return c;
}

} // namespace

std::string cp1252_to_utf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        auto byte = static_cast<std::uint8_t>(ch);
        if (byte < 0x80)
            out += ch;
        else if (byte < 0xA0)
            append_utf8(out, kHigh[byte - 0x80u]);
        else
            append_utf8(out, byte);
    }
    return out;
}

std::string utf8_to_cp1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t c = decode(text, i);
        out += c == 0xFFFFFFFF ? '?' : byte_of(c);
    }
    return out;
}

} // namespace flowrig
