#pragma once

#include <vector>

namespace flowrig {

// An axis range with round ticks: lo and hi are whole multiples of step, and step
// is 1, 2 or 5 times a power of ten.
struct NiceScale {
    double lo = 0;
    double hi = 1;
    double step = 0.2;
    int ticks() const;
    // Decimals a tick label needs.
    int decimals() const;
};

// The round range around [lo, hi] with at most `max_ticks` ticks. With
// `zero_floor` a range of values that are not negative starts at 0.
NiceScale nice_scale(double lo, double hi, int max_ticks, bool zero_floor);

// The round tick step for a range already chosen (a zoom): about `max_ticks` ticks.
double nice_step(double span, int max_ticks);

struct ChartPoint {
    double x = 0;
    double y = 0;
    bool operator==(const ChartPoint&) const = default;
};

struct ChartRect {
    double left = 0;
    double top = 0; // the smaller y
    double right = 0;
    double bottom = 0;
};

// The parts of a line through `points` that lie inside `rect`: each piece is a line
// of its own, cut where the line leaves or enters the rectangle.
std::vector<std::vector<ChartPoint>> clip_polyline(const std::vector<ChartPoint>& points,
                                                   const ChartRect& rect);

} // namespace flowrig
