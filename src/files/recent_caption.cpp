#include "files/recent_caption.h"

#include <vector>

namespace flowrig {

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte offsets where each character starts.
std::vector<size_t> character_starts(std::string_view text)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if (!continuation(static_cast<unsigned char>(text[i])))
            starts.push_back(i);
    return starts;
}

} // namespace

std::string recent_caption(std::string_view name, int keep)
{
    std::vector<size_t> starts = character_starts(name);
    const int count = static_cast<int>(starts.size());
    if (count < kRecentShortenFrom || keep < 0 || keep > count)
        return std::string(name);
    // The two ends are taken as they are, so a name of 15 or 16 characters opened
    // shows some characters on both sides of the "...".
    std::string caption(name.substr(0, starts[static_cast<size_t>(keep)]));
    caption += "...";
    caption += name.substr(starts[static_cast<size_t>(count - keep)]);
    return caption;
}

} // namespace flowrig
