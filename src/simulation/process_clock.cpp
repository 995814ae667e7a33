#include "simulation/process_clock.h"

#include "simulation/sim_clock.h"

#include <limits>

namespace flowrig {

WallTime ProcessClock::wall_time()
{
    if (!own_time_)
        return real_.wall_time();
    // The time of day moves with the process time, from the run's start, as the
    // headless runner's simulated clock does.
    SimulatedClock at(start_wall_, start_);
    at.advance_to(process_);
    return at.wall_time();
}

double ProcessClock::monotonic_seconds()
{
    return own_time_ ? process_ : real_.monotonic_seconds();
}

void ProcessClock::begin(const std::optional<WallTime>& start)
{
    start_wall_ = start ? *start : real_.wall_time();
    start_ = real_.monotonic_seconds();
    paused_ = false;
    own_time_ = speed_ != 1.0 || start.has_value();
    // A run on its own time counts from 0, as the headless runner's clock does, so
    // that the step times and the minutes passed are exact whatever the real clock
    // read at the start.
    if (own_time_)
        start_ = 0.0;
    process_ = start_;
    anchor();
}

void ProcessClock::anchor()
{
    anchor_real_ = real_.monotonic_seconds();
    anchor_process_ = process_;
}

void ProcessClock::take_own_time()
{
    if (!own_time_) {
        process_ = real_.monotonic_seconds();
        own_time_ = true;
    }
    anchor();
}

void ProcessClock::set_speed(double speed)
{
    if (!(speed >= 0.0))
        return;
    if (speed == speed_)
        return;
    speed_ = speed;
    take_own_time();
}

void ProcessClock::pause()
{
    if (paused_)
        return;
    take_own_time();
    paused_ = true;
}

void ProcessClock::resume()
{
    if (!paused_)
        return;
    paused_ = false;
    anchor();
}

double ProcessClock::real_due(double due)
{
    if (!own_time_)
        return due;
    if (paused_)
        return std::numeric_limits<double>::infinity();
    if (speed_ == kMax)
        return real_.monotonic_seconds();
    return anchor_real_ + (due - anchor_process_) / speed_;
}

void ProcessClock::catch_up(double due)
{
    if (!own_time_ || paused_)
        return;
    if (speed_ == kMax || real_.monotonic_seconds() >= real_due(due))
        advance_to(due);
}

void ProcessClock::advance_to(double due)
{
    if (due > process_)
        process_ = due;
}

} // namespace flowrig
