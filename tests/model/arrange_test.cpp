/*
 * Checks the arrangement helpers: snapping a value or a move to a grid, lining up box edges or
 * centres, and spacing boxes evenly. Alignment and distribution return one offset per input box,
 * in input order, with each move rounded to a multiple of the quantum.
 */
#include "model/arrange.h"

#include <gtest/gtest.h>

using namespace flowrig;

struct SnapCase {
    double value, step, snapped;
};

class SnapTest : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SnapTest, ValueGoesToTheNearestGridLine)
{
    EXPECT_EQ(snap_to_grid(GetParam().value, GetParam().step), GetParam().snapped);
}

// Halves round up (75 to 150), a negative value goes to the nearer line (-80 to -150, 70 away
// against 80), and a zero step leaves the value unchanged.
INSTANTIATE_TEST_SUITE_P(Grid, SnapTest,
                         ::testing::Values(SnapCase{0, 150, 0}, SnapCase{74, 150, 0},
                                           SnapCase{75, 150, 150}, SnapCase{3010, 150, 3000},
                                           SnapCase{-80, 150, -150}, SnapCase{1234, 0, 1234}));

TEST(SnapTest, SnappedMovePutsTheReferenceOnTheGrid)
{
    // The offset is added before snapping, and the result is the move from the original point:
    // 1010 + 15 = 1025 snaps to 1050, a move of 40. In the second case, 2000 + 150 = 2150 snaps to
    // 2100, a move of 100.
    EXPECT_EQ(snapped_move(1010, 2990, {15, 0}, 150), (Offset{40, 10}));
    EXPECT_EQ(snapped_move(1050, 2000, {150, 150}, 150), (Offset{150, 100}));
}

struct AlignCase {
    const char* name;
    Alignment alignment;
    double quantum;
    std::vector<Offset> moves;
};

class AlignTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(AlignTest, EdgesOrCentresLineUp)
{
    // Three boxes of different sizes, not lined up in either direction.
    const std::vector<Box> boxes = {{1000, 2000, 1600, 2600},  // 600 square
                                    {3000, 1000, 3300, 1900},  // 300 wide, 900 high
                                    {2000, 3000, 2900, 3300}}; // 900 wide, 300 high
    EXPECT_EQ(align_moves(boxes, GetParam().alignment, GetParam().quantum), GetParam().moves);
}

// Left lines up on the smallest left edge (1000) and Right on the largest right edge (3300). With
// quantum 15, -2000 becomes -1995 (133 steps) and 850 becomes 855 (57 steps).
INSTANTIATE_TEST_SUITE_P(
    Alignments, AlignTest,
    ::testing::Values(
        AlignCase{"left", Alignment::Left, 10, {{0, 0}, {-2000, 0}, {-1000, 0}}},
        AlignCase{"right", Alignment::Right, 10, {{1700, 0}, {0, 0}, {400, 0}}},
        AlignCase{"top", Alignment::Top, 10, {{0, -1000}, {0, 0}, {0, -2000}}},
        AlignCase{"bottom", Alignment::Bottom, 10, {{0, 700}, {0, 1400}, {0, 0}}},
        // Centres on the middle of all three: x 2150 (1000..3300), y 2150 (1000..3300).
        AlignCase{"centres_x", Alignment::CentresX, 10, {{850, 0}, {-1000, 0}, {-300, 0}}},
        AlignCase{"centres_y", Alignment::CentresY, 10, {{0, -150}, {0, 700}, {0, -1000}}},
        // Moves come in whole pixels (15 twips), the nearest to the exact ones.
        AlignCase{
            "centres_x_in_pixels", Alignment::CentresX, 15, {{855, 0}, {-1005, 0}, {-300, 0}}},
        AlignCase{"left_in_pixels", Alignment::Left, 15, {{0, 0}, {-1995, 0}, {-1005, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AlignTest, OneBoxStays)
{
    // A lone box is its own reference, so its only move is zero.
    EXPECT_EQ(align_moves({{10, 10, 20, 20}}, Alignment::Left, 15), std::vector<Offset>{{}});
}

TEST(DistributeTest, GapsBecomeEqualAndTheOutermostStay)
{
    // Widths 100, 200, 100, 300 from 0 to 1500: 800 of gaps over three.
    const std::vector<Box> boxes = {{1200, 0, 1500, 50}, // last
                                    {0, 0, 100, 50},     // first
                                    {150, 0, 350, 50},
                                    {1000, 0, 1100, 50}};
    // Moves follow the input order, not the left-to-right order, and quantum 1 rounds to whole
    // units: 216.67 becomes 217 and -166.67 becomes -167.
    const std::vector<Offset> moves = distribute_moves(boxes, Axis::Horizontal, 1);
    // First 0..100, gap 266.67: second at 366.67 (rounded 367), third at 833.33.
    EXPECT_EQ(moves, (std::vector<Offset>{{0, 0}, {0, 0}, {217, 0}, {-167, 0}}));
}

TEST(DistributeTest, VerticallyAndOnlyForThreeOrMore)
{
    const std::vector<Box> three = {{0, 0, 10, 100}, {0, 900, 10, 1000}, {0, 150, 10, 250}};
    // Gaps of (1000 - 300) / 2 = 350 put the middle box's top at 450, a move of 300 from 150.
    EXPECT_EQ(distribute_moves(three, Axis::Vertical, 15),
              (std::vector<Offset>{{0, 0}, {0, 0}, {0, 300}}));
    const std::vector<Box> two = {{0, 0, 10, 100}, {0, 900, 10, 1000}};
    // With two boxes nothing lies between the outermost, so both moves are zero.
    EXPECT_EQ(distribute_moves(two, Axis::Vertical, 15), (std::vector<Offset>(2)));
}
