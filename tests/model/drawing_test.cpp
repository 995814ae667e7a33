/*
 * Checks the drawing helpers against fixed coordinates: where the two arrow-head strokes start,
 * the offset copy of a line, a circle's radius, which shapes a drag box deletes, and which strokes
 * the two redraw routines send to a recording painter. In the line-table tests a shape is four
 * coordinate cells plus a kind in cell 4, and the kinds -1, 1 and 2 come out as line, rectangle
 * and circle.
 */
#include "editor_fakes.h"
#include "model/drawing.h"
#include "model/run_error.h"

#include <gtest/gtest.h>

using namespace flowrig;
using flowrig::test::EditorFakeMessages;
using flowrig::test::RecordingPainter;

namespace {

// One arrow from tail to tip, with the exact points where arrow_head's two strokes must start for
// a head length of 100.
struct ArrowCase {
    const char* name;
    Point tail, tip;
    Point stroke1, stroke2;
};

// L = 100 throughout; one case per row of the head table, then the slope limits.
const ArrowCase kArrowCases[] = {
    {"vertical_down", {1000, 1000}, {1000, 2000}, {900, 1900}, {1100, 1900}},
    {"vertical_up", {1000, 2000}, {1000, 1000}, {1100, 1100}, {900, 1100}},
    {"flat_right", {1000, 1000}, {2000, 1000}, {1900, 900}, {1900, 1100}},
    {"flat_left", {2000, 1000}, {1000, 1000}, {1100, 1100}, {1100, 900}},
    {"steep_falling_left", {2000, 1000}, {1000, 3000}, {950, 2800}, {1150, 2800}},
    {"shallow_falling_left", {3000, 1000}, {1000, 2000}, {1100, 1800}, {1300, 2000}},
    {"steep_rising_right", {1000, 3000}, {2000, 1000}, {1850, 1200}, {2050, 1200}},
    {"shallow_rising_right", {1000, 2000}, {3000, 1000}, {2700, 1000}, {2900, 1200}},
    {"steep_rising_left", {2000, 3000}, {1000, 1000}, {1150, 1200}, {950, 1200}},
    {"shallow_rising_left", {3000, 2000}, {1000, 1000}, {1300, 1000}, {1100, 1200}},
    {"shallow_falling_right", {1000, 1000}, {3000, 2000}, {2900, 1800}, {2700, 2000}},
    {"steep_falling_right", {1000, 1000}, {2000, 3000}, {2050, 2800}, {1850, 2800}},
    // m = 1 is shallow leftward and steep rightward; m = -1 is shallow both ways.
    {"slope_plus_one_left", {2000, 2000}, {1000, 1000}, {1200, 1000}, {1000, 1200}},
    {"slope_plus_one_right", {1000, 1000}, {2000, 2000}, {2000, 1800}, {1800, 1800}},
    {"slope_minus_one_left", {2000, 1000}, {1000, 2000}, {1000, 1800}, {1200, 2000}},
    {"slope_minus_one_right", {1000, 2000}, {2000, 1000}, {1800, 1000}, {2000, 1200}},
};

class ArrowHead : public ::testing::TestWithParam<ArrowCase> {};

} // namespace

// In steep_falling_left the tip is (1000,3000), and both strokes start at y 2800, at x 950 and
// 1150; every expected value is whole, so exact equality holds.
TEST_P(ArrowHead, StrokesStartWhereTheTableSays)
{
    const ArrowCase& c = GetParam();
    auto strokes = arrow_head(c.tail, c.tip, 100);
    EXPECT_DOUBLE_EQ(strokes[0].x, c.stroke1.x);
    EXPECT_DOUBLE_EQ(strokes[0].y, c.stroke1.y);
    EXPECT_DOUBLE_EQ(strokes[1].x, c.stroke2.x);
    EXPECT_DOUBLE_EQ(strokes[1].y, c.stroke2.y);
}

