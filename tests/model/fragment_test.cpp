/*
 * Tests copying a selection of items, labels and shapes into a Fragment and pasting it at an
 * offset. Each case starts from chain_design, where pump 0 feeds vessel 0 and vessel 0 feeds
 * control valve 0. It then checks the PasteResult: the refusal text, the pasted parts and the
 * dropped links. Pasted parts take the next numbers, and links among copied items are renamed to
 * the copies. Links to anything else are cut and listed. A paste that does not fit, or that holds
 * damaged data, changes nothing.
 */
#include "model/fragment.h"

#include "canvas_fixture.h"

#include <gtest/gtest.h>

using namespace flowrig;
using namespace flowrig::test;

namespace {

const Cell& cell(const Flowsheet& sheet, int attribute, Kind kind, int n)
{
    return sheet.at(attribute, slot_of(kind, n));
}

Selection parts(std::initializer_list<std::pair<Kind, int>> items)
{
    Selection s;
    for (auto [kind, n] : items)
        s.add(PartRef::item(kind, n));
    return s;
}

} // namespace

// The offset (300,300) moves anchors and connection ends alike, to 1800 and 3300. Each copy now
// names the other copy.
TEST(PasteTest, CopiesTakeTheNextNumbersAndLinksBetweenThemAreRemapped)
{
    Flowsheet sheet = chain_design();
    show_item(sheet, Kind::Pump, 1, 1500, 4500); // pumps 0 and 1 exist: the copy is pump 2
    const Fragment f = copy_fragment(sheet, parts({{Kind::Pump, 0}, {Kind::Vessel, 0}}));
    PasteResult r = paste_fragment(sheet, f, 300, 300);

    ASSERT_EQ(r.refusal, "");
    EXPECT_EQ(r.pasted, parts({{Kind::Pump, 2}, {Kind::Vessel, 1}}));
    EXPECT_EQ(sheet.count(Kind::Pump), 3);
    EXPECT_EQ(sheet.count(Kind::Vessel), 2);
    // Pump 2 feeds vessel 1, and vessel 1 is fed by pump 2.
    EXPECT_EQ(cell(sheet, attr::kOutputKind, Kind::Pump, 2), Cell("Vessel"));
    EXPECT_EQ(cell(sheet, attr::kOutputNumber, Kind::Pump, 2), Cell(1));
    EXPECT_EQ(cell(sheet, attr::kInputKind, Kind::Vessel, 1), Cell("Pump"));
    EXPECT_EQ(cell(sheet, attr::kInputNumber, Kind::Vessel, 1), Cell(2));
    // Centres and connection ends moved with the paste.
    EXPECT_EQ(cell(sheet, attr::kAnchorX, Kind::Pump, 2), Cell(1800.0));
    EXPECT_EQ(cell(sheet, attr::kOutputEndX, Kind::Pump, 2), Cell(3300.0));
    EXPECT_EQ(cell(sheet, attr::kInputEndY, Kind::Vessel, 1), Cell(3300.0));
    EXPECT_EQ(sheet.item_places[slot_of(Kind::Vessel, 1)], (Placement{true, 2985, 2985}));
    // The originals are untouched.
    EXPECT_EQ(cell(sheet, attr::kOutputNumber, Kind::Pump, 0), Cell(0));
    EXPECT_EQ(cell(sheet, attr::kInputNumber, Kind::ControlValve, 0), Cell(0));
}

