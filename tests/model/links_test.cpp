/*
 * Tests the rules that read a number from a field's text and the calls that link one item to
 * another on a flowsheet, each in its own block of slots. The slot and round-half-even rules are
 * checked first, then link_output_item and link_input_item on a sheet whose anchors show which
 * slot each end was copied from. Failures arrive as RunError codes, which error_of turns into
 * plain ints so the cases can hold expected codes as data. The divert valve's two outputs, and how
 * a cell is read as an option or check state, close the file.
 */
#include "model/links.h"
#include "model/run_error.h"
#include "support/item_slots.h"

#include <gtest/gtest.h>

#include <string>

using namespace flowrig;
using namespace flowrig::attr;
using flowrig::testing::control_valve;
using flowrig::testing::divert_valve;
using flowrig::testing::pump;
using flowrig::testing::vessel;

namespace {

// Runs body and returns the RunError code it throws, or 0 when it returns normally. Any other
// exception passes through and fails the test.
int error_of(auto&& body)
{
    try {
        body();
    } catch (const RunError& e) {
        return e.code();
    }
    return 0;
}

// A sheet whose every item has its own anchor: x = 1000 + slot, y = 2000 + slot.
struct LinkFixture : ::testing::Test {
    Flowsheet sheet;
    // Each slot gets its own anchor, so an end coordinate equal to 1000 + n or 2000 + n proves the
    // end was copied from slot n.
    void SetUp() override
    {
        for (int s = 0; s < kSlotCount; ++s) {
            sheet.at(attr::kAnchorX, s) = Cell(1000.0 + s);
            sheet.at(attr::kAnchorY, s) = Cell(2000.0 + s);
        }
    }
    std::string text(int attribute, int slot) { return sheet.at(attribute, slot).text(); }
    double anchor_x(int slot) { return 1000.0 + slot; }
};

} // namespace

TEST(FieldValue, RoundsHalfToEven)
{
    struct Case {
        double value;
        int expected;
    };
    // Halves go to the even neighbour in both directions: 2.5 gives 2, 1.5 gives 2 and -1.5 gives
    // -2. Values off the half round to nearest: 19.49 gives 19.
    const Case cases[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},   {2.4, 2},    {2.6, 3},
                          {-0.5, 0}, {-1.5, -2}, {18.5, 18}, {19.49, 19}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(round_half_even(c.value), c.expected) << c.value;
    // A value too large for an int is reported as err::kOverflow, not wrapped or clamped.
    EXPECT_EQ(error_of([] { round_half_even(1e30); }), err::kOverflow);
}

// field_value skips leading spaces and reads the longest leading number. Empty text or text with
// no number reads as 0, so "2.5.1" stops at the second point.
TEST(FieldValue, ReadsTheLeadingNumber)
{
    EXPECT_EQ(field_value("  12abc"), 12);
    EXPECT_EQ(field_value("-3"), -3);
    EXPECT_EQ(field_value(""), 0);
    EXPECT_EQ(field_value("abc"), 0);
    EXPECT_EQ(field_value("2.5.1"), 2.5);
    // "1e999" parses but does not fit a double, so it raises kOverflow instead of becoming
    // infinity.
    EXPECT_EQ(error_of([] { field_value("1e999"); }), err::kOverflow);
}

