/*
 * Tests how dropping, deleting and clearing items rewrite a Flowsheet, and how label cells are
 * stored. The fixture reaches an item's attributes through slot_of. Its link helper writes a
 * neighbour's kind name into one attribute and the neighbour's number into the next, so each test
 * sets up one or both sides of a connection before calling drop_item or delete_item. The cases pin
 * down which neighbour cells change, which link values are ignored or raise a RunError, and how
 * label text, limits and numbering behave.
 */
#include "model/editing.h"
#include "model/run_error.h"

#include <gtest/gtest.h>

using namespace flowrig;

namespace {

// A LabelStyle with only its text set, for tests where the rest of the style does not matter.
LabelStyle plain(const char* text)
{
    LabelStyle style;
    style.text = text;
    return style;
}

class EditingTest : public ::testing::Test {
protected:
    Cell& at(int attribute, Kind kind, int n) { return sheet.at(attribute, slot_of(kind, n)); }
    // The number is given either as a number or as text, and both forms must resolve to the same
    // item.
    void link(Kind kind, int n, int kind_attr, const Cell& name, const Cell& number)
    {
        at(kind_attr, kind, n) = name;
        at(kind_attr + 1, kind, n) = number;
    }
    void place(Kind kind, int n, double x, double y)
    {
        at(attr::kAnchorX, kind, n) = Cell(x);
        at(attr::kAnchorY, kind, n) = Cell(y);
    }
    bool is(int attribute, Kind kind, int n, double v)
    {
        return at(attribute, kind, n).equals_number(v);
    }
    // A cleared kind must be an empty text, so the check demands text as well as the value.
    bool is_empty_text(int attribute, Kind kind, int n)
    {
        return at(attribute, kind, n).equals_text("") && at(attribute, kind, n).is_text();
    }

    Flowsheet sheet;
};

} // namespace

// The loop assumes the end attributes form one unbroken run from the input end x to the second
// output end y.
TEST_F(EditingTest, DropOfAnUnlinkedItemSetsOnlyItsCentre)
{
    drop_item(sheet, Kind::Pump, 0, 3000, 2000);
    EXPECT_TRUE(is(attr::kAnchorX, Kind::Pump, 0, 3000));
    EXPECT_TRUE(is(attr::kAnchorY, Kind::Pump, 0, 2000));
    for (int a = attr::kInputEndX; a <= attr::kOutput2EndY; ++a)
        EXPECT_TRUE(is(a, Kind::Pump, 0, 0)) << a;
}

// Dropping at (3000,2000) sets pump 2's output end and control valve 1's input end to that point.
// The vessel's own ends take the neighbours' anchors, (1000,1500) and (5000,2500).
TEST_F(EditingTest, DropWritesBothSidesOfEachLink)
{
    // Vessel 0 fed by pump 2, feeding control valve 1 (number held as text).
    link(Kind::Vessel, 0, attr::kInputKind, "Pump", 2);
    link(Kind::Vessel, 0, attr::kOutputKind, "Control Valve", "1");
    place(Kind::Pump, 2, 1000, 1500);
    place(Kind::ControlValve, 1, 5000, 2500);
    drop_item(sheet, Kind::Vessel, 0, 3000, 2000);
    EXPECT_TRUE(is(attr::kOutputEndX, Kind::Pump, 2, 3000));
    EXPECT_TRUE(is(attr::kOutputEndY, Kind::Pump, 2, 2000));
    EXPECT_TRUE(is(attr::kInputEndX, Kind::Vessel, 0, 1000));
    EXPECT_TRUE(is(attr::kInputEndY, Kind::Vessel, 0, 1500));
    EXPECT_TRUE(is(attr::kInputEndX, Kind::ControlValve, 1, 3000));
    EXPECT_TRUE(is(attr::kInputEndY, Kind::ControlValve, 1, 2000));
    EXPECT_TRUE(is(attr::kOutputEndX, Kind::Vessel, 0, 5000));
    EXPECT_TRUE(is(attr::kOutputEndY, Kind::Vessel, 0, 2500));
}

