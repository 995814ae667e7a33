#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace flowrig {

// One value of a run against process time (seconds), times increasing.
struct SeriesView {
    std::span<const std::int64_t> seconds;
    std::span<const double> values;
};

// A step of a run beside the reference's value at the same process time.
struct AlignedPoint {
    std::int64_t seconds = 0;
    double value = 0;     // the run's
    double reference = 0; // the reference's, between its two neighbouring steps when
                          // it has none at this time
    double weight = 0;    // seconds of the run this step stands for
};

// The run's steps that lie within the reference's time span, each with the
// reference's value. A step stands for the time since the run's step before it (the
// first for the time since the start, at most one step's length). Steps where
// either value is missing (NaN) are left out.
std::vector<AlignedPoint> align(SeriesView run, SeriesView reference);

// How far a value may lie under and over the reference and still be within the band.
struct Band {
    double below = 0;
    double above = 0;
};

struct Comparison {
    std::size_t points = 0;   // steps compared
    double mean_abs = 0;      // mean of |run - reference|
    double max_abs = 0;       // largest |run - reference|
    std::int64_t max_at = 0;  // the process time it was reached (the first such step)
    double seconds_above = 0; // run > reference + band.above
    double seconds_below = 0; // run < reference - band.below
};

// The run against the reference on their common process times.
Comparison compare(SeriesView run, SeriesView reference, Band band);

} // namespace flowrig