TEST(NeighbourSlot, FieldValueAndPumpRule)
{
    struct Case {
        Kind kind;
        const char* text;
        NumberRule rule;
        int slot; // expected slot, or -1 when an error is expected
        int error;
    };
    // A kind's slot is its block start plus the rounded number. Vessel "" reads 0 and gives 22, so
    // "3" gives 25 and "2.5" rounds half-even to 2 and gives 24. PumpFromText requires the whole
    // text, trimmed, to be a number: "" and "4x" are type mismatches, while " 3.5 " rounds to 4. A
    // number outside the kind's block, including -1, is kOutOfBounds.
    const Case cases[] = {
        {Kind::Vessel, "3", NumberRule::FieldValue, 25, 0},
        {Kind::Vessel, "", NumberRule::FieldValue, 22, 0},
        {Kind::Vessel, "2.5", NumberRule::FieldValue, 24, 0},
        {Kind::Pump, "", NumberRule::FieldValue, 0, 0},
        {Kind::Pump, "", NumberRule::PumpFromText, -1, err::kTypeMismatch},
        {Kind::Pump, "4x", NumberRule::PumpFromText, -1, err::kTypeMismatch},
        {Kind::Pump, " 3.5 ", NumberRule::PumpFromText, 4, 0},
        // The pump rule applies only to pumps.
        {Kind::Flowmeter, "", NumberRule::PumpFromText, 88, 0},
        // No link may leave the kind's block of items.
        {Kind::DivertValve, "20", NumberRule::FieldValue, -1, err::kOutOfBounds},
        {Kind::ControlValve, "-1", NumberRule::FieldValue, -1, err::kOutOfBounds},
        {Kind::Pump, "-1", NumberRule::PumpFromText, -1, err::kOutOfBounds},
    };
    for (const Case& c : cases) {
        int slot = -1;
        int code = error_of([&] { slot = neighbour_slot(c.kind, c.text, c.rule); });
        EXPECT_EQ(code, c.error) << c.text;
        // The slot is only compared when no error is expected, because a throw leaves slot at its
        // initial -1.
        if (c.error == 0) {
            EXPECT_EQ(slot, c.slot) << c.text;
        }
    }
}

TEST(LinkableKind, OnlyTheOtherFourNamesExactly)
{
    EXPECT_EQ(linkable_kind(Kind::Pump, "Vessel"), Kind::Vessel);
    EXPECT_EQ(linkable_kind(Kind::Pump, "Valve"), Kind::DivertValve);
    // Only exact names are accepted: the item's own kind, other case, a trailing space, "Select",
    // "0" and the empty text all give no kind.
    for (const char* text : {"Pump", "Select", "pump", "0", "", "Vessel "})
        EXPECT_FALSE(linkable_kind(Kind::Pump, text)) << text;
}

TEST_F(LinkFixture, OutputLinkNamesTheItemInTheNeighboursInput)
{
    // Both ends are written. Vessel 2's input end gets pump 0's anchor (2000 = 2000 + slot 0), and
    // pump 0's output end gets vessel 2's anchor (2024 = 2000 + slot 24).
    link_output_item(sheet, Kind::Pump, 0, "Vessel", "2");
    EXPECT_EQ(text(kInputKind, vessel(2)), "Pump");
    // The item number goes into the neighbour as text "0", not as a number.
    EXPECT_TRUE(sheet.at(kInputNumber, vessel(2)).is_text());
    EXPECT_EQ(text(kInputNumber, vessel(2)), "0");
    EXPECT_EQ(sheet.at(kInputEndX, vessel(2)).number_value(), anchor_x(pump(0)));
    EXPECT_EQ(sheet.at(kInputEndY, vessel(2)).number_value(), 2000.0);
    EXPECT_EQ(sheet.at(kOutputEndX, pump(0)).number_value(), anchor_x(vessel(2)));
    EXPECT_EQ(sheet.at(kOutputEndY, pump(0)).number_value(), 2024.0);
}

TEST_F(LinkFixture, InputLinkNamesTheItemInTheNeighboursOutput)
{
    // The neighbour's output names the item by its display kind "Control Valve", and its number as
    // text "5".
    link_input_item(sheet, Kind::ControlValve, 5, "Pump", "0", NumberRule::PumpFromText);
    EXPECT_EQ(text(kOutputKind, pump(0)), "Control Valve");
    EXPECT_EQ(text(kOutputNumber, pump(0)), "5");
    EXPECT_EQ(sheet.at(kOutputEndX, pump(0)).number_value(), anchor_x(control_valve(5)));
    EXPECT_EQ(sheet.at(kInputEndX, control_valve(5)).number_value(), anchor_x(pump(0)));
    EXPECT_EQ(sheet.at(kInputEndY, control_valve(5)).number_value(), 2000.0);
}