// The flowmeter names its feeder only as "Valve" 1, so the valve's output that names Flowmeter 3,
// by number or by text, decides which end is written. Kind and number must both match, as the Pump
// 3 row shows. The other end stays 0.
TEST_F(EditingTest, DropIntoADivertValvePicksTheOutputThatNamesTheItem)
{
    struct Case {
        const char* what;
        Cell first_kind, first_number;
        int written_end; // 23 or 25
    } cases[] = {
        {"first output names it", "Flowmeter", 3, attr::kOutputEndX},
        {"first output names it as text", "Flowmeter", "3", attr::kOutputEndX},
        {"first output names another", "Vessel", 4, attr::kOutput2EndX},
        {"same number, other kind", "Pump", 3, attr::kOutput2EndX},
    };
    for (const Case& c : cases) {
        sheet.reset();
        link(Kind::Flowmeter, 3, attr::kInputKind, "Valve", 1);
        link(Kind::DivertValve, 1, attr::kOutputKind, c.first_kind, c.first_number);
        link(Kind::DivertValve, 1, attr::kOutput2Kind, "Flowmeter", 3);
        drop_item(sheet, Kind::Flowmeter, 3, 4000, 2600);
        int other = c.written_end == attr::kOutputEndX ? attr::kOutput2EndX : attr::kOutputEndX;
        EXPECT_TRUE(is(c.written_end, Kind::DivertValve, 1, 4000)) << c.what;
        EXPECT_TRUE(is(c.written_end + 1, Kind::DivertValve, 1, 2600)) << c.what;
        EXPECT_TRUE(is(other, Kind::DivertValve, 1, 0)) << c.what;
    }
}

// Both outputs are followed. Vessel 1 and pump 2 get (4000,4000) as their input end, and the
// valve's two output ends take their anchors.
TEST_F(EditingTest, DropOfADivertValveFollowsItsSecondOutput)
{
    link(Kind::DivertValve, 0, attr::kOutputKind, "Vessel", 1);
    link(Kind::DivertValve, 0, attr::kOutput2Kind, "Pump", 2);
    place(Kind::Vessel, 1, 6000, 3000);
    place(Kind::Pump, 2, 6000, 5000);
    drop_item(sheet, Kind::DivertValve, 0, 4000, 4000);
    EXPECT_TRUE(is(attr::kInputEndX, Kind::Vessel, 1, 4000));
    EXPECT_TRUE(is(attr::kInputEndX, Kind::Pump, 2, 4000));
    EXPECT_TRUE(is(attr::kInputEndY, Kind::Pump, 2, 4000));
    EXPECT_TRUE(is(attr::kOutputEndX, Kind::DivertValve, 0, 6000));
    EXPECT_TRUE(is(attr::kOutput2EndX, Kind::DivertValve, 0, 6000));
    EXPECT_TRUE(is(attr::kOutput2EndY, Kind::DivertValve, 0, 5000));
}

// A stale end of 777 is reset to 0 when the link names nothing ("Select", an empty text or the
// number 0). It is kept when the name is the item's own kind or a text that matches no kind.
TEST_F(EditingTest, DropLeavesEndsForNoLinkOrOwnKindOrOtherText)
{
    struct Case {
        Cell name;
        double input_end_after;
    } cases[] = {
        {"Select", 0}, {"", 0}, {0, 0}, {"Pump", 777}, {"Pumps", 777},
    };
    for (const Case& c : cases) {
        sheet.reset();
        at(attr::kInputEndX, Kind::Pump, 0) = Cell(777);
        link(Kind::Pump, 0, attr::kInputKind, c.name, 1);
        drop_item(sheet, Kind::Pump, 0, 100, 100);
        EXPECT_TRUE(is(attr::kInputEndX, Kind::Pump, 0, c.input_end_after)) << c.name.text();
    }
}

// A text that is no number raises kTypeMismatch, and 25 or -1 raise kOutOfBounds; in no case is a
// cell of another kind written.
TEST_F(EditingTest, BadLinkNumbersAreErrorsNotWritesIntoOtherKinds)
{
    struct Case {
        Cell number;
        int code;
    } cases[] = {{"abc", err::kTypeMismatch}, {25, err::kOutOfBounds}, {-1, err::kOutOfBounds}};
    for (const Case& c : cases) {
        sheet.reset();
        link(Kind::Pump, 0, attr::kOutputKind, "Vessel", c.number);
        try {
            drop_item(sheet, Kind::Pump, 0, 100, 100);
            ADD_FAILURE() << c.number.text();
        } catch (const RunError& e) {
            EXPECT_EQ(e.code(), c.code) << c.number.text();
        }
        // Slot 22 + 25 would have been control valve 3.
        EXPECT_TRUE(is(attr::kInputEndX, Kind::ControlValve, 3, 0));
    }
}

