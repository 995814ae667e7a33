// Comparing a run with a reference: aligning on process time, the metrics and the
// band; the chart's round scales and the clipping of its lines.

#include "simulation/run_comparison.h"
#include "simulation/trend_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace flowrig {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Series {
    std::vector<std::int64_t> seconds;
    std::vector<double> values;
    SeriesView view() const { return {seconds, values}; }
};

// The student's run: a ramp of 2 a second over six steps.
const Series kRun{{1, 2, 3, 4, 5, 6}, {0, 2, 4, 6, 8, 10}};

struct CompareCase {
    const char* what;
    Series reference;
    Band band;
    Comparison expected;
};

TEST(RunComparisonTest, MetricsOfAKnownPair)
{
    const CompareCase cases[] = {
        {"the same run", kRun, {}, {6, 0, 0, 1, 0, 0}},
        // Differences -1, +1, -1, +1, -1, +1.
        {"a staircase around it", {{1, 2, 3, 4, 5, 6}, {1, 1, 5, 5, 9, 9}}, {}, {6, 1, 1, 1, 3, 3}},
        {"within a band of 1",
         {{1, 2, 3, 4, 5, 6}, {1, 1, 5, 5, 9, 9}},
         {1, 1},
         {6, 1, 1, 1, 0, 0}},
        {"a band only above",
         {{1, 2, 3, 4, 5, 6}, {1, 1, 5, 5, 9, 9}},
         {0.5, 2},
         {6, 1, 1, 1, 0, 3}},
        // Differences -3, -2, -1, 0, 1, 2: the largest at the first step.
        {"a slower ramp", {{1, 2, 3, 4, 5, 6}, {3, 4, 5, 6, 7, 8}}, {}, {6, 1.5, 3, 1, 2, 3}},
        // Only the steps at 3 and 4 s lie within the reference's span.
        {"a shorter reference", {{3, 4}, {4, 4}}, {}, {2, 1, 2, 4, 1, 0}},
        // Every other second: the steps between lie on the line between them.
        {"a coarser reference", {{0, 2, 4, 6}, {0, 2, 4, 12}}, {}, {6, 1, 2, 4, 2, 2}},
        {"an empty reference", {{}, {}}, {}, {0, 0, 0, 0, 0, 0}},
        {"blank values are left out",
         {{1, 2, 3, 4, 5, 6}, {kNaN, 2, kNaN, 6, 8, 0}},
         {},
         {4, 2.5, 10, 6, 1, 0}},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.what);
        Comparison got = compare(kRun.view(), c.reference.view(), c.band);
        EXPECT_EQ(got.points, c.expected.points);
        EXPECT_NEAR(got.mean_abs, c.expected.mean_abs, 1e-12);
        EXPECT_NEAR(got.max_abs, c.expected.max_abs, 1e-12);
        if (got.points > 0) {
            EXPECT_EQ(got.max_at, c.expected.max_at);
        }
        EXPECT_EQ(got.seconds_above, c.expected.seconds_above);
        EXPECT_EQ(got.seconds_below, c.expected.seconds_below);
    }
}

TEST(RunComparisonTest, AStepStandsForTheTimeSinceTheStepBefore)
{
    // Steps 5 s apart from 10 s on: the first stands for one step's length, not for
    // the 10 s since the start.
    Series run{{10, 15, 20, 30}, {1, 1, 1, 1}};
    Series reference{{0, 100}, {0, 0}};
    std::vector<AlignedPoint> got = align(run.view(), reference.view());
    ASSERT_EQ(got.size(), 4u);
    const double weights[] = {5, 5, 5, 10};
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].seconds, run.seconds[i]);
        EXPECT_EQ(got[i].weight, weights[i]) << i;
        EXPECT_EQ(got[i].reference, 0);
    }
    EXPECT_EQ(compare(run.view(), reference.view(), {}).seconds_above, 25);

    // A run of one step at 1 s stands for that second.
    Series one{{1}, {5}};
    EXPECT_EQ(compare(one.view(), reference.view(), {}).seconds_above, 1);
}

struct ScaleCase {
    double lo, hi;
    bool zero_floor;
    NiceScale expected;
    int decimals;
};

TEST(TrendScaleTest, RoundTicks)
{
    const ScaleCase cases[] = {
        {0, 1, true, {0, 1, 0.2}, 1},
        {3.2, 47.9, true, {0, 50, 10}, 0},         // a flow: from zero
        {3.2, 47.9, false, {0, 50, 10}, 0},        //
        {41.5, 47.9, false, {40, 48, 2}, 0},       // zoomed in, no floor
        {-12, 30, true, {-20, 30, 10}, 0},         // a value that goes negative keeps it
        {0, 512340, true, {0, 600000, 200000}, 0}, // a volume
        {0.01, 0.037, true, {0, 0.04, 0.01}, 2},   // small values
        {50, 50, true, {0, 50, 10}, 0},            // a flat line above zero
        {0, 0, true, {0, 1, 0.2}, 1},              // all zero
        {-5, -5, true, {-5.5, -4.5, 0.5}, 1},      // a flat negative line
        {100, 0, true, {0, 100, 20}, 0},           // given the wrong way round
        {0, std::nan(""), true, {0, 1, 0.2}, 1},   // nothing to show
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + " to " + std::to_string(c.hi));
        NiceScale s = nice_scale(c.lo, c.hi, 6, c.zero_floor);
        EXPECT_NEAR(s.lo, c.expected.lo, 1e-12);
        EXPECT_NEAR(s.hi, c.expected.hi, 1e-12);
        EXPECT_NEAR(s.step, c.expected.step, 1e-12);
        EXPECT_LE(s.ticks(), 6);
        EXPECT_EQ(s.decimals(), c.decimals);
        // Every tick is a whole number of steps.
        EXPECT_NEAR(std::remainder(s.lo, s.step), 0, 1e-9);
    }
}

struct ClipCase {
    const char* what;
    std::vector<ChartPoint> line;
    std::vector<std::vector<ChartPoint>> expected;
};

TEST(TrendScaleTest, LinesAreCutAtThePlotArea)
{
    const ChartRect area{0, 0, 10, 10};
    const ClipCase cases[] = {
        {"inside", {{1, 1}, {5, 5}, {9, 2}}, {{{1, 1}, {5, 5}, {9, 2}}}},
        {"out over the top and back",
         {{0, 5}, {2, -5}, {4, -5}, {6, 5}},
         {{{0, 5}, {1, 0}}, {{5, 0}, {6, 5}}}},
        {"starting left of the area", {{-10, 5}, {10, 5}}, {{{0, 5}, {10, 5}}}},
        {"crossing it from below to above", {{5, 20}, {5, -10}}, {{{5, 10}, {5, 0}}}},
        {"wholly outside", {{-1, -1}, {20, -5}}, {}},
        {"one point inside", {{3, 3}}, {{{3, 3}}}},
        {"one point outside", {{30, 3}}, {}},
        {"along the edge", {{0, 0}, {10, 0}}, {{{0, 0}, {10, 0}}}},
        {"no points", {}, {}},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto got = clip_polyline(c.line, area);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].size(), c.expected[i].size()) << "piece " << i;
            for (std::size_t j = 0; j < got[i].size(); ++j) {
                EXPECT_NEAR(got[i][j].x, c.expected[i][j].x, 1e-12);
                EXPECT_NEAR(got[i][j].y, c.expected[i][j].y, 1e-12);
            }
        }
    }
}

} // namespace
} // namespace flowrig
