/*
 * Gives the time of day and the monotonic seconds of the simulated and system clocks, and reads a
 * 24-hour time text.
 */
#include "simulation/sim_clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace flowrig {

WallTime SimulatedClock::wall_time()
{
    // Fractions of a second are dropped, and a clock moved back before its origin with advance_by
    // adds nothing.
    double passed = std::floor(now_ - origin_);
    long long seconds = start_.hour * 3600LL + start_.minute * 60LL + start_.second;
    if (passed > 0)
        seconds += static_cast<long long>(std::fmod(passed, 86400.0));
    // Example: a start of 23:59:30 is 86370 s; 45 s later gives 86415, which wraps to 15, shown as
    // 00:00:15.
    seconds %= 86400;
    return WallTime{static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                    static_cast<int>(seconds % 60)};
}

WallTime SystemClock::wall_time()
{
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return WallTime{local.tm_hour, local.tm_min, local.tm_sec};
}

double SystemClock::monotonic_seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::optional<WallTime> parse_time_text(std::string_view text)
{
    if (text.size() != 8 || text[2] != ':' || text[5] != ':')
        return std::nullopt;
    auto two = [&](size_t at) -> int {
        char a = text[at], b = text[at + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9')
            return -1;
        return (a - '0') * 10 + (b - '0');
    };
    int h = two(0), m = two(3), s = two(6);
    // Each pair must be two digits, so "7:05:00" fails the length test and "24:00:00" fails the
    // range test.
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return std::nullopt;
    return WallTime{h, m, s};
}

} // namespace flowrig
