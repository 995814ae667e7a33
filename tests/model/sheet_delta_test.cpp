/*
 * Tests that a SheetDelta undoes and redoes an edit to a flowsheet, whether it is taken by
 * comparing two whole designs or recorded by a SheetRecorder while the edit runs. same compares
 * every item cell, the counts, the placements and the line and label tables. Each case starts from
 * sample, edits a copy, then checks that undo restores the old side and redo the new one. Recorded
 * deltas also report which item slots and labels changed and whether shapes did. A line or label
 * entry the recorder was not told about must be named first, or finish throws.
 */
#include "model/editing.h"
#include "model/sheet_delta.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace flowrig {
namespace {

bool same(const Flowsheet& a, const Flowsheet& b)
{
    // Every cell of every slot is compared. A cell that changes only from text to number also
    // counts as a difference.
    for (int s = 0; s < kSlotCount; ++s)
        for (int at = 0; at < kAttributeCount; ++at)
            if (!(a.at(at, s) == b.at(at, s)))
                return false;
    return a.counts == b.counts && a.item_places == b.item_places &&
           a.label_places == b.label_places && a.lines.entries == b.lines.entries &&
           a.lines.line_count == b.lines.line_count && a.labels.entries == b.labels.entries &&
           a.labels.label_count == b.labels.label_count;
}

Flowsheet sample()
{
    Flowsheet sheet;
    // Pump 0 gets an anchor, an output kind, a placement, one committed line entry and one label,
    // so every table has content for the edits to change.
    sheet.reset();
    sheet.count(Kind::Pump) = 2;
    sheet.at(attr::kAnchorX, 0) = Cell(1500.0);
    sheet.at(attr::kOutputKind, 0) = Cell("Vessel");
    sheet.item_places[0] = {true, 60, 2100};
    sheet.lines.prepare_open_entry(0, 1);
    sheet.lines.commit();
    insert_label(sheet.labels, LabelStyle{"Feed", {}, false, false, 0xffffff});
    sheet.label_places[0] = {true, 60, 2496};
    return sheet;
}

struct DeltaCase {
    const char* name;
    std::function<void(Flowsheet&)> edit;
};

class SheetDeltaTest : public ::testing::TestWithParam<DeltaCase> {};

TEST_P(SheetDeltaTest, UndoAndRedoPutBackEitherSide)
{
    const Flowsheet before = sample();
    Flowsheet sheet = before;
    GetParam().edit(sheet);
    const Flowsheet after = sheet;
    // The precondition that the edit changed something, so an undo that does nothing cannot pass
    // by accident.
    ASSERT_FALSE(same(before, after));

    SheetDelta delta = SheetDelta::between(before, after);
    EXPECT_FALSE(delta.empty());
    delta.undo(sheet);
    EXPECT_TRUE(same(sheet, before));
    delta.redo(sheet);
    EXPECT_TRUE(same(sheet, after));
    // Only what changed is kept, never a whole design.
    EXPECT_LT(delta.bytes(), 40'000u);
}

const DeltaCase kCases[] = {
    {"one_cell", [](Flowsheet& s) { s.at(attr::kAnchorY, 0) = Cell(300.0); }},
    {"text_to_number", [](Flowsheet& s) { s.at(attr::kOutputKind, 0) = Cell(0.0); }},
    {"counter", [](Flowsheet& s) { s.count(Kind::Vessel) = 1; }},
    {"placement",
     [](Flowsheet& s) {
         s.item_places[22] = {true, 84, 2100};
     }},
    {"shape_added",
     [](Flowsheet& s) {
         s.lines.prepare_open_entry(1, 2);
         s.lines.open_entry()[4] = Cell(kLineCircle);
         s.lines.commit();
     }},
    {"label_added",
     [](Flowsheet& s) {
         insert_label(s.labels, LabelStyle{"Tank", {}, true, false, 0});
         s.label_places[1] = {true, 66, 2497};
     }},
    {"label_deleted",
     [](Flowsheet& s) {
         s.labels.blank(0);
         s.label_places[0] = {};
     }},
    {"whole_design_cleared", [](Flowsheet& s) { s.clear_design(); }},
};

INSTANTIATE_TEST_SUITE_P(Edits, SheetDeltaTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An edit recorded as it is made, naming the shape and label entries it writes:
// its delta puts either side back as the whole-design comparison does, and tells
// the views what changed.
struct RecordedCase {
    const char* name;
    std::function<void(Flowsheet&, SheetRecorder&)> edit;
    std::vector<int> items; // the slots the views hear of
    std::vector<int> labels;
    bool shapes;
};

class SheetRecorderTest : public ::testing::TestWithParam<RecordedCase> {};

TEST_P(SheetRecorderTest, RecordsWhatTheEditChanged)
{
    const Flowsheet before = sample();
    Flowsheet sheet = before;
    SheetDelta delta;
    {
        // The recorder lives only inside this block. Its finish gives the delta, and leaving the
        // block ends the recording before undo runs.
        SheetRecorder recorder(sheet);
        GetParam().edit(sheet, recorder);
        delta = recorder.finish();
    }
    const Flowsheet after = sheet;
    ASSERT_FALSE(same(before, after));
    delta.undo(sheet);
    EXPECT_TRUE(same(sheet, before));
    delta.redo(sheet);
    EXPECT_TRUE(same(sheet, after));
    const SheetChange change = delta.change();
    EXPECT_EQ(change.items, GetParam().items);
    EXPECT_EQ(change.labels, GetParam().labels);
    EXPECT_EQ(change.shapes, GetParam().shapes);
    // After the recording the table notes nothing more.
    sheet.at(attr::kAnchorY, 5) = Cell(1.0);
}

const RecordedCase kRecorded[] = {
    {"one_cell",
     [](Flowsheet& s, SheetRecorder&) { s.at(attr::kAnchorY, 0) = Cell(300.0); },
     {0},
     {},
     false},
    {"drop_reaches_the_linked_neighbour",
     [](Flowsheet& s, SheetRecorder&) {
         s.at(attr::kOutputNumber, 0) = Cell(0.0);
         // Pump 0 outputs to vessel 0, which is slot 22. Dropping the vessel moves pump 0's output
         // end too, so both slots are reported.
         s.at(attr::kInputKind, 22) = Cell("Pump");
         drop_item(s, Kind::Vessel, 0, 3000, 2000);
     },
     {0, 22},
     {},
     false},
    {"read_but_unchanged_cells_are_not_kept",
     [](Flowsheet& s, SheetRecorder&) {
         // Writing back the value the cell already holds is not a change. The counter change is
         // not reported as an item slot either.
         Cell& c = s.at(attr::kAnchorX, 0);
         c = Cell(1500.0);
         s.count(Kind::Vessel) = 1;
     },
     {},
     {},
     false},
    {"placement",
     [](Flowsheet& s, SheetRecorder&) {
         s.item_places[22] = {true, 84, 2100};
     },
     {22},
     {},
     false},
    {"shape_added",
     [](Flowsheet& s, SheetRecorder& r) {
         // The line table is named from its current line_count before the entry is added, so the
         // recorder covers the new entry.
         r.lines_from(s.lines.line_count);
         s.lines.prepare_open_entry(1, 2);
         s.lines.open_entry()[4] = Cell(kLineCircle);
         s.lines.commit();
     },
     {},
     {},
     true},
    {"label_added",
     [](Flowsheet& s, SheetRecorder& r) {
         // The label entry is named before insert_label writes it. Deleting, below, names entry 0
         // the same way.
         r.label(1);
         insert_label(s.labels, LabelStyle{"Tank", {}, true, false, 0});
         s.label_places[1] = {true, 66, 2497};
     },
     {},
     {1},
     false},
    {"label_deleted",
     [](Flowsheet& s, SheetRecorder& r) {
         r.label(0);
         s.labels.blank(0);
         s.label_places[0] = {};
     },
     {},
     {0},
     false},
    {"whole_design_cleared",
     [](Flowsheet& s, SheetRecorder& r) {
         // all_entries covers every line and label entry. Slot 0 is the only item slot sample
         // filled, so it is the only one reported.
         r.all_entries();
         s.clear_design();
     },
     {0},
     {0},
     true},
};

INSTANTIATE_TEST_SUITE_P(Edits, SheetRecorderTest, ::testing::ValuesIn(kRecorded),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SheetRecorder, AnEntryDroppedWithoutBeingNamedIsAFault)
{
    Flowsheet sheet = sample();
    SheetRecorder recorder(sheet);
    // The line entries are cleared without naming them to the recorder, so finish throws
    // std::logic_error.
    sheet.lines.clear();
    sheet.lines.entries.clear();
    EXPECT_THROW(recorder.finish(), std::logic_error);
}

TEST(SheetDelta, NoChangeIsEmptyAndPutsNothing)
{
    const Flowsheet sheet = sample();
    EXPECT_TRUE(SheetDelta::between(sheet, sheet).empty());
    // A step of the settings alone holds an empty delta: undoing it leaves the design.
    Flowsheet copy = sheet;
    // A default-constructed delta is empty, and its undo and redo leave the design as it was.
    SheetDelta().undo(copy);
    EXPECT_TRUE(same(copy, sheet));
    SheetDelta().redo(copy);
    EXPECT_TRUE(same(copy, sheet));
}

} // namespace
} // namespace flowrig
