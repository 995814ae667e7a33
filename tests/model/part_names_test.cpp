/*
 * Checks the one-line name given to each kind of part in a sample design. For an item the name is
 * its kind and number, then the items linked at its input and output ends. For a label it is the
 * text, and for a shape its form. Each parameter carries its own name, which becomes the test's
 * name.
 */
#include "model/part_names.h"

#include "canvas_fixture.h"

#include <gtest/gtest.h>

using namespace flowrig;
using namespace flowrig::test;

struct NameCase {
    const char* name;
    PartRef part;
    const char* said;
};

class PartNameTest : public ::testing::TestWithParam<NameCase> {
protected:
    // Flowmeter 0 -> pump 0 -> vessel 0 -> control valve 0; divert valve 0 feeds
    // vessel 1 and pump 1; a label on two lines; a line, an arrow and a circle.
    static Flowsheet design()
    {
        // Pump 0 through control valve 0 comes from chain_design. Only the flowmeter's link and
        // the divert valve's outputs are added here.
        Flowsheet sheet = chain_design();
        link_items(sheet, Kind::Flowmeter, 0, Kind::Pump, 0);
        show_item(sheet, Kind::Flowmeter, 0, 600, 3000);
        show_item(sheet, Kind::DivertValve, 0, 600, 6000);
        show_item(sheet, Kind::Vessel, 1, 3000, 6000);
        show_item(sheet, Kind::Pump, 1, 3000, 7000);
        const int d = slot_of(Kind::DivertValve, 0);
        sheet.at(attr::kOutputKind, d) = Cell("Vessel");
        // Output 1's number is text and output 2's number is a number. The valve's name uses both,
        // so part_name reads both forms.
        sheet.at(attr::kOutputNumber, d) = Cell("1");
        sheet.at(attr::kOutput2Kind, d) = Cell("Pump");
        sheet.at(attr::kOutput2Number, d) = Cell(1);
        // The label's "\r\n" is expected back as two spaces, "Feed  line", so the name fits one
        // line.
        add_label(sheet, "Feed\r\nline", 600, 600);
        add_shape(sheet, kLineStraight, 100, 100, 900, 100);
        // Shapes 1 to 3 make an arrow: a shaft and two colourless strokes to its tip at (1000,
        // 1000).
        add_shape(sheet, kLineStraight, 1000, 2000, 1000, 1000);
        add_shape(sheet, kLineStraight, 1100, 1100, 1000, 1000, false);
        add_shape(sheet, kLineStraight, 900, 1100, 1000, 1000, false);
        add_shape(sheet, kLineCircle, 3000, 3000, 400, 0);
        return sheet;
    }
};

TEST_P(PartNameTest, SaysWhatThePartIs)
{
    // A fresh design is built for each case, so no case sees another's changes.
    EXPECT_EQ(part_name(design(), GetParam().part), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, PartNameTest,
    ::testing::Values(NameCase{"linked_both_ways", PartRef::item(Kind::Pump, 0),
                               "Pump 0, from Flowmeter 0 to Vessel 0"},
                      NameCase{"input_only", PartRef::item(Kind::ControlValve, 0),
                               "Control Valve 0, from Vessel 0"},
                      NameCase{"output_only", PartRef::item(Kind::Flowmeter, 0),
                               "Flowmeter 0, to Pump 0"},
                      NameCase{"two_outputs", PartRef::item(Kind::DivertValve, 0),
                               "Valve 0, to Vessel 1 and Pump 1"},
                      NameCase{"unlinked", PartRef::item(Kind::Pump, 1), "Pump 1"},
                      NameCase{"label", PartRef::label(0), "Text: Feed  line"},
                      NameCase{"line", PartRef::shape(0), "Line"},
                      NameCase{"arrow_by_its_head", PartRef::shape(3), "Arrow"},
                      NameCase{"circle", PartRef::shape(4), "Circle"}),
    [](const auto& info) { return std::string(info.param.name); });
