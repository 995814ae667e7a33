/*
 * Tests the selection and the edits made on it. A Selection holds part references in a fixed
 * order. everything_shown gathers the parts that are drawn, and shape_group treats an arrow or
 * double line as one shape. move_selection and move_parts shift items, labels and shapes and carry
 * link ends with them. delete_selection clears items and their links and blanks labels and shapes.
 * design_extent and selection_extent bound what is drawn, pens included. Most cases start from
 * chain_design, whose pump, vessel and control valve are anchored at 1500, 3000 and 4500 across
 * and 3000 down. Their icons are 630 across here.
 */
#include "model/selection_edit.h"

#include "canvas_fixture.h"

#include <gtest/gtest.h>

using namespace flowrig;
using namespace flowrig::test;

TEST(SelectionTest, KeepsItemsByKindThenNumberThenLabelsThenShapes)
{
    Selection s;
    s.add(PartRef::shape(0));
    s.add(PartRef::label(3));
    s.add(PartRef::item(Kind::Flowmeter, 0));
    s.add(PartRef::item(Kind::Pump, 4));
    // Adding a part already held is ignored. Items sort by kind order, pumps before flowmeters,
    // then labels, then shapes.
    s.add(PartRef::item(Kind::Pump, 4));
    EXPECT_EQ(s.parts(),
              (std::vector<PartRef>{PartRef::item(Kind::Pump, 4), PartRef::item(Kind::Flowmeter, 0),
                                    PartRef::label(3), PartRef::shape(0)}));
    // toggle removes a part that is held and adds one that is not, so only label 1 is left.
    s.toggle(PartRef::label(3));
    s.toggle(PartRef::label(1));
    EXPECT_EQ(s.indices(Part::Label), std::vector<int>{1});
}

TEST(SelectionTest, EverythingShownLeavesOutWhatDrawsNothing)
{
    Flowsheet sheet = chain_design();
    // Raising the count without a placement leaves pump 1 numbered but not drawn.
    sheet.count(Kind::Pump) = 2; // pump 1 counted but not placed (deleted)
    add_label(sheet, "A", 600, 600);
    const int gone = add_label(sheet, "B", 600, 900);
    sheet.labels.blank(gone);
    // This shape is index 0 and is left out. Shape 1, the rectangle, is the first shape the result
    // holds.
    add_shape(sheet, kLineStraight, 0, 1000, 2000, 2000); // touches the edge: not drawn
    add_shape(sheet, kLineRectangle, 100, 100, 200, 200);
    const int deleted = add_shape(sheet, kLineCircle, 500, 500, 100, 0);
    sheet.lines.blank(deleted);
    EXPECT_EQ(
        everything_shown(sheet),
        (Selection{PartRef::item(Kind::Pump, 0), PartRef::item(Kind::Vessel, 0),
                   PartRef::item(Kind::ControlValve, 0), PartRef::label(0), PartRef::shape(1)}));
}

struct GroupCase {
    const char* name;
    int entry;
    std::vector<int> group;
};

class ShapeGroupTest : public ::testing::TestWithParam<GroupCase> {
protected:
    // 0: a red line; 1-3: an arrow (shaft and two colourless strokes to its tip);
    // 4-5: a double line; 6-7: a line and a colourless line that is no copy of it;
    // 8-9: a line and only one colourless stroke to its end.
    static Flowsheet drawing()
    {
        Flowsheet sheet;
        sheet.clear_design();
        add_shape(sheet, kLineStraight, 100, 100, 900, 100);
        add_shape(sheet, kLineStraight, 1000, 2000, 1000, 1000);
        add_shape(sheet, kLineStraight, 1100, 1100, 1000, 1000, false);
        add_shape(sheet, kLineStraight, 900, 1100, 1000, 1000, false);
        // Shapes 4 and 5 form a double line: the colourless copy is the same line moved 40 down.
        // Shape 7 is moved 40 across but ends at 4600, not 4500, so it is no copy.
        add_shape(sheet, kLineStraight, 1000, 3000, 2000, 3000);
        add_shape(sheet, kLineStraight, 1000, 3040, 2000, 3040, false);
        add_shape(sheet, kLineStraight, 1000, 4000, 2000, 4500);
        add_shape(sheet, kLineStraight, 1040, 4000, 2000, 4600, false);
        // Shape 9 is a single colourless stroke to the end of shape 8. An arrow needs two, so each
        // stays alone.
        add_shape(sheet, kLineStraight, 3000, 3000, 4000, 4000);
        add_shape(sheet, kLineStraight, 3900, 3900, 4000, 4000, false);
        return sheet;
    }
};

