/*
 * Drives DrawTool with presses and moves as the design editor does, applies each committed shape
 * to a Flowsheet, and records paint calls and message boxes in fakes. A shape takes two clicks:
 * the first only fills the tool's open entry, and the second returns a DrawCommit that apply_draw
 * writes into the sheet's line table. The tests check the stored cells (points, kind, colour,
 * style, width), the pointer shape and click count after each step, the delete boxes, and the
 * 256-entry limit.
 */
#include "editor_fakes.h"
#include "model/draw_tool.h"
#include "model/run_error.h"

#include <gtest/gtest.h>

using namespace flowrig;
using flowrig::test::EditorFakeMessages;
using flowrig::test::RecordingPainter;

namespace {

class DrawToolTest : public ::testing::Test {
protected:
    // Style, width, colour, arrow length and double-line distance all differ, so each can be
    // traced into the stored cells: colour 10, 20, 30 lands in cells 5 to 7, and style 1 and width
    // 2 in cells 8 and 9.
    void SetUp() override
    {
        settings.style = 1;
        settings.width = 2;
        settings.colour = rgb(10, 20, 30);
        settings.arrow_length = 100;
        settings.dline_distance = 40;
    }
    // A press, and what its second click commits applied as the design editor does.
    void click(double x, double y)
    {
        // Only a press that finishes a shape yields a commit; otherwise the sheet is left alone.
        if (std::optional<DrawCommit> commit = tool.press(settings, x, y, painter)) {
            last = *commit;
            apply_draw(sheet, *commit, messages);
        }
    }
    void two_clicks(double x1, double y1, double x2, double y2)
    {
        click(x1, y1);
        click(x2, y2);
    }
    std::array<double, 5> geometry(int i) const
    {
        const LineEntry& e = sheet.lines.entry(i);
        return {e[0].leading_number(), e[1].leading_number(), e[2].leading_number(),
                e[3].leading_number(), e[4].leading_number()};
    }

    Flowsheet sheet;
    DrawCommit last;
    ToolSettings settings;
    DrawTool tool;
    RecordingPainter painter;
    EditorFakeMessages messages;
};

} // namespace

TEST_F(DrawToolTest, PressWithoutToolOnlyPreparesTheOpenEntry)
{
    click(500, 500);
    EXPECT_EQ(sheet.lines.line_count, 0);
    // The open entry is the tool's until a shape is committed; the design is untouched.
    EXPECT_TRUE(sheet.lines.entries.empty());
    // Even with no tool chosen, a press copies the style and width into the open entry.
    EXPECT_TRUE(tool.open_entry()[8].equals_number(1));
    EXPECT_TRUE(tool.open_entry()[9].equals_number(2));
    EXPECT_EQ(tool.click_count(), 0);
}

TEST_F(DrawToolTest, FirstClickWritesNothingIntoTheDesign)
{
    tool.choose_line();
    click(1000, 1000);
    EXPECT_EQ(tool.click_count(), 1);
    EXPECT_TRUE(sheet.lines.entries.empty());
    // The first point and the colour's red part wait in the tool's open entry.
    EXPECT_TRUE(tool.open_entry()[0].equals_number(1000));
    EXPECT_TRUE(tool.open_entry()[5].equals_number(10));
}

// A freshly drawn arrow shows its first head stroke in the shaft's colour and the
// second in black; the stored strokes have no colour, so a later redraw shows both
// black.
TEST_F(DrawToolTest, FreshArrowShowsItsFirstStrokeInTheShaftsColour)
{
    tool.choose_arrow();
    two_clicks(1000, 1000, 2000, 1000);
    ASSERT_EQ(last.fresh.size(), 3u);
    EXPECT_EQ(last.fresh[0].pen.colour, settings.colour); // the shaft
    EXPECT_EQ(last.fresh[1].pen.colour, settings.colour); // stroke 1
    EXPECT_EQ(last.fresh[2].pen.colour, 0u);              // stroke 2
    // The stroke starts the arrow length (100) back along the shaft and 100 to one side of the tip
    // at 2000, 1000.
    EXPECT_EQ(last.fresh[1].first, (Point{1900, 900}));
    EXPECT_EQ(last.fresh[1].pen.style, 1);
    EXPECT_EQ(last.fresh[1].pen.width, 2);
    EXPECT_TRUE(sheet.lines.entry(1)[5].is_empty());
    EXPECT_TRUE(sheet.lines.entry(2)[5].is_empty());
}

TEST_F(DrawToolTest, LineFillsAndCommitsEntryZero)
{
    tool.choose_line();
    EXPECT_EQ(tool.pointer(), PointerShape::Crosshair);
    two_clicks(1000, 1000, 2000, 1500);
    EXPECT_EQ(sheet.lines.line_count, 1);
    // After the commit, the tool drops back to the normal pointer with no clicks pending.
    EXPECT_EQ(geometry(0), (std::array<double, 5>{1000, 1000, 2000, 1500, -1}));
    const LineEntry& e = sheet.lines.entry(0);
    EXPECT_TRUE(e[5].equals_number(10) && e[6].equals_number(20) && e[7].equals_number(30));
    EXPECT_TRUE(e[8].equals_number(1) && e[9].equals_number(2));
    EXPECT_EQ(tool.pointer(), PointerShape::Normal);
    EXPECT_FALSE(tool.line_mode());
    EXPECT_EQ(tool.click_count(), 0);
}