TEST_F(LinkFixture, TypesThatNameNoOtherKindLinkNothing)
{
    // Neither link call may change any cell of any slot for a type that names no linkable kind, so
    // the whole sheet is compared.
    Flowsheet before = sheet;
    for (const char* type : {"Select", "Pump", "pump", "0", "", "Flow meter"}) {
        link_input_item(sheet, Kind::Pump, 1, type, "2");
        link_output_item(sheet, Kind::Pump, 1, type, "2");
    }
    for (int s = 0; s < kSlotCount; ++s)
        for (int a = 0; a < kAttributeCount; ++a)
            ASSERT_EQ(sheet.at(a, s), before.at(a, s)) << a << "," << s;
}

TEST_F(LinkFixture, DivertValveKeepsOutputOneOnlyForTheItemItNames)
{
    const int valve = divert_valve(1);
    sheet.at(kOutputKind, valve) = Cell("Vessel");
    // Output 1 holds the number 2.0, not the text "2". Matching vessel 2 against it shows the
    // comparison reads the cell's value, and the rewrite stores text.
    sheet.at(kOutputNumber, valve) = Cell(2.0); // stored as a number by the valve's own dialog

    // Vessel 2 is output 1 already: output 1 is rewritten.
    link_input_item(sheet, Kind::Vessel, 2, "Valve", "1");
    // Vessel 2 is already named by output 1, so output 1 is rewritten and output 2 stays at "0".
    EXPECT_EQ(text(kOutputKind, valve), "Vessel");
    EXPECT_EQ(text(kOutputNumber, valve), "2");
    EXPECT_EQ(sheet.at(kOutputEndX, valve).number_value(), anchor_x(vessel(2)));
    EXPECT_EQ(text(kOutput2Kind, valve), "0");
    EXPECT_EQ(sheet.at(kInputEndX, vessel(2)).number_value(), anchor_x(valve));

    // Pump 3 takes output 2; then pump 4 replaces it there.
    link_input_item(sheet, Kind::Pump, 3, "Valve", "1");
    // An item that output 1 does not name goes to output 2. The end Y 2003 is pump 3's anchor
    // (2000 + slot 3).
    EXPECT_EQ(text(kOutput2Kind, valve), "Pump");
    EXPECT_EQ(text(kOutput2Number, valve), "3");
    EXPECT_EQ(sheet.at(kOutput2EndX, valve).number_value(), anchor_x(pump(3)));
    EXPECT_EQ(sheet.at(kOutput2EndY, valve).number_value(), 2003.0);
    link_input_item(sheet, Kind::Pump, 4, "Valve", "1");
    // A later item overwrites output 2 and leaves output 1 on vessel 2.
    EXPECT_EQ(text(kOutput2Number, valve), "4");
    EXPECT_EQ(sheet.at(kOutput2EndX, valve).number_value(), anchor_x(pump(4)));
    EXPECT_EQ(text(kOutputNumber, valve), "2");
}

TEST_F(LinkFixture, ItemBecomesOutputTwoWhileOutputOneIsUnset)
{
    // "Select" counts as an unset output 1, yet it is kept as it is while the new item takes
    // output 2.
    sheet.at(kOutputKind, divert_valve(0)) = Cell("Select");
    link_input_item(sheet, Kind::Flowmeter, 0, "Valve", "0");
    EXPECT_EQ(text(kOutputKind, divert_valve(0)), "Select");
    EXPECT_EQ(text(kOutput2Kind, divert_valve(0)), "Flowmeter");
    EXPECT_EQ(text(kOutput2Number, divert_valve(0)), "0");
}