// Each neighbour's side of the link becomes an empty kind with its number and ends set to 0. Every
// attribute of the vessel becomes the number 0. The count stays 3, so later item numbers keep
// their meaning.
TEST_F(EditingTest, DeletingUnlinksBothNeighbours)
{
    link(Kind::Vessel, 2, attr::kInputKind, "Pump", 0);
    link(Kind::Vessel, 2, attr::kOutputKind, "Control Valve", 1);
    link(Kind::Pump, 0, attr::kOutputKind, "Vessel", "2"); // text form
    at(attr::kOutputEndX, Kind::Pump, 0) = Cell(3000);
    at(attr::kOutputEndY, Kind::Pump, 0) = Cell(2000);
    link(Kind::ControlValve, 1, attr::kInputKind, "Vessel", "2");
    at(attr::kInputEndX, Kind::ControlValve, 1) = Cell(3000);
    sheet.count(Kind::Vessel) = 3;
    place(Kind::Vessel, 2, 3000, 2000);
    delete_item(sheet, Kind::Vessel, 2);
    EXPECT_TRUE(is_empty_text(attr::kOutputKind, Kind::Pump, 0));
    EXPECT_TRUE(is(attr::kOutputNumber, Kind::Pump, 0, 0));
    EXPECT_TRUE(is(attr::kOutputEndX, Kind::Pump, 0, 0));
    EXPECT_TRUE(is(attr::kOutputEndY, Kind::Pump, 0, 0));
    EXPECT_TRUE(is_empty_text(attr::kInputKind, Kind::ControlValve, 1));
    EXPECT_TRUE(is(attr::kInputNumber, Kind::ControlValve, 1, 0));
    EXPECT_TRUE(is(attr::kInputEndX, Kind::ControlValve, 1, 0));
    for (int a = 0; a < kAttributeCount; ++a)
        EXPECT_TRUE(at(a, Kind::Vessel, 2) == Cell(0.0)) << a;
    EXPECT_EQ(sheet.count(Kind::Vessel), 3);
}

// Both outputs name pumps, so only the number tells them apart. Deleting pump 1 clears output 2,
// and deleting pump 3 clears output 1, while the other output keeps "Pump".
TEST_F(EditingTest, DeletingAnItemFedByADivertValveClearsTheOutputThatNamesIt)
{
    struct Case {
        const char* what;
        int deleted_pump;
        int cleared_kind_attr; // 14 or 16
    } cases[] = {{"second output", 1, attr::kOutput2Kind}, {"first output", 3, attr::kOutputKind}};
    for (const Case& c : cases) {
        sheet.reset();
        link(Kind::DivertValve, 0, attr::kOutputKind, "Pump", 3);
        link(Kind::DivertValve, 0, attr::kOutput2Kind, "Pump", 1);
        at(attr::kOutputEndX, Kind::DivertValve, 0) = Cell(11);
        at(attr::kOutput2EndX, Kind::DivertValve, 0) = Cell(22);
        link(Kind::Pump, c.deleted_pump, attr::kInputKind, "Valve", 0);
        delete_item(sheet, Kind::Pump, c.deleted_pump);
        int kept =
            c.cleared_kind_attr == attr::kOutputKind ? attr::kOutput2Kind : attr::kOutputKind;
        int cleared_end =
            c.cleared_kind_attr == attr::kOutputKind ? attr::kOutputEndX : attr::kOutput2EndX;
        EXPECT_TRUE(is_empty_text(c.cleared_kind_attr, Kind::DivertValve, 0)) << c.what;
        EXPECT_TRUE(is(c.cleared_kind_attr + 1, Kind::DivertValve, 0, 0)) << c.what;
        EXPECT_TRUE(is(cleared_end, Kind::DivertValve, 0, 0)) << c.what;
        EXPECT_TRUE(at(kept, Kind::DivertValve, 0).equals_text("Pump")) << c.what;
    }
}

// Pump 2's back link uses the text "0" and is cleared like a numeric one, including its input end
// of 500.
TEST_F(EditingTest, DeletingADivertValveUnlinksBothOutputs)
{
    link(Kind::DivertValve, 0, attr::kOutputKind, "Vessel", 1);
    link(Kind::DivertValve, 0, attr::kOutput2Kind, "Pump", 2);
    link(Kind::Vessel, 1, attr::kInputKind, "Valve", 0);
    link(Kind::Pump, 2, attr::kInputKind, "Valve", "0");
    at(attr::kInputEndX, Kind::Pump, 2) = Cell(500);
    delete_item(sheet, Kind::DivertValve, 0);
    EXPECT_TRUE(is_empty_text(attr::kInputKind, Kind::Vessel, 1));
    EXPECT_TRUE(is_empty_text(attr::kInputKind, Kind::Pump, 2));
    EXPECT_TRUE(is(attr::kInputEndX, Kind::Pump, 2, 0));
}

// clear_sim_tables zeroes every item attribute except 36 and sets the item counts to 0. It also
// brings the line and label tables down to a count of 0 with exactly one entry each.
TEST_F(EditingTest, ClearSimEmptiesTablesAndKeepsAttribute36)
{
    at(attr::kAnchorX, Kind::Pump, 0) = Cell(100);
    at(36, Kind::Pump, 0) = Cell(5);
    sheet.count(Kind::Pump) = 4;
    sheet.lines.prepare_open_entry(0, 1);
    sheet.lines.commit();
    insert_label(sheet.labels, plain("a"));
    clear_sim_tables(sheet);
    EXPECT_TRUE(is(attr::kAnchorX, Kind::Pump, 0, 0));
    EXPECT_TRUE(is(36, Kind::Pump, 0, 5));
    EXPECT_EQ(sheet.count(Kind::Pump), 0);
    EXPECT_EQ(sheet.lines.line_count, 0);
    EXPECT_EQ(sheet.lines.entries.size(), 1u);
    EXPECT_EQ(sheet.labels.label_count, 0);
    EXPECT_EQ(sheet.labels.entries.size(), 1u);
}

