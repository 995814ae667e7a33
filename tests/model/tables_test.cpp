/*
 * Checks the flowsheet's fixed tables: the five kinds with their names and slot ranges, the
 * equipment table of attributes by slots, the line table with its open entry and commit count, and
 * the label table. Each table is driven through its own calls. Out-of-range access or a full table
 * must raise a RunError with a given code, and the counts must stay as they were.
 */
#include "model/flowsheet.h"
#include "model/run_error.h"

#include <gtest/gtest.h>

using namespace flowrig;

namespace {

TEST(Kinds, NamesAndSlots)
{
    // Each kind owns a run of slots from its base, so slot_of(kind, n) is the base plus n: Control
    // Valve 3 is 44 + 3 = 47, and slot base + 19 maps back to its kind.
    struct Case {
        Kind kind;
        const char* name;
        int base;
    } cases[] = {{Kind::Pump, "Pump", 0},
                 {Kind::Vessel, "Vessel", 22},
                 {Kind::ControlValve, "Control Valve", 44},
                 {Kind::DivertValve, "Valve", 66},
                 {Kind::Flowmeter, "Flowmeter", 88}};
    for (const Case& c : cases) {
        EXPECT_STREQ(kind_name(c.kind), c.name);
        EXPECT_EQ(slot_of(c.kind, 3), c.base + 3);
        EXPECT_EQ(kind_from_name(c.name), c.kind);
        EXPECT_EQ(kind_of_slot(c.base + 19), c.kind);
    }
    // Names match exactly, with case and spacing, so "pump", "Divert Valve" and the empty string
    // name no kind.
    for (const char* other : {"Select", "", "pump", "0", "Divert Valve"})
        EXPECT_FALSE(kind_from_name(other).has_value()) << other;
    EXPECT_FALSE(kind_of_link(Cell(0.0)).has_value());
}

TEST(EquipmentTable, StartsZeroAndGuardsItsBounds)
{
    EquipmentTable t;
    // Attribute 36 and slot 109 are the last valid indices, so the table holds 37 attributes by
    // 110 slots, which is five kinds of 22 slots each; every cell starts as the number 0.
    EXPECT_TRUE(t.at(36, 109).equals_number(0));
    EXPECT_TRUE(t.at(0, 0).is_number());
    // One past each end, and -1 on either axis, must each throw kOutOfBounds rather than return a
    // cell.
    for (auto [a, s] : {std::pair{37, 0}, std::pair{0, 110}, std::pair{-1, 0}, std::pair{0, -1}}) {
        try {
            t.at(a, s);
            ADD_FAILURE();
        } catch (const RunError& e) {
            EXPECT_EQ(e.code(), err::kOutOfBounds);
        }
    }
}

TEST(EquipmentTable, ClearingKeepsAttribute36AndRunValuesGoSeparately)
{
    EquipmentTable t;
    t.at(36, 5) = Cell("kept");
    t.at(35, 5) = Cell("gone");
    t.at(27, 7) = Cell(3.0);
    t.at(5, 22) = Cell(40.0);
    // The run-value clear zeroes (27, 7) but leaves (5, 22), a Vessel slot; the design clear then
    // zeroes attribute 35 and keeps attribute 36.
    t.clear_run_values();
    EXPECT_TRUE(t.at(27, 7).equals_number(0));
    EXPECT_TRUE(t.at(5, 22).equals_number(40)); // levels survive clear data
    t.clear_design();
    EXPECT_EQ(t.at(36, 5).text(), "kept");
    EXPECT_TRUE(t.at(35, 5).equals_number(0));
}

TEST(LineTable, OpenEntryAndCommit)
{
    LineTable t;
    // The open entry is appended but not counted until commit; its fields 8 and 9 hold the two
    // arguments given to prepare_open_entry.
    t.prepare_open_entry(1, 3);
    EXPECT_EQ(t.entries.size(), 1u);
    EXPECT_EQ(t.line_count, 0);
    EXPECT_TRUE(t.entry(0)[8].equals_number(1));
    EXPECT_TRUE(t.entry(0)[9].equals_number(3));
    t.commit();
    EXPECT_EQ(t.line_count, 1);
    t.prepare_open_entry(0, 1);
    t.prodraw_lines(1, 2, 3, 4, 0, 1); // head stroke goes one past the open entry
    EXPECT_EQ(t.line_count, 2);
    // entry(2) lies past the two counted lines, so fields 4 and 5 show what the head stroke wrote
    // there: -1 and an empty cell.
    EXPECT_TRUE(t.entry(2)[4].equals_number(-1));
    EXPECT_TRUE(t.entry(2)[5].is_empty());
}

TEST(LineTable, OverflowAt256KeepsTheCount)
{
    LineTable t;
    // The count is set straight to the limit of 256, so the next commit must overflow and leave
    // the count at 256.
    t.line_count = 256;
    t.prepare_open_entry(0, 1);
    try {
        t.commit();
        FAIL();
    } catch (const RunError& e) {
        EXPECT_EQ(e.code(), err::kOverflow);
    }
    EXPECT_EQ(t.line_count, 256);
}

TEST(LineTable, BlankAndClear)
{
    LineTable t;
    t.prepare_open_entry(0, 1);
    t.open_entry()[0] = Cell(5.0);
    t.commit();
    // blank turns every field of the entry into the number 0, the 5.0 included.
    t.blank(0);
    for (const Cell& c : t.entry(0))
        EXPECT_TRUE(c.is_number() && c.number_value() == 0);
    t.clear();
    EXPECT_EQ(t.line_count, 0);
    EXPECT_EQ(t.entries.size(), 1u);
}

TEST(LabelTable, InsertBlankAndLimit)
{
    LabelTable t;
    // begin_insert hands back the entry to fill, and commit_insert then counts it; move writes the
    // x position into field 0.
    LabelEntry& e = t.begin_insert();
    e[2] = Cell("Tank farm");
    t.commit_insert();
    EXPECT_EQ(t.label_count, 1);
    t.move(0, 100, 200);
    EXPECT_TRUE(t.entry(0)[0].equals_number(100));
    t.blank(0);
    EXPECT_TRUE(t.is_deleted(0));
    EXPECT_EQ(t.label_count, 1); // numbers are never given again
    // At kLabelLimit no new entry can be begun, even with label 0 deleted, because the count never
    // falls.
    t.label_count = kLabelLimit;
    EXPECT_THROW(t.begin_insert(), RunError);
}

TEST(Flowsheet, GridRowsCountEveryPlacedItem)
{
    Flowsheet f;
    // With nothing placed the grid has 7 rows; each placed item adds one, so a pump and a
    // flowmeter give 9.
    EXPECT_EQ(f.grid_row_count(), 7);
    f.count(Kind::Pump) = 1;
    f.count(Kind::Flowmeter) = 1;
    EXPECT_EQ(f.grid_row_count(), 9);
}

} // namespace
