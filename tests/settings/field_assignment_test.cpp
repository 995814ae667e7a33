// One field assignment, as --set, scenario events and the Python module give it:
// reading it, and applying settings and items' fields as the dialogs' Apply does.

#include "settings/field_assignment.h"

#include <gtest/gtest.h>

namespace flowrig {
namespace {

using What = AssignmentError::What;

TEST(FieldAssignmentTest, ReadsTargetsAndTellsWhyNot)
{
    // A case with no error must read; a case with an empty message checks only the kind of error,
    // not its text.
    struct Case {
        std::string text;
        std::optional<What> error; // nothing: read
        std::string message = "";
    };
    // Item numbers run from 0 to 19, so "Pump 20" is a form error like a bad number or kind name;
    // a known field with a bad value is a Value error, and a name that no kind or setting has is
    // Unknown.
    const Case cases[] = {
        {"Pump 0.manual=40", {}},
        {"Control Valve 19.input=Vessel 3", {}},
        {"Valve 2.adjustments=time", {}},
        {"settings.data_file=a=b.dat", {}}, // the first '=' ends the target
        {"settings.process_time=abc", {}},  // the dialog stores any text
        {"Pump 0.manual", What::Form,
         "takes KIND N.FIELD=VALUE or settings.NAME=VALUE, not 'Pump 0.manual'"},
        {"Pump 20.manual=1", What::Form},
        {"Pump x.manual=1", What::Form},
        {"Pumps 0.manual=1", What::Form},
        {"Pump 0.speed=1", What::Unknown, "unknown field 'Pump 0.speed'"},
        {"settings.speed=1", What::Unknown, "unknown setting 'settings.speed'"},
        {"Pump 0.low_level=2", What::Value, "Pump 0.low_level takes 0 or 1, not '2'"},
        {"Pump 0.flow_rate_output_control=tank_level", What::Value,
         "Pump 0.flow_rate_output_control takes manual or control_valve, not 'tank_level'"},
        {"Vessel 0.output=Tank 1", What::Value},
        {"settings.decimals=.0", What::Value},
        {"settings.cell_width=1e309", What::Value,
         "settings.cell_width takes a number between -1.8e308 and 1.8e308, not '1e309'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = parse_assignment(c.text);
        // For readable texts only the alternative held by the variant is checked; the fields of
        // one read are traced below.
        if (!c.error) {
            ASSERT_TRUE(std::holds_alternative<FieldAssignment>(parsed));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<AssignmentError>(parsed));
        const AssignmentError& e = std::get<AssignmentError>(parsed);
        EXPECT_EQ(e.what, *c.error);
        if (!c.message.empty()) {
            EXPECT_EQ(e.text, c.message);
        }
    }

    // The two-word kind name reads whole, the value keeps its space, and an item assignment
    // carries no setting pointer.
    auto parsed = std::get<FieldAssignment>(parse_assignment("Control Valve 19.input=Vessel 3"));
    EXPECT_EQ(parsed.kind, Kind::ControlValve);
    EXPECT_EQ(parsed.number, 19);
    EXPECT_EQ(parsed.field, find_field(Kind::ControlValve, "input"));
    EXPECT_EQ(parsed.value, "Vessel 3");
    EXPECT_EQ(parsed.setting, nullptr);
}

TEST(FieldAssignmentTest, SettingsAreStoredAsTheDialogsApplyStoresThem)
{
    SettingsTable table;
    // Each setting is stored as text, even "abc" for a number; only the decimals text is turned
    // into a format, ".000" becoming "##.000".
    for (const char* text : {"settings.process_time=2.5", "settings.capture_interval=abc",
                             "settings.data_file=/tmp/x.dat", "settings.decimals=.000"}) {
        auto a = std::get<FieldAssignment>(parse_assignment(text));
        apply_setting(table, *a.setting, a.value);
    }
    EXPECT_EQ(table.at(settings::kProcessTime), Cell("2.5"));
    EXPECT_EQ(table.at(settings::kCaptureInterval), Cell("abc"));
    EXPECT_EQ(table.at(settings::kDataFile), Cell("/tmp/x.dat"));
    EXPECT_EQ(table.at(settings::kNumberFormat), Cell("##.000"));
}

// Only a placed item takes an assignment; a refusal stores nothing.
TEST(FieldAssignmentTest, ItemsAreChangedOnlyWhenPlacedAndAccepted)
{
    Flowsheet sheet;
    // Two pumps are counted: pump 0 is shown in the window and pump 1 is marked placed by its drag
    // mark, so both accept, while pump 2 lies beyond the count.
    sheet.count(Kind::Pump) = 2;
    sheet.item_places[static_cast<size_t>(slot_of(Kind::Pump, 0))].shown = true;
    sheet.at(attr::kDragMark, slot_of(Kind::Pump, 1)) = Cell("y"); // read without a window
    auto set = [&](const char* text) {
        return apply_item_assignment(sheet, std::get<FieldAssignment>(parse_assignment(text)));
    };
    EXPECT_EQ(set("Pump 0.manual=40"), std::nullopt);
    EXPECT_EQ(sheet.at(attr::kPumpManualOutput, 0), Cell("40"));
    // An accepted item assignment also marks the item as configured.
    EXPECT_TRUE(sheet.at(attr::kConfigured, 0).is_true());
    EXPECT_EQ(set("Pump 1.manual=30"), std::nullopt);

    // The copy taken before the refusals lets the loop below compare every attribute of every
    // slot, proving that no refusal wrote anything.
    const Flowsheet before = sheet;
    EXPECT_EQ(set("Pump 2.manual=1"), Refusal{"Pump 2 is not placed in the design"});
    // Each refusal carries the message and, where given, the title and icon: text that is no
    // number, a position other than 0 or 2, an input of the same kind, and a value too large to
    // hold.
    EXPECT_EQ(set("Pump 0.manual=4x"), Refusal{kWrongInput});
    EXPECT_EQ(set("Pump 0.position=1"),
              (Refusal{"Position of Pump is incorrect, position can be 0 or 2 only", "Pump"}));
    EXPECT_EQ(set("Pump 0.input=Pump 1"), (Refusal{kSameTypeMessage, kAppTitle, MsgIcon::None}));
    EXPECT_EQ(set("Pump 0.manual=1e999"),
              (Refusal{"Error : Calculation overflow has occured, adjust data", kAppTitle,
                       MsgIcon::None}));
    for (int s = 0; s < kSlotCount; ++s)
        for (int a = 0; a < kAttributeCount; ++a)
            ASSERT_EQ(sheet.at(a, s), before.at(a, s)) << a << " " << s;
}

} // namespace
} // namespace flowrig