TEST_P(ShapeGroupTest, AnArrowOrADoubleLineIsOneShape)
{
    // The group does not depend on which member is asked: shaft 1 and stroke 3 both give {1, 2,
    // 3}.
    EXPECT_EQ(shape_group(drawing().lines, GetParam().entry), GetParam().group);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, ShapeGroupTest,
    ::testing::Values(GroupCase{"plain_line", 0, {0}}, GroupCase{"arrow_shaft", 1, {1, 2, 3}},
                      GroupCase{"arrow_stroke", 3, {1, 2, 3}}, GroupCase{"double_copy", 5, {4, 5}},
                      GroupCase{"no_copy", 7, {7}}, GroupCase{"line_of_no_copy", 6, {6}},
                      GroupCase{"lone_stroke", 9, {9}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MoveSelectionTest, MovedItemsAreDroppedAtTheirNewCentresAndLinesFollow)
{
    Flowsheet sheet = chain_design();
    FixedSizes sizes;
    // The returned offset is the part actually made. It equals the asked offset when nothing
    // reaches the edge.
    Offset done = move_selection(
        sheet, {PartRef::item(Kind::Pump, 0), PartRef::item(Kind::Vessel, 0)}, {15, -150}, sizes);
    EXPECT_EQ(done, (Offset{15, -150}));
    const int p = slot_of(Kind::Pump, 0), v = slot_of(Kind::Vessel, 0),
              c = slot_of(Kind::ControlValve, 0);
    EXPECT_EQ(sheet.at(attr::kAnchorX, p), Cell(1515.0));
    // The placement is the new centre less half the 630 icon: 1515 - 315 = 1200 across, 3000 - 150
    // - 315 = 2535 down.
    EXPECT_EQ(sheet.item_places[p], (Placement{true, 1200, 2535}));
    // Both ends of each link follow: pump to vessel, vessel to the valve that stayed.
    EXPECT_EQ(sheet.at(attr::kOutputEndX, p), Cell(3015.0));
    EXPECT_EQ(sheet.at(attr::kInputEndX, v), Cell(1515.0));
    // The control valve did not move, but its input end follows the moved vessel to 3000 - 150 =
    // 2850. The vessel's output end stays at the valve's 4500.
    EXPECT_EQ(sheet.at(attr::kInputEndY, c), Cell(2850.0));
    EXPECT_EQ(sheet.at(attr::kOutputEndX, v), Cell(4500.0));
}

TEST(MoveSelectionTest, AnItemNeverDroppedMovesFromTheMiddleOfItsIconAndIsMarked)
{
    Flowsheet sheet;
    sheet.clear_design();
    sheet.count(Kind::Pump) = 1;
    // Only a placement is set, no anchor, as for an item never dropped.
    sheet.item_places[0] = {true, 60, 2100};
    FixedSizes sizes;
    move_selection(sheet, {PartRef::item(Kind::Pump, 0)}, {150, 0}, sizes);
    // The anchor starts from the icon's middle, 60 + 315, before the 150 offset is added.
    EXPECT_EQ(sheet.at(attr::kAnchorX, 0), Cell(60.0 + 315 + 150));
    EXPECT_EQ(sheet.at(attr::kAnchorY, 0), Cell(2100.0 + 315));
    // The moved item gets "y" in its drag-mark cell.
    EXPECT_EQ(sheet.at(attr::kDragMark, 0), Cell("y"));
}

TEST(MoveSelectionTest, LabelsTakeTheirCentreAndShapesTheirPoints)
{
    Flowsheet sheet = chain_design();
    const int dropped = add_label(sheet, "A", 600, 600);
    const int fresh = add_label(sheet, "B", 600, 1200, false);
    const int circle = add_shape(sheet, kLineCircle, 3000, 3000, 400, 0);
    const int rect = add_shape(sheet, kLineRectangle, 100, 100, 200, 200);
    FixedSizes sizes;
    move_selection(sheet,
                   {PartRef::label(dropped), PartRef::label(fresh), PartRef::shape(circle),
                    PartRef::shape(rect)},
                   {30, 45}, sizes);
    // The dropped label's X cell moves by the 30 offset from its stored value.
    EXPECT_EQ(sheet.labels.entry(dropped)[LabelCell::kX], Cell(1080.0));
    // The label never dropped starts from its placement, 1200 + 150 down, before the 45 offset.
    EXPECT_EQ(sheet.labels.entry(fresh)[LabelCell::kY], Cell(1200.0 + 150 + 45));
    EXPECT_EQ(sheet.label_places[fresh], (Placement{true, 630, 1245}));
    EXPECT_EQ(sheet.lines.entry(circle)[LineCell::kX1], Cell(3030.0));
    // A circle moves its centre point, and its radius cell is left unchanged.
    EXPECT_EQ(sheet.lines.entry(circle)[LineCell::kRadius], Cell(400.0));
    EXPECT_EQ(sheet.lines.entry(rect)[LineCell::kY2], Cell(245.0));
}

struct EdgeCase {
    const char* name;
    Offset asked;
    Offset made;
};

class MoveAtTheEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(MoveAtTheEdgeTest, AMoveStopsBeforeAPositionWouldReachZero)
{
    Flowsheet sheet;
    sheet.clear_design();
    // The shape's lowest point is x = 100, y = 2000, so a move of -100 or more across would bring
    // x to zero.
    const int shape = add_shape(sheet, kLineStraight, 100, 2000, 900, 3000);
    FixedSizes sizes;
    EXPECT_EQ(move_selection(sheet, {PartRef::shape(shape)}, GetParam().asked, sizes),
              GetParam().made);
}

// An axis that would reach zero or below is dropped entirely, not cut to fit. Asking -100 across
// moves 0 across, while the other axis still moves.
INSTANTIATE_TEST_SUITE_P(Edges, MoveAtTheEdgeTest,
                         ::testing::Values(EdgeCase{"free", {-90, -150}, {-90, -150}},
                                           EdgeCase{"left_edge", {-100, -150}, {0, -150}},
                                           EdgeCase{"past_edge", {-150, 15}, {0, 15}},
                                           EdgeCase{"top_edge", {15, -2000}, {15, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MoveSelectionTest, PartsMoveByTheirOwnOffsets)
{
    Flowsheet sheet = chain_design();
    FixedSizes sizes;
    move_parts(sheet,
               {{PartRef::item(Kind::Pump, 0), {0, 150}},
                {PartRef::item(Kind::ControlValve, 0), {0, -150}}},
               sizes);
    // The pump moves down and the control valve moves up by their own offsets. The vessel is not
    // listed, so it stays at 3000.
    EXPECT_EQ(sheet.at(attr::kAnchorY, slot_of(Kind::Pump, 0)), Cell(3150.0));
    EXPECT_EQ(sheet.at(attr::kAnchorY, slot_of(Kind::ControlValve, 0)), Cell(2850.0));
    EXPECT_EQ(sheet.at(attr::kAnchorY, slot_of(Kind::Vessel, 0)), Cell(3000.0));
}

TEST(DeleteSelectionTest, ItemsGoWithTheirLinksAndLabelsAndShapesAreBlanked)
{
    Flowsheet sheet = chain_design();
    const int label = add_label(sheet, "A", 600, 600);
    const int shape = add_shape(sheet, kLineStraight, 100, 100, 900, 900);
    delete_selection(sheet, {PartRef::item(Kind::Vessel, 0), PartRef::item(Kind::ControlValve, 0),
                             PartRef::label(label), PartRef::shape(shape)});
    const int p = slot_of(Kind::Pump, 0);
    // Pump 0's output linked the deleted vessel, so its kind becomes empty text and its end goes
    // to 0.
    EXPECT_EQ(sheet.at(attr::kOutputKind, p), Cell(std::string()));
    EXPECT_EQ(sheet.at(attr::kOutputEndX, p), Cell(0.0));
    EXPECT_FALSE(sheet.is_placed(slot_of(Kind::Vessel, 0)));
    EXPECT_FALSE(sheet.is_placed(slot_of(Kind::ControlValve, 0)));
    // The count stays at 1, so the deleted vessel's number is not given to a new vessel.
    EXPECT_EQ(sheet.count(Kind::Vessel), 1); // numbers are never given again
    EXPECT_TRUE(sheet.labels.is_deleted(label));
    EXPECT_FALSE(sheet.label_places[label].shown);
    // The deleted shape's kind cell becomes 0 and line_count still counts it, so later shape
    // indices do not shift.
    EXPECT_EQ(sheet.lines.entry(shape)[LineCell::kKind], Cell(0.0));
    EXPECT_EQ(sheet.lines.line_count, 1);
}

TEST(DesignExtentTest, CoversIconsLabelsConnectionsAndShapesWithTheirPens)
{
    FixedSizes sizes;
    Flowsheet sheet;
    sheet.clear_design();
    // An empty design has no extent at all, not a zero box.
    EXPECT_FALSE(design_extent(sheet, sizes));

    sheet = chain_design();
    // Icons from 1185 to 4815 across, 2685 to 3315 down.
    EXPECT_EQ(design_extent(sheet, sizes), (Box{1185, 2685, 4815, 3315}));
    add_label(sheet, "A", 600, 7000);
    add_shape(sheet, kLineCircle, 9000, 3000, 1000, 0); // 1 pixel pen: 7.5 twips each side
    // The circle adds its radius and half its pen: 9000 + 1000 + 7.5 = 10007.5 on the right and
    // 3000 - 1000 - 7.5 = 1992.5 on top.
    EXPECT_EQ(design_extent(sheet, sizes), (Box{600, 1992.5, 10007.5, 7300}));
    // Only the listed parts count: vessel 0's icon and the label, not the other icons or the
    // circle.
    EXPECT_EQ(selection_extent(sheet, {PartRef::item(Kind::Vessel, 0), PartRef::label(0)}, sizes),
              (Box{600, 2685, 3315, 7300}));
}

TEST(DesignExtentTest, AConnectionLineReachesPastItsIcons)
{
    FixedSizes sizes;
    Flowsheet sheet = chain_design();
    // The vessel's input end points far away (a stale end): the line is drawn there.
    sheet.at(attr::kInputEndX, slot_of(Kind::Vessel, 0)) = Cell(20000.0);
    // The connection line runs to the stale end, so the right edge is 20000 plus the 7.5 half pen.
    EXPECT_EQ(design_extent(sheet, sizes)->right, 20007.5);
}