// Both links leave the copy, so both are listed under the original numbers, input first, and
// joined with a comma and a space.
TEST(PasteTest, LinksToItemsOutsideTheCopyAreDroppedAndReported)
{
    Flowsheet sheet = chain_design();
    PasteResult r = paste_fragment(sheet, copy_fragment(sheet, parts({{Kind::Vessel, 0}})), 0, 600);
    ASSERT_EQ(r.refusal, "");
    ASSERT_EQ(r.dropped.size(), 2u);
    EXPECT_EQ(r.dropped[0], (DroppedLink{Kind::Vessel, 0, Kind::Pump, 0}));
    EXPECT_EQ(r.dropped[1], (DroppedLink{Kind::Vessel, 0, Kind::ControlValve, 0}));
    EXPECT_EQ(dropped_links_text(r.dropped), "Vessel 0 to Pump 0, Vessel 0 to Control Valve 0");
    // Unlinked as a delete unlinks: the kind an empty text, number and ends 0.
    for (int a : {attr::kInputKind, attr::kOutputKind})
        EXPECT_EQ(cell(sheet, a, Kind::Vessel, 1), Cell(std::string()));
    for (int a : {attr::kInputNumber, attr::kOutputNumber, attr::kInputEndX, attr::kInputEndY,
                  attr::kOutputEndX, attr::kOutputEndY})
        EXPECT_EQ(cell(sheet, a, Kind::Vessel, 1), Cell(0.0)) << a;
    // The neighbours of the original still name the original.
    EXPECT_EQ(cell(sheet, attr::kOutputNumber, Kind::Pump, 0), Cell(0));
}

// Text numbers stay text when remapped, so "0" becomes "1". The divert valve's second output is
// renamed like its first output.
TEST(PasteTest, LinkNumbersKeepTheirFormAndADivertValvesSecondOutputIsRemapped)
{
    Flowsheet sheet = chain_design();
    // Divert valve 0: output 1 to control valve 0 (outside), output 2 to vessel 0.
    show_item(sheet, Kind::DivertValve, 0, 6000, 3000);
    const int d = slot_of(Kind::DivertValve, 0);
    sheet.at(attr::kOutputKind, d) = Cell("Control Valve");
    sheet.at(attr::kOutputNumber, d) = Cell("0");
    sheet.at(attr::kOutput2Kind, d) = Cell("Vessel");
    sheet.at(attr::kOutput2Number, d) = Cell("0");
    PasteResult r = paste_fragment(
        sheet,
        copy_fragment(sheet,
                      parts({{Kind::Vessel, 0}, {Kind::ControlValve, 0}, {Kind::DivertValve, 0}})),
        150, 0);
    ASSERT_EQ(r.refusal, "");
    // The vessel's output to the control valve (a text "0") now names the copy as "1".
    EXPECT_EQ(cell(sheet, attr::kOutputNumber, Kind::Vessel, 1), Cell("1"));
    EXPECT_EQ(cell(sheet, attr::kOutputNumber, Kind::DivertValve, 1), Cell("1"));
    EXPECT_EQ(cell(sheet, attr::kOutput2Kind, Kind::DivertValve, 1), Cell("Vessel"));
    EXPECT_EQ(cell(sheet, attr::kOutput2Number, Kind::DivertValve, 1), Cell("1"));
    ASSERT_EQ(r.dropped.size(), 1u); // the vessel's input from pump 0
    EXPECT_EQ(r.dropped[0].other, Kind::Pump);
}

// kPumpVessel is remapped only when its vessel was copied too. The vessel capacity text "0" is
// never remapped.
TEST(PasteTest, ALevelRulesVesselFollowsOnlyWhenItWasCopied)
{
    Flowsheet sheet = chain_design();
    sheet.at(attr::kPumpVessel, slot_of(Kind::Pump, 0)) = Cell("0");
    paste_fragment(sheet, copy_fragment(sheet, parts({{Kind::Pump, 0}, {Kind::Vessel, 0}})), 0, 0);
    EXPECT_EQ(cell(sheet, attr::kPumpVessel, Kind::Pump, 1), Cell("1"));
    paste_fragment(sheet, copy_fragment(sheet, parts({{Kind::Pump, 0}})), 0, 0);
    EXPECT_EQ(cell(sheet, attr::kPumpVessel, Kind::Pump, 2), Cell("0"));
    // A vessel's attribute 2 is its capacity, no reference.
    sheet.at(attr::kVesselCapacity, slot_of(Kind::Vessel, 0)) = Cell("0");
    paste_fragment(sheet, copy_fragment(sheet, parts({{Kind::Vessel, 0}})), 0, 0);
    EXPECT_EQ(cell(sheet, attr::kVesselCapacity, Kind::Vessel, 2), Cell("0"));
}