// Cells 0 and 1 stay empty until the label is moved, and cells 6 and 10 both hold the size. Cells
// 7 and 8 hold flags as 1 or 0, with 7 following strike. Cell 9 holds the colour: rgb(255,255,0)
// stores as 65535, so red sits in the low byte and green in the next.
TEST(Labels, InsertRestyleAndReadBack)
{
    LabelTable labels;
    LabelStyle style{"Tank\r\nfarm", {"Arial", true, false, 12}, true, false, rgb(255, 255, 0)};
    ASSERT_EQ(insert_label(labels, style), 0);
    const LabelEntry& e = labels.entry(0);
    EXPECT_TRUE(e[0].is_empty() && e[1].is_empty());
    EXPECT_EQ(e[2].text(), "Tank\r\nfarm");
    EXPECT_TRUE(e[3].is_bool() && e[3].bool_value());
    EXPECT_TRUE(e[4].is_bool() && !e[4].bool_value());
    EXPECT_EQ(e[5].text(), "Arial");
    EXPECT_TRUE(e[6].equals_number(12) && e[10].equals_number(12));
    EXPECT_TRUE(e[7].equals_number(1) && e[8].equals_number(0));
    EXPECT_TRUE(e[9].equals_number(65535));

    // Rewriting the style after move keeps the position and adds no label.
    labels.move(0, 3000, 4000);
    style.strike = false;
    style.text = "Tank";
    write_label_style(labels.entry(0), style);
    EXPECT_EQ(labels.label_count, 1);
    EXPECT_TRUE(labels.entry(0)[0].equals_number(3000));
    EXPECT_TRUE(labels.entry(0)[7].equals_number(0));
    LabelStyle back = label_style(labels, 0);
    EXPECT_EQ(back.text, "Tank");
    EXPECT_EQ(back.font.name, "Arial");
    EXPECT_TRUE(back.font.bold);
    EXPECT_DOUBLE_EQ(back.font.size, 12);
    EXPECT_FALSE(back.strike);
}

// Each typed "\n", "\r" or "\r\n" becomes one "\r\n", so "\n\r" counts as two breaks.
TEST(Labels, TypedLineBreaksAreStoredAsCrLf)
{
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"Tank\nfarm", "Tank\r\nfarm"}, {"Tank\r\nfarm", "Tank\r\nfarm"},
        {"Tank\rfarm", "Tank\r\nfarm"}, {"\n\nTank\n", "\r\n\r\nTank\r\n"},
        {"a\n\rb", "a\r\n\r\nb"},       {"one line", "one line"},
    };
    for (const Case& c : cases) {
        LabelTable labels;
        LabelStyle style{c.typed, {"Arial", false, false, 10}, false, false, 0};
        ASSERT_EQ(insert_label(labels, style), 0);
        EXPECT_EQ(labels.entry(0)[2].text(), c.stored) << c.typed;
        write_label_style(labels.entry(0), style); // Edit text rewrites it the same way
        EXPECT_EQ(label_style(labels, 0).text, c.stored) << c.typed;
    }
}

// The 218th insert returns no value and leaves 217 labels and 217 entries. Blanking label 0 does
// not free its number.
TEST(Labels, TheLimitIs217AndDeletedNumbersAreNotReused)
{
    LabelTable labels;
    for (int i = 0; i < kLabelLimit; ++i)
        ASSERT_EQ(insert_label(labels, plain("x")), i);
    EXPECT_FALSE(insert_label(labels, plain("x")).has_value());
    EXPECT_EQ(labels.label_count, 217);
    EXPECT_EQ(labels.entries.size(), 217u);

    LabelTable few;
    insert_label(few, plain("a"));
    few.blank(0);
    EXPECT_EQ(insert_label(few, plain("b")), 1);
}

// A blanked label raises kTypeMismatch, and a number past the table raises kOutOfBounds.
TEST(Labels, ReadingADeletedOrMissingLabelIsAnError)
{
    LabelTable labels;
    insert_label(labels, plain("a"));
    labels.blank(0);
    struct Case {
        int index;
        int code;
    } cases[] = {{0, err::kTypeMismatch}, {5, err::kOutOfBounds}};
    for (const Case& c : cases) {
        try {
            label_style(labels, c.index);
            ADD_FAILURE() << c.index;
        } catch (const RunError& e) {
            EXPECT_EQ(e.code(), c.code);
        }
    }
}
