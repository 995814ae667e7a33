#pragma once

#include <string>
#include <string_view>

namespace flowrig {

// How many characters of each end the recent-file entry keeps of a long name.
inline constexpr int kRecentKeepSave = 6;
inline constexpr int kRecentKeepOpen = 8;
// Names this long or longer are shortened.
inline constexpr int kRecentShortenFrom = 15;

// The recent-file entry's caption for a file name (path included): the name itself
// when it has fewer than 15 characters, else its first `keep` characters, "..." and
// its last `keep` characters. Characters, not bytes: a UTF-8 name is never cut
// inside a character.
std::string recent_caption(std::string_view name, int keep);

} // namespace flowrig
