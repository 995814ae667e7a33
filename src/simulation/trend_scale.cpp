/*
 * Chooses round axis ranges and tick steps for trend charts and cuts a plotted line to a
 * rectangle. nice_scale widens the data range to multiples of a 1-2-5 step, raising the step until
 * the ticks fit; clip_polyline clips each segment and joins segments that meet inside into one
 * piece.
 */
#include "simulation/trend_scale.h"

#include <algorithm>
#include <cmath>

namespace flowrig {

// Example: lo 0, hi 1 and step 0.2 give 6 ticks; the rounding absorbs the error of the division.
int NiceScale::ticks() const { return static_cast<int>(std::lround((hi - lo) / step)) + 1; }

int NiceScale::decimals() const
{
    // Example: step 0.2 has log10 near -0.7, which floors to -1 and gives 1 decimal; steps of 1 or
    // more need none.
    return std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
}

namespace {

// The nice number at or above x: 1, 2 or 5 times a power of ten.
double nice_at_least(double x)
{
    const double power = std::pow(10.0, std::floor(std::log10(x)));
    // Example: x 3.2 has power 1 and gives 5; x 0.3 has power 0.1 and gives 0.5.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= x * (1 - 1e-12))
            return m * power;
    return 10.0 * power;
}

double next_nice(double step)
{
    const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double m = step / power;
    // Steps go from 1 to 2, from 2 to 5 and from 5 to 10, times the same power.
    return (m < 1.5 ? 2.0 : m < 3.5 ? 5.0 : 10.0) * power;
}

} // namespace

double nice_step(double span, int max_ticks)
{
    if (!(span > 0) || !std::isfinite(span))
        return 1.0;
    // Example: a span of 93 with 6 ticks gives 93 / 5 = 18.6, raised to 20.
    return nice_at_least(span / std::max(1, max_ticks - 1));
}

NiceScale nice_scale(double lo, double hi, int max_ticks, bool zero_floor)
{
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return {};
    if (lo > hi)
        std::swap(lo, hi);
    if (zero_floor && lo >= 0)
        lo = 0;
    if (hi == lo) {
        // A flat line: a range around it.
        const double pad = lo == 0 ? 1.0 : std::fabs(lo) * 0.1;
        hi = lo + pad;
        if (!(zero_floor && lo >= 0))
            lo -= pad;
    }
    max_ticks = std::max(max_ticks, 2);
    NiceScale s;
    s.step = nice_step(hi - lo, max_ticks);
    while (true) {
        s.lo = std::floor(lo / s.step + 1e-9) * s.step;
        // Example: 3 to 97 with 6 ticks gives step 20, widened to 0 to 100 with 6 ticks, so the
        // loop ends at once.
        s.hi = std::ceil(hi / s.step - 1e-9) * s.step;
        if (s.ticks() <= max_ticks)
            break;
        s.step = next_nice(s.step);
    }
    // -0 reads badly on an axis.
    if (s.lo == 0)
        s.lo = 0;
    return s;
}

namespace {

// Liang-Barsky: the part of the segment a-b inside the rectangle, as the
// parameters t0 <= t1 along it; false when none is.
bool clip_segment(ChartPoint a, ChartPoint b, const ChartRect& r, double& t0, double& t1)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - r.left, r.right - a.x, a.y - r.top, r.bottom - a.y};
    t0 = 0;
    t1 = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t0 <= t1;
}

bool inside(ChartPoint p, const ChartRect& r)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

} // namespace

std::vector<std::vector<ChartPoint>> clip_polyline(const std::vector<ChartPoint>& points,
                                                   const ChartRect& rect)
{
    std::vector<std::vector<ChartPoint>> pieces;
    // A single point forms a piece only when it lies inside; no points give no pieces.
    if (points.size() == 1 && inside(points[0], rect))
        pieces.push_back(points);
    bool open = false; // the last piece ends where the next segment starts
    for (std::size_t i = 1; i < points.size(); ++i) {
        const ChartPoint a = points[i - 1];
        const ChartPoint b = points[i];
        double t0 = 0;
        double t1 = 1;
        if (!clip_segment(a, b, rect, t0, t1)) {
            open = false;
            continue;
        }
        const ChartPoint from{a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0};
        const ChartPoint to{a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1};
        // A new piece starts when the previous segment did not reach its end point inside the
        // rectangle, or when this one enters from outside.
        if (!open || t0 > 0) {
            pieces.push_back({from});
        }
        pieces.back().push_back(to);
        open = t1 >= 1;
    }
    return pieces;
}

} // namespace flowrig