// Names each generated test after its row, so a failure shows flat_left rather than an index.
INSTANTIATE_TEST_SUITE_P(Cases, ArrowHead, ::testing::ValuesIn(kArrowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With offset 40, a horizontal segment moves 40 down in y and any other segment moves 40 right in
// x, and the point order is kept: (1000,1000)-(2000,1500) becomes (1040,1000)-(2040,1500).
TEST(ParallelLine, BelowWhenHorizontalElseToTheRight)
{
    struct Case {
        Point a, b, copy_a, copy_b;
    } cases[] = {
        {{1000, 1000}, {2000, 1000}, {1000, 1040}, {2000, 1040}},
        {{1000, 1000}, {2000, 1500}, {1040, 1000}, {2040, 1500}},
        {{2000, 1500}, {1000, 1000}, {2040, 1500}, {1040, 1000}},
        {{1000, 2000}, {1000, 1000}, {1040, 2000}, {1040, 1000}},
    };
    for (const Case& c : cases) {
        auto copy = parallel_line(c.a, c.b, 40);
        EXPECT_EQ(copy[0], c.copy_a);
        EXPECT_EQ(copy[1], c.copy_b);
    }
}

// A centre at x 3000 and a point at x 2500 give 500, so the sign of the x difference is dropped
// and the y difference plays no part.
TEST(CircleRadius, IsTheHorizontalDistanceOnly)
{
    EXPECT_DOUBLE_EQ(circle_radius({3000, 3000}, {2500, 4000}), 500);
    EXPECT_DOUBLE_EQ(circle_radius({3000, 3000}, {3000, 9000}), 0);
}

namespace {

// Commits one entry per shape, with cells 0 to 3 and the kind in cell 4, then prepares one more
// open entry after them.
LineTable table_of(std::initializer_list<std::array<double, 5>> shapes)
{
    LineTable t;
    for (const auto& s : shapes) {
        t.prepare_open_entry(0, 1);
        LineEntry& e = t.open_entry();
        for (int i = 0; i < 4; ++i)
            e[static_cast<size_t>(i)] = Cell(s[static_cast<size_t>(i)]);
        e[4] = Cell(s[4]);
        t.commit();
    }
    t.prepare_open_entry(0, 1);
    return t;
}

} // namespace

// The rows show three rules. Only the start point in cells 0 and 1 must lie inside the box. The
// box must run from top-left to bottom-right. A circle is judged by its radius cell against the
// right edge of 2500, so 400 deletes it even with its centre outside. A deleted entry is zeroed in
// place, and line_count stays 1.
TEST(DeleteBox, KeepsAndDeletesAsTheTestOfStartAndEndSays)
{
    struct Case {
        const char* what;
        Point first, second;
        std::array<double, 5> shape;
        bool deleted;
    } cases[] = {
        {"inside", {500, 500}, {2500, 2500}, {1000, 1000, 2000, 2000, -1}, true},
        {"inside reversed", {500, 500}, {2500, 2500}, {2000, 2000, 1000, 1000, -1}, true},
        {"ends above left", {500, 500}, {2500, 2500}, {1000, 1000, 100, 100, -1}, true},
        {"starts above left", {500, 500}, {2500, 2500}, {100, 100, 1000, 1000, -1}, false},
        {"box drawn backwards", {2500, 2500}, {500, 500}, {1000, 1000, 2000, 2000, -1}, false},
        {"rectangle inside", {500, 500}, {2500, 2500}, {600, 600, 900, 900, 1}, true},
        {"circle radius below right edge", {500, 500}, {2500, 2500}, {3000, 3000, 400, 0, 2}, true},
        {"circle radius past right edge", {500, 500}, {2500, 2500}, {600, 600, 3000, 0, 2}, false},
    };
    for (const Case& c : cases) {
        LineTable t = table_of({c.shape});
        EXPECT_EQ(delete_box(t, c.first, c.second), c.deleted) << c.what;
        bool blank = t.entry(0)[4].equals_number(0) && t.entry(0)[0].equals_number(0) &&
                     t.entry(0)[9].equals_number(0);
        EXPECT_EQ(blank, c.deleted) << c.what;
        EXPECT_EQ(t.line_count, 1) << c.what;
    }
}

// With no entries, delete_box reports false even for a box from (0,0) to (9000,9000).
TEST(DeleteBox, EmptyTableDeletesNothing)
{
    LineTable t;
    EXPECT_FALSE(delete_box(t, {0, 0}, {9000, 9000}));
}

// redraw_lines clears first and then draws a grey line with width 1 and style 0 from each item's
// anchor to its input end. Slot 22 is skipped because it has no "y" mark, and slot 44 because its
// input x is 0. Slot 66 is drawn although its anchor y is 0.
TEST(RedrawLines, DrawsMarkedItemsWithBothEndsFromAnchorToInput)
{
    EquipmentTable eq;
    auto set = [&](int slot, const char* mark, double ax, double ay, double ix, double iy) {
        eq.at(attr::kDragMark, slot) = Cell(mark);
        eq.at(attr::kAnchorX, slot) = Cell(ax);
        eq.at(attr::kAnchorY, slot) = Cell(ay);
        eq.at(attr::kInputEndX, slot) = Cell(ix);
        eq.at(attr::kInputEndY, slot) = Cell(iy);
    };
    set(0, "y", 3000, 2000, 1000, 1500); // drawn
    set(22, "", 3000, 2000, 1000, 1500); // never dragged over
    set(44, "y", 3000, 2000, 0, 1500);   // no input end
    set(66, "y", 3000, 0, 1000, 1500);   // anchor y 0 is allowed
    RecordingPainter painter;
    redraw_lines(eq, painter);
    ASSERT_EQ(painter.ops.size(), 3u);
    EXPECT_EQ(painter.ops[0].what, 'C');
    EXPECT_EQ(painter.ops[1].what, 'L');
    EXPECT_DOUBLE_EQ(painter.ops[1].a, 3000);
    EXPECT_DOUBLE_EQ(painter.ops[1].c, 1000);
    EXPECT_EQ(painter.ops[1].pen.colour, kConnectionGrey);
    EXPECT_EQ(painter.ops[1].pen.width, 1);
    EXPECT_EQ(painter.ops[1].pen.style, 0);
    EXPECT_DOUBLE_EQ(painter.ops[2].b, 0);
}

// Only three strokes come out, with no clear before them. The pen comes from the cells: 5 to 7 are
// red, green and blue with 300 capped at 255, cell 8 is the style and cell 9 is the width.
TEST(ProredrawLines, DrawsByKindAndSkipsEdgesExceptCircles)
{
    LineTable t = table_of({{1000, 1000, 2000, 2000, -1},
                            {0, 1000, 2000, 2000, -1}, // touches the left edge: skipped
                            {100, 100, 900, 900, 1},
                            {0, 0, 500, 0, 2}, // circle at the corner: drawn
                            {0, 0, 0, 0, 0}});
    t.entry(0)[5] = Cell(255);
    t.entry(0)[7] = Cell(300); // beyond 255 counts as 255
    t.entry(0)[8] = Cell(3);
    t.entry(0)[9] = Cell(4);
    t.entries.push_back(LineEntry{}); // an empty-kind entry, committed
    t.entries.back()[8] = Cell(0);
    t.line_count = 6;
    RecordingPainter painter;
    EditorFakeMessages messages;
    proredraw_lines(t, painter, messages);
    ASSERT_EQ(painter.ops.size(), 3u);
    EXPECT_EQ(painter.ops[0].what, 'L');
    EXPECT_EQ(painter.ops[0].pen.colour, rgb(255, 0, 255));
    EXPECT_EQ(painter.ops[0].pen.style, 3);
    EXPECT_EQ(painter.ops[0].pen.width, 4);
    EXPECT_EQ(painter.ops[1].what, 'R');
    EXPECT_EQ(painter.ops[2].what, 'O');
    EXPECT_DOUBLE_EQ(painter.ops[2].c, 500);
    EXPECT_TRUE(messages.boxes.empty());
}

// The text in cell 2 of the second entry stops drawing after the first line, and no message box
// appears.
TEST(ProredrawLines, EndsQuietlyAtACellThatIsNoNumber)
{
    LineTable t = table_of(
        {{1000, 1000, 2000, 2000, -1}, {1000, 1000, 2000, 2000, -1}, {1000, 1000, 2000, 2000, -1}});
    t.entry(1)[2] = Cell("abc");
    RecordingPainter painter;
    EditorFakeMessages messages;
    proredraw_lines(t, painter, messages);
    EXPECT_EQ(painter.ops.size(), 1u);
    EXPECT_TRUE(messages.boxes.empty());
}
