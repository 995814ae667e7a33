/*
 * Lines up a run's time series with a reference series and measures how far the run strays from
 * it. align walks the run's steps in order with one forward cursor into the reference. It gives
 * each step inside the reference's span the reference value at that time and the seconds the step
 * stands for. compare folds those points into the mean and largest absolute differences and the
 * seconds spent outside a band. Both series need increasing times for the cursor to stay correct.
 */
#include "simulation/run_comparison.h"

#include <algorithm>
#include <cmath>

namespace flowrig {

std::vector<AlignedPoint> align(SeriesView run, SeriesView reference)
{
    std::vector<AlignedPoint> out;
    // If a series has spans of different lengths, it is cut to the shorter one.
    const std::size_t n = std::min(run.seconds.size(), run.values.size());
    const std::size_t m = std::min(reference.seconds.size(), reference.values.size());
    if (n == 0 || m == 0)
        return out;
    out.reserve(n);
    std::size_t j = 0; // the reference's last step at or before the run's step
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t t = run.seconds[i];
        const std::int64_t before = i > 0 ? run.seconds[i - 1] : 0;
        double weight = static_cast<double>(t - before);
        // Example: run times 100, 105 and 115 give weights 5, 5 and 10. The first step's 100
        // seconds since the start are capped by the 5-second gap to the second step.
        if (i == 0 && n > 1)
            weight = std::min(weight, static_cast<double>(run.seconds[1] - t));
        weight = std::max(weight, 0.0);
        if (t < reference.seconds[0] || t > reference.seconds[m - 1])
            continue;
        // j only moves forward, so the walk is linear. Afterwards reference.seconds[j] <= t.
        // Whenever the two differ, j + 1 exists, because t is at most the last reference time.
        while (j + 1 < m && reference.seconds[j + 1] <= t)
            ++j;
        double ref = reference.values[j];
        if (reference.seconds[j] != t) {
            // Between two of the reference's steps: on the line between them.
            const double t0 = static_cast<double>(reference.seconds[j]);
            const double t1 = static_cast<double>(reference.seconds[j + 1]);
            const double v1 = reference.values[j + 1];
            // Example: a reference of 2 at 10 s and 4 at 20 s gives 3 at t = 15.
            ref = ref + (v1 - ref) * ((static_cast<double>(t) - t0) / (t1 - t0));
        }
        const double value = run.values[i];
        if (std::isnan(value) || std::isnan(ref))
            continue;
        out.push_back(AlignedPoint{t, value, ref, weight});
    }
    return out;
}

Comparison compare(SeriesView run, SeriesView reference, Band band)
{
    Comparison c;
    double sum = 0;
    for (const AlignedPoint& p : align(run, reference)) {
        const double diff = p.value - p.reference;
        const double size = std::fabs(diff);
        sum += size;
        // The strict > keeps the first step of the largest difference, and the first point always
        // sets it.
        if (c.points == 0 || size > c.max_abs) {
            c.max_abs = size;
            c.max_at = p.seconds;
        }
        // A difference of exactly band.above or -band.below counts as inside the band. The seconds
        // add up the steps' weights, while the mean below counts points unweighted.
        if (diff > band.above)
            c.seconds_above += p.weight;
        else if (diff < -band.below)
            c.seconds_below += p.weight;
        ++c.points;
    }
    // With no aligned points, every field stays zero.
    if (c.points > 0)
        c.mean_abs = sum / static_cast<double>(c.points);
    return c;
}

} // namespace flowrig
