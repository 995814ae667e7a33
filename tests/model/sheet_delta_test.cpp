#include "model/editing.h"
#include "model/sheet_delta.h"

#include <gtest/gtest.h>

#include <functional>

namespace flowrig {
namespace {

bool same(const Flowsheet& a, const Flowsheet& b)
{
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

TEST(SheetDelta, NoChangeIsEmpty)
{
    const Flowsheet sheet = sample();
    EXPECT_TRUE(SheetDelta::between(sheet, sheet).empty());
}

} // namespace
} // namespace flowrig
