#pragma once

#include "model/services.h"

#include <optional>

namespace flowrig {

// The one clock a run reads. At 1x, until the run is paused or its speed changed,
// it is the real clock itself, so such a run behaves exactly as it always has. At
// any other speed it stands at the run's own process time: a step falls due when
// the start time plus the real time passed times the speed reaches it, and the
// clock then stands at that step's time, so a run makes the same steps at every
// speed. Paused, it stands still.
class ProcessClock : public Clock {
public:
    // Speed 0 is "Max": every step is due at once.
    static constexpr double kMax = 0.0;

    explicit ProcessClock(Clock& real) : real_(real) {}

    WallTime wall_time() override;
    double monotonic_seconds() override;

    Clock& real() { return real_; }

    // At the start of a run: the run's process time begins at the real clock's. A
    // run given its time of day keeps its own process time from that time.
    void begin(const std::optional<WallTime>& start = std::nullopt);
    void set_speed(double speed);
    double speed() const { return speed_; }
    void pause();
    void resume();
    bool paused() const { return paused_; }
    // True while the clock is the real clock itself.
    bool follows_real() const { return !own_time_; }

    // The real monotonic time at which the process time `due` falls due: plus
    // infinity while paused, the real clock's now at Max.
    double real_due(double due);
    // Moves the process time on to `due` when the real clock has reached it.
    void catch_up(double due);
    // Moves the process time on to `due` at once (Step once).
    void advance_to(double due);

private:
    void take_own_time();
    void anchor();

    Clock& real_;
    double speed_ = 1.0;
    bool paused_ = false;
    bool own_time_ = false;
    WallTime start_wall_;
    double start_ = 0.0;   // the process time at the run's start
    double process_ = 0.0; // the process time, while the clock keeps its own
    double anchor_real_ = 0.0;
    double anchor_process_ = 0.0;
};

} // namespace flowrig
