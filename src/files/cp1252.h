#pragma once

#include <string>
#include <string_view>

namespace flowrig {

// Design files hold single-byte Windows-1252 text; the program keeps UTF-8 in memory.

// Every byte becomes its character. The five bytes Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same number,
// as Windows maps them, so any byte sequence survives a read and a write.
std::string cp1252_to_utf8(std::string_view bytes);

// Characters outside Windows-1252, and bytes that are not valid UTF-8, become "?".
std::string utf8_to_cp1252(std::string_view text);

} // namespace flowrig