// Two labels and two shapes already exist, so the copies become labels 2 and 3 and shapes 2 and 3.
// Points move by (150,300), taking 1000 to 1150 and 1500 to 1800, but the radius stays the same.
// The label that was never dropped moves only its placement, from (1200,1200) to (1350,1500).
TEST(PasteTest, LabelsAndShapesComeAlongMovedAndTheOpenEntryStaysOpen)
{
    Flowsheet sheet = chain_design();
    const int dropped = add_label(sheet, "Feed", 600, 600);
    const int fresh = add_label(sheet, "Note", 1200, 1200, false);
    const int line = add_shape(sheet, kLineStraight, 1000, 1000, 2000, 1500);
    const int circle = add_shape(sheet, kLineCircle, 3000, 3000, 500, 0);
    sheet.lines.prepare_open_entry(3, 2); // a first click of the next shape
    sheet.lines.open_entry()[LineCell::kX1] = Cell(777.0);
    Selection s{PartRef::label(dropped), PartRef::label(fresh), PartRef::shape(line),
                PartRef::shape(circle)};
    PasteResult r = paste_fragment(sheet, copy_fragment(sheet, s), 150, 300);

    ASSERT_EQ(r.refusal, "");
    EXPECT_EQ(r.pasted, (Selection{PartRef::label(2), PartRef::label(3), PartRef::shape(2),
                                   PartRef::shape(3)}));
    EXPECT_EQ(sheet.labels.label_count, 4);
    EXPECT_EQ(sheet.labels.entry(2)[LabelCell::kX], Cell(1200.0));
    EXPECT_EQ(sheet.labels.entry(2)[LabelCell::kText], Cell("Feed"));
    EXPECT_TRUE(sheet.labels.entry(3)[LabelCell::kX].is_empty()); // never dropped: still so
    EXPECT_EQ(sheet.label_places[3], (Placement{true, 1350, 1500}));
    EXPECT_EQ(sheet.lines.line_count, 4);
    const LineEntry& l = sheet.lines.entry(2);
    EXPECT_EQ(l[LineCell::kX1], Cell(1150.0));
    EXPECT_EQ(l[LineCell::kY2], Cell(1800.0));
    EXPECT_EQ(l[LineCell::kRed], Cell(255));
    const LineEntry& c = sheet.lines.entry(3);
    EXPECT_EQ(c[LineCell::kX1], Cell(3150.0));
    EXPECT_EQ(c[LineCell::kRadius], Cell(500.0)); // a radius does not move
    EXPECT_EQ(sheet.lines.open_entry()[LineCell::kX1], Cell(777.0));
    EXPECT_EQ(sheet.lines.open_entry()[LineCell::kStyle], Cell(3));
}

// All three parts are left out, so the fragment is empty.
TEST(PasteTest, HiddenAndDeletedPartsAreNotCopied)
{
    Flowsheet sheet = chain_design();
    const int label = add_label(sheet, "Gone", 600, 600);
    sheet.labels.blank(label);
    const int shape = add_shape(sheet, kLineStraight, 1000, 1000, 2000, 2000);
    sheet.lines.blank(shape);
    Selection s{PartRef::item(Kind::Pump, 5), PartRef::label(label), PartRef::shape(shape)};
    EXPECT_TRUE(copy_fragment(sheet, s).empty());
}

struct RefusalCase {
    const char* name;
    Kind kind;
    int present; // items of the kind already in the design
    int copied;
    const char* message; // empty: the paste goes in
};

class PasteRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// A kind holds at most 20 items, so the paste is refused whole once present plus copied passes 20:
// 17 + 3 fits, but 18 + 3 leaves room for only 2. A refusal must leave the counts and item 19
// unchanged.
TEST_P(PasteRefusalTest, AKindPastTwentyRefusesTheWholePaste)
{
    const RefusalCase& c = GetParam();
    Flowsheet sheet = chain_design();
    for (int n = 0; n < c.present; ++n)
        show_item(sheet, c.kind, n, 600.0 + 150 * n, 6000);
    Fragment f = copy_fragment(sheet, parts({{Kind::Pump, 0}}));
    f.items.clear();
    for (int n = 0; n < c.copied; ++n) {
        Fragment::Item item;
        item.kind = c.kind;
        item.number = n;
        item.place = {true, 100, 100};
        f.items.push_back(item);
    }
    // A copy of the sheet taken before the paste, to show that a refusal changes nothing.
    const Flowsheet before = sheet;
    PasteResult r = paste_fragment(sheet, f, 0, 0);
    EXPECT_EQ(r.refusal, c.message);
    if (*c.message) {
        EXPECT_TRUE(r.pasted.empty());
        EXPECT_EQ(sheet.counts, before.counts);
        EXPECT_EQ(sheet.equipment.at(attr::kAnchorX, slot_of(c.kind, 19)),
                  before.equipment.at(attr::kAnchorX, slot_of(c.kind, 19)));
    } else {
        EXPECT_EQ(sheet.count(c.kind), c.present + c.copied);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, PasteRefusalTest,
    ::testing::Values(
        RefusalCase{"fits_exactly", Kind::Flowmeter, 17, 3, ""},
        RefusalCase{"one_too_many", Kind::Flowmeter, 18, 3,
                    "Nothing was pasted: the copy holds 3 Flowmeter items, and only 2 more fit "
                    "(20 items for each kind)"},
        RefusalCase{"full_kind", Kind::DivertValve, 20, 1,
                    "Nothing was pasted: the copy holds 1 Valve item, and only 0 more fit (20 "
                    "items for each kind)"},
        RefusalCase{"other_kind_has_room", Kind::Vessel, 19, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Each table is filled to its limit, with one entry more than its count. The same one-label,
// one-shape fragment is then refused for whichever table is full.
TEST(PasteTest, LabelsAndShapesPastTheirLimitsRefuseThePaste)
{
    Flowsheet sheet = chain_design();
    const int label = add_label(sheet, "A", 600, 600);
    const int shape = add_shape(sheet, kLineStraight, 1000, 1000, 2000, 2000);
    const Fragment f = copy_fragment(sheet, {PartRef::label(label), PartRef::shape(shape)});
    sheet.labels.label_count = kLabelLimit;
    sheet.labels.entries.resize(kLabelLimit + 1);
    EXPECT_EQ(paste_fragment(sheet, f, 0, 0).refusal,
              "Nothing was pasted: the copy holds 1 labels, and only 0 more fit (217 labels)");
    sheet.labels.label_count = 1;
    sheet.lines.line_count = kLineLimit;
    sheet.lines.entries.resize(kLineLimit + 1);
    EXPECT_EQ(paste_fragment(sheet, f, 0, 0).refusal,
              "Nothing was pasted: the copy holds 1 shape lines, and only 0 more fit (256 shape "
              "lines)");
}

// A text anchor makes the paste refuse as damaged, and neither the counts nor any placement
// change.
TEST(PasteTest, AFragmentWhosePositionsAreNoNumbersChangesNothing)
{
    Flowsheet sheet = chain_design();
    Fragment f = copy_fragment(sheet, parts({{Kind::Pump, 0}}));
    f.items[0].cells[attr::kAnchorX] = Cell("left");
    const Flowsheet before = sheet;
    PasteResult r = paste_fragment(sheet, f, 150, 150);
    EXPECT_EQ(r.refusal, "Nothing was pasted: the copied part of a design is damaged");
    EXPECT_EQ(sheet.counts, before.counts);
    EXPECT_EQ(sheet.item_places, before.item_places);
}
