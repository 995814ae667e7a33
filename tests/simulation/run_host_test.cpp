// The canvas side of the flow colours and the icon rule of designs read from files.

#include "fakes.h"

#include "settings/settings_table.h"

#include <gtest/gtest.h>

namespace flowrig::testing {
namespace {

// Records every line with its pen and ignores the other shapes, so the test can read the pens that
// flow_line used.
class RecordingCanvas : public CanvasPainter {
public:
    void clear() override {}
    void line(double x1, double y1, double x2, double y2, const Pen& pen) override
    {
        lines.push_back({x1, y1, x2, y2, pen.colour});
        pens.push_back(pen);
    }
    void rectangle(double, double, double, double, const Pen&) override {}
    void circle(double, double, double, const Pen&) override {}
    std::vector<DrawnLine> lines;
    std::vector<Pen> pens;
};

// The painter reads the draw settings at each call, so a width changed between two calls shows
// only in the second pen; green is rgb(0, 128, 0) and grey rgb(128, 128, 128).
TEST(RunHostTest, FlowLinesUseTheCurrentStyleAndWidth)
{
    RecordingCanvas canvas;
    DrawSettings draw;
    CanvasFlowPainter painter(canvas, draw);
    draw.draw_style = 2;
    draw.draw_width = 3;
    painter.flow_line(1, 2, 3, 4, kFlowGreen);
    draw.draw_width = 5; // changed in the settings dialog during the run
    painter.flow_line(1, 2, 3, 4, kFlowGrey);
    ASSERT_EQ(canvas.pens.size(), 2u);
    EXPECT_EQ(canvas.pens[0].style, 2);
    EXPECT_EQ(canvas.pens[0].width, 3);
    EXPECT_EQ(canvas.pens[0].colour, rgb(0, 128, 0));
    EXPECT_EQ(canvas.pens[1].width, 5);
    EXPECT_EQ(canvas.pens[1].colour, rgb(128, 128, 128));
}

// Only a lower-case "y" shows the icon; "Y" and an empty mark do not.
TEST(RunHostTest, IconShownOnlyWithTheDragMark)
{
    Flowsheet sheet;
    sheet.at(attr::kDragMark, 3) = Cell("y");
    sheet.at(attr::kDragMark, 4) = Cell("Y");
    EXPECT_TRUE(icon_shown_by_mark(sheet, 3));
    EXPECT_FALSE(icon_shown_by_mark(sheet, 4));
    EXPECT_FALSE(icon_shown_by_mark(sheet, 5));
}

// The clock begins at 23:59:58 at 100 s; 3.7 s later the wall time reads 00:00:01, with the
// fraction dropped, while the seconds keep counting. A time text needs a two-digit hour, and hour
// 24 is rejected.
TEST(RunHostTest, SimulatedWallClockWrapsAtMidnight)
{
    SimulatedClock clock({23, 59, 58}, 100.0);
    clock.advance_to(103.7);
    EXPECT_EQ(time_text(clock.wall_time()), "00:00:01");
    EXPECT_DOUBLE_EQ(clock.monotonic_seconds(), 103.7);
    EXPECT_EQ(parse_time_text("07:05:09")->minute, 5);
    EXPECT_FALSE(parse_time_text("7:05:09"));
    EXPECT_FALSE(parse_time_text("24:00:00"));
}

} // namespace
} // namespace flowrig::testing