TEST_F(LinkFixture, DivertValveOutputTwoUsesItsSecondEnd)
{
    // The OutputEnd argument chooses which of the valve's two output ends is written. Each
    // neighbour's input names the valve as "Valve".
    link_output_item(sheet, Kind::DivertValve, 0, "Vessel", "2", OutputEnd::First);
    link_output_item(sheet, Kind::DivertValve, 0, "Pump", "0", OutputEnd::Second,
                     NumberRule::PumpFromText);
    EXPECT_EQ(text(kInputKind, vessel(2)), "Valve");
    EXPECT_EQ(text(kInputKind, pump(0)), "Valve");
    EXPECT_EQ(sheet.at(kOutputEndX, divert_valve(0)).number_value(), anchor_x(vessel(2)));
    EXPECT_EQ(sheet.at(kOutput2EndX, divert_valve(0)).number_value(), anchor_x(pump(0)));
    EXPECT_EQ(sheet.at(kOutput2EndY, divert_valve(0)).number_value(), 2000.0);
}

TEST_F(LinkFixture, ChangingAnOutputLeavesTheEarlierNeighbourLinked)
{
    // Relinking the output does not clear the first neighbour: vessel 1 still names the pump,
    // while the pump's end moves to vessel 2.
    link_output_item(sheet, Kind::Pump, 0, "Vessel", "1");
    link_output_item(sheet, Kind::Pump, 0, "Vessel", "2");
    EXPECT_EQ(text(kInputKind, vessel(1)), "Pump");
    EXPECT_EQ(text(kInputKind, vessel(2)), "Pump");
    EXPECT_EQ(sheet.at(kOutputEndX, pump(0)).number_value(), anchor_x(vessel(2)));
}

TEST_F(LinkFixture, PumpNumberThatIsNoNumberWritesNothing)
{
    Flowsheet before = sheet;
    // The empty pump number fails PumpFromText before any cell is written, so neither the pump's
    // input nor the valve's output end changes.
    EXPECT_EQ(error_of([&] {
                  link_output_item(sheet, Kind::ControlValve, 0, "Pump", "", OutputEnd::First,
                                   NumberRule::PumpFromText);
              }),
              err::kTypeMismatch);
    EXPECT_EQ(sheet.at(kInputKind, pump(0)), before.at(kInputKind, pump(0)));
    EXPECT_EQ(sheet.at(kOutputEndX, control_valve(0)), before.at(kOutputEndX, control_valve(0)));
}

TEST(CellForms, OptionAndCheckStates)
{
    struct Case {
        Cell cell;
        int option; // 0, 1, or -1 for error 13
        int check;  // 0, 1, 2, or -13 / -380 for those errors
    };
    // An option is on for any non-zero number, true, "1" or "True". Text that is not a number, or
    // is empty, is a type mismatch. A check state takes only 0, 1 or 2. True and -1 give 380, and
    // any text other than a number gives 13, even "True". An empty cell reads as off and
    // unchecked.
    const Case cases[] = {
        {Cell::boolean(true), 1, -380},
        {Cell::boolean(false), 0, 0},
        {Cell(0.0), 0, 0},
        {Cell(1.0), 1, 1},
        {Cell(2.0), 1, 2},
        {Cell(-1.0), 1, -380},
        {Cell("1"), 1, 1},
        {Cell("True"), 1, -13},
        {Cell("false"), 0, -13},
        {Cell("abc"), -1, -13},
        {Cell(), 0, 0},
        {Cell(""), -1, -13},
    };
    for (const Case& c : cases) {
        bool on = false;
        int code = error_of([&] { on = option_state_of(c.cell); });
        if (c.option < 0)
            EXPECT_EQ(code, err::kTypeMismatch) << c.cell.text();
        else
            EXPECT_EQ(on, c.option == 1) << c.cell.text();
        int state = 0;
        code = error_of([&] { state = check_state_of(c.cell); });
        if (c.check < 0)
            EXPECT_EQ(code, -c.check) << c.cell.text();
        else
            EXPECT_EQ(state, c.check) << c.cell.text();
    }
}