TEST_F(DrawToolTest, ShapesCommitTheirEntries)
{
    struct Case {
        const char* what;
        void (DrawTool::*choose)();
        std::array<double, 4> clicks;
        int line_count;
        std::vector<std::array<double, 5>> entries;
        std::vector<bool> coloured;
    } cases[] = {
        {"arrow upward",
         &DrawTool::choose_arrow,
         {1000, 2000, 1000, 1000},
         3,
         {{1000, 2000, 1000, 1000, -1}, {1100, 1100, 1000, 1000, -1}, {900, 1100, 1000, 1000, -1}},
         {true, false, false}},
        {"double line",
         &DrawTool::choose_dline,
         {1000, 1000, 2000, 1500},
         2,
         {{1000, 1000, 2000, 1500, -1}, {1040, 1000, 2040, 1500, -1}},
         {true, false}},
        {"rectangle",
         &DrawTool::choose_square,
         {2000, 2000, 1000, 1000},
         1,
         {{2000, 2000, 1000, 1000, 1}},
         {true}},
        {"circle",
         &DrawTool::choose_circle,
         {3000, 3000, 2500, 4000},
         1,
         {{3000, 3000, 500, 0, 2}},
         {true}},
    };
    // In the cases, each arrow head runs to the tip from 100 back and 100 to one side. The double
    // line's copy is shifted 40 in x, the double-line distance. The rectangle keeps its corners in
    // click order, and the circle stores its centre and a radius of 500, the horizontal distance
    // to the second click. Only each shape's first entry carries a colour.
    for (const Case& c : cases) {
        sheet.reset();
        (tool.*c.choose)();
        two_clicks(c.clicks[0], c.clicks[1], c.clicks[2], c.clicks[3]);
        EXPECT_EQ(sheet.lines.line_count, c.line_count) << c.what;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(geometry(static_cast<int>(i)), c.entries[i]) << c.what << " entry " << i;
            const LineEntry& e = sheet.lines.entry(static_cast<int>(i));
            EXPECT_EQ(!e[5].is_empty(), c.coloured[i]) << c.what << " entry " << i;
            EXPECT_TRUE(e[8].equals_number(1) && e[9].equals_number(2)) << c.what;
        }
    }
}

TEST_F(DrawToolTest, ArrowAfterLineLeavesLineCountFour)
{
    tool.choose_line();
    two_clicks(1000, 1000, 2000, 1500);
    tool.choose_arrow();
    two_clicks(1000, 1000, 2000, 1000);
    EXPECT_EQ(sheet.lines.line_count, 4);
    // The arrow's shaft takes entry 1 and its heads entries 2 and 3, after the line in entry 0.
    EXPECT_EQ(geometry(2), (std::array<double, 5>{1900, 900, 2000, 1000, -1}));
    EXPECT_EQ(geometry(3), (std::array<double, 5>{1900, 1100, 2000, 1000, -1}));
}

TEST_F(DrawToolTest, DeleteBoxBlanksEnclosedLinesAndEndsTheMode)
{
    tool.choose_line();
    two_clicks(1000, 1000, 2000, 2000);
    tool.choose_line();
    two_clicks(100, 100, 1000, 1000);
    tool.choose_delete_line();
    EXPECT_EQ(tool.pointer(), PointerShape::Question);
    two_clicks(500, 500, 2500, 2500);
    // The first line lies wholly inside the box and has its kind set to 0; the second starts at
    // 100, 100, outside the box, and keeps -1.
    EXPECT_TRUE(sheet.lines.entry(0)[4].equals_number(0));
    EXPECT_TRUE(sheet.lines.entry(1)[4].equals_number(-1));
    // The box's own entry is committed with an empty kind.
    EXPECT_EQ(sheet.lines.line_count, 3);
    EXPECT_TRUE(sheet.lines.entry(2)[4].is_empty());
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_FALSE(tool.delete_mode());
    // Only the box mode ends; the delete-line choice stays set.
    EXPECT_TRUE(tool.delete_line_mode());
    // A second box needs the menu again.
    two_clicks(500, 500, 2500, 2500);
    EXPECT_EQ(sheet.lines.line_count, 3);
}

TEST_F(DrawToolTest, DeleteBoxThatDeletesNothingSaysSo)
{
    tool.choose_delete_item();
    two_clicks(500, 500, 2500, 2500);
    ASSERT_EQ(messages.boxes.size(), 1u);
    // The box's entry is committed even though nothing was deleted, so the count is 1.
    EXPECT_EQ(messages.boxes[0].text, kNoLinesDeleted);
    EXPECT_EQ(messages.boxes[0].icon, MsgIcon::Information);
    EXPECT_EQ(sheet.lines.line_count, 1);
}

