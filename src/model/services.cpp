/*
 * Formats a wall time as zero-padded 24-hour HH:MM:SS text.
 */
#include "model/services.h"

#include <cstdio>

namespace flowrig {

std::string time_text(const WallTime& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

} // namespace flowrig
