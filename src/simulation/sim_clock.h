#pragma once

#include "model/services.h"

#include <optional>
#include <string_view>

namespace flowrig {

// A clock whose time moves only when told: the wall time is the start time plus the
// whole seconds passed, wrapping at midnight; the monotonic time never wraps.
class SimulatedClock : public Clock {
public:
    explicit SimulatedClock(WallTime start = {}, double monotonic_start = 0.0)
        : start_(start), origin_(monotonic_start), now_(monotonic_start)
    {
    }

    WallTime wall_time() override;
    double monotonic_seconds() override { return now_; }

    void advance_to(double t)
    {
        if (t > now_)
            now_ = t;
    }
    void advance_by(double seconds) { now_ += seconds; }

private:
    WallTime start_;
    double origin_;
    double now_;
};

// The system's clocks: local time of day and a steady clock.
class SystemClock : public Clock {
public:
    WallTime wall_time() override;
    double monotonic_seconds() override;
};

// Parse "HH:MM:SS" (24-hour); nothing for any other text.
std::optional<WallTime> parse_time_text(std::string_view text);

} // namespace flowrig