// Leaving a mode (Esc, a background double-click) ends the action under way: the
// next tool's first click fixes a new first point instead of finishing a shape from
// the old one.
class LeavingAModeTest : public DrawToolTest,
                         public ::testing::WithParamInterface<void (DrawTool::*)()> {};

TEST_P(LeavingAModeTest, EndsTheActionUnderWay)
{
    (tool.*GetParam())();
    click(500, 500);
    tool.leave_delete_mode();
    EXPECT_EQ(tool.pointer(), PointerShape::Normal);
    EXPECT_EQ(tool.click_count(), 0);
    EXPECT_FALSE(tool.gesture_under_way());
    click(900, 900); // ignored: the pointer is normal
    EXPECT_EQ(tool.click_count(), 0);

    tool.choose_square();
    click(1000, 1000);
    EXPECT_EQ(tool.click_count(), 1);
    click(2000, 1500);
    ASSERT_EQ(sheet.lines.line_count, 1);
    // The rectangle runs from the new first click, not from 500, 500.
    EXPECT_EQ(geometry(0), (std::array<double, 5>{1000, 1000, 2000, 1500, kLineRectangle}));
    EXPECT_TRUE(messages.boxes.empty()); // no delete box was applied
}

INSTANTIATE_TEST_SUITE_P(Tools, LeavingAModeTest,
                         ::testing::Values(&DrawTool::choose_delete_line,
                                           &DrawTool::choose_delete_item, &DrawTool::choose_line,
                                           &DrawTool::choose_arrow, &DrawTool::choose_circle));

TEST_F(DrawToolTest, RubberBandRedrawsThenDrawsTheBand)
{
    tool.choose_circle();
    click(3000, 3000);
    painter.ops.clear();
    tool.move(sheet, settings, 2500, 4000, false, painter, messages);
    ASSERT_FALSE(painter.ops.empty());
    // The recorded ops open with a 'C' and close with an 'O' whose third value is the radius 500,
    // drawn in the chosen colour.
    EXPECT_EQ(painter.ops.front().what, 'C');
    EXPECT_EQ(painter.ops.back().what, 'O');
    EXPECT_DOUBLE_EQ(painter.ops.back().c, 500);
    EXPECT_EQ(painter.ops.back().pen.colour, settings.colour);
}

TEST_F(DrawToolTest, DeleteBoxFollowsThePointerOnlyAfterDeleteLine)
{
    tool.choose_delete_item();
    click(500, 500);
    painter.ops.clear();
    tool.move(sheet, settings, 900, 900, false, painter, messages);
    for (const auto& op : painter.ops)
        EXPECT_NE(op.what, 'R');
    // Under the delete-item tool a move records no 'R' op; after choose_delete_line the last op is
    // one, drawn with style 1 and width 1 rather than the settings' width 2.
    tool.choose_delete_line();
    painter.ops.clear();
    tool.move(sheet, settings, 900, 900, false, painter, messages);
    ASSERT_FALSE(painter.ops.empty());
    EXPECT_EQ(painter.ops.back().what, 'R');
    EXPECT_EQ(painter.ops.back().pen.style, 1);
    EXPECT_EQ(painter.ops.back().pen.width, 1);
}

TEST_F(DrawToolTest, FinishingPast256IsOverflowWithTheToolIdle)
{
    struct Case {
        const char* what;
        void (DrawTool::*choose)();
        int start_count;
        int end_count;
        bool overflow;
    } cases[] = {
        {"line fills the last entry", &DrawTool::choose_line, 255, 256, false},
        {"line at the limit", &DrawTool::choose_line, 256, 256, true},
        {"arrow at the last entry", &DrawTool::choose_arrow, 255, 257, true},
        {"double line at the last entry", &DrawTool::choose_dline, 255, 256, true},
    };
    for (const Case& c : cases) {
        sheet.reset();
        // The table is filled with empty entries up to the starting count.
        sheet.lines.entries.resize(static_cast<size_t>(c.start_count));
        sheet.lines.line_count = c.start_count;
        (tool.*c.choose)();
        click(1000, 1000);
        bool overflow = false;
        try {
            // A line needs one entry, an arrow three and a double line two. From 255 the line
            // fits, the arrow stops at 257 and the double line at 256, and both of those raise
            // overflow.
            click(2000, 1500);
        } catch (const RunError& e) {
            overflow = e.code() == err::kOverflow;
        }
        EXPECT_EQ(overflow, c.overflow) << c.what;
        EXPECT_EQ(sheet.lines.line_count, c.end_count) << c.what;
        // Whether or not the commit overflowed, the tool ends idle with the normal pointer.
        EXPECT_EQ(tool.click_count(), 0) << c.what;
        EXPECT_EQ(tool.pointer(), PointerShape::Normal) << c.what;
    }
}
