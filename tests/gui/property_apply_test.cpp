// Apply, storing, linking and filling of the property dialogs, driven as a user
// would: keys typed (or text pasted where keys cannot type it), entries picked,
// Apply and Okay clicked; the records are read back from the equipment table.

#include "support/dialogs_fakes.h"
#include "support/dialogs_layout.h"
#include "support/item_slots.h"

#include <QLabel>

#include <sstream>

using namespace flowrig;
using namespace flowrig::testing;

namespace {

// Exact texts the boxes must carry, compared in full against Box::text; kOverflow is also compared
// by pointer in apply_checks_in_order to choose the expected title and icon, so the table must use
// this constant and not a copy of its text.
constexpr const char* kBelowZero = "One or more values are set to below zero, adjust the value(s)";
constexpr const char* kAboveNineteen = "One or more Equipment numbers is set to greater then 19, 0 "
                                       "to 19 is the allowed equipment numbers";
constexpr const char* kOverflow = "Error : Calculation overflow has occured, adjust data";
constexpr const char* kTypeMismatch = "Error : Incompatable data error has occured, adjust data";

// Gives the kind-specific text that replaces the kPosition marker when a row expects a position
// refusal; the flowmeter's text alone admits position 1, which matches the flowmeter rows where
// rownum=1 is accepted. A kind outside the five cases gets the empty string.
const char* position_message(Kind kind)
{
    switch (kind) {
    case Kind::Pump: return "Position of Pump is incorrect, position can be 0 or 2 only";
    case Kind::Vessel: return "Position of Vessel is incorrect, position can be 0 or 2 only";
    case Kind::Flowmeter:
        return "Position of Flowmeter is incorrect, position can be 0, 1 or 2 only";
    case Kind::ControlValve:
        return "Position of Control Valve is incorrect, position can be 0 or 2 only";
    case Kind::DivertValve: return "Position of Valve is incorrect, position can be 0 or 2 only";
    }
    return "";
}

// The marker is recognised by pointer equality (c.message == kPosition), never by comparing text,
// so rows must name this variable itself.
const char* kPosition = "position";

// Edits as "field=text;field=~text": "~" pastes the text, otherwise it is typed;
// "combo>entry" picks a type from the list.
void edit(QWidget* d, const std::string& edits)
{
    // The edits are split on ';' and applied in the order written, so a row can control which
    // field holds a bad value first, as the "pump position first" and "pump below zero second"
    // rows need.
    std::stringstream in(edits);
    std::string item;
    while (std::getline(in, item, ';')) {
        // A trailing ';' or an empty edit string yields empty items, which are skipped, so ""
        // opens the dialog with its defaults untouched.
        if (item.empty())
            continue;
        // '>' is looked for before '=', so an item with a '>' is always treated as a pick from a
        // combo's list, e.g. "input_1_item>Vessel" picks "Vessel" in input_1_item.
        size_t pick_at = item.find('>');
        if (pick_at != std::string::npos) {
            pick(d, item.substr(0, pick_at).c_str(),
                 QString::fromStdString(item.substr(pick_at + 1)));
            continue;
        }
        // When an item has no '=', eq is npos and npos + 1 wraps to 0, so both the field name and
        // the text become the whole item.
        size_t eq = item.find('=');
        std::string name = item.substr(0, eq);
        std::string text = item.substr(eq + 1);
        // "rownum=~3" pastes "3", while "num_out_item=~" pastes the empty text, because only the
        // leading '~' is dropped; without '~' the text goes in as key presses, which the field may
        // refuse.
        if (!text.empty() && text[0] == '~')
            paste_into(d, name.c_str(), QString::fromStdString(text.substr(1)));
        else
            type_into(d, name.c_str(), QString::fromStdString(text));
    }
}

// Cells in a compact form: "t:..." text, "n:..." number, "b:1" / "b:0" truth.
Cell cell_of(const std::string& s)
{
    // The tag is the first character and the value starts after the two-character prefix, so
    // "n:250.5" becomes Cell(250.5), "b:0" becomes false and "t:" becomes an empty text cell; an
    // 'n' body that is not a number makes std::stod throw.
    std::string body = s.substr(2);
    if (s[0] == 'n')
        return Cell(std::stod(body));
    if (s[0] == 'b')
        return Cell::boolean(body == "1");
    return Cell(body);
}

// Walks every attribute of every slot with Cell's == and returns false at the first pair that
// differs, so the whole equipment table has to match, not just the edited slot.
bool same_sheet(const Flowsheet& a, const Flowsheet& b)
{
    for (int s = 0; s < kSlotCount; ++s)
        for (int x = 0; x < kAttributeCount; ++x)
            if (!(a.at(x, s) == b.at(x, s)))
                return false;
    return true;
}

// One row of the Apply checks: the dialog to open, the edits in edit()'s form, and the one message
// Apply must show.
struct ValidationCase {
    const char* name;
    Kind kind;
    const char* edits;
    const char* message; // nullptr: accepted
};

// Rows with two bad fields pin the order of the checks: a bad position is reported before a value
// below zero, below zero before a number above 19, and an overflow before a negative value. Rows
// expecting nullptr pin which fields are not checked at all, e.g. the flowmeter's flow and the
// divert valve's tank number.
const ValidationCase kValidation[] = {
    {"pump defaults", Kind::Pump, "", nullptr},
    {"pump position 2", Kind::Pump, "rownum=2", nullptr},
    {"pump position empty", Kind::Pump, "rownum=", nullptr},
    {"pump position 1", Kind::Pump, "rownum=1", kPosition},
    {"pump position 3", Kind::Pump, "rownum=~3", kPosition},
    {"pump position 10", Kind::Pump, "rownum=10", kPosition},
    {"pump position 22", Kind::Pump, "rownum=22", kPosition},
    {"pump position -1", Kind::Pump, "rownum=~-1", kPosition},
    {"pump manual 250", Kind::Pump, "pmanual=250", nullptr},
    {"pump manual negative", Kind::Pump, "pmanual=~-1", kBelowZero},
    {"pump high level negative", Kind::Pump, "hlevel=~-0.5", kBelowZero},
    {"pump low set negative", Kind::Pump, "plowsetspeed=~-3", kBelowZero},
    {"pump input 20", Kind::Pump, "ninputs=20", kAboveNineteen},
    {"pump tank 20", Kind::Pump, "plevelnumber=20", kAboveNineteen},
    {"pump valve 19", Kind::Pump, "pvalvenumber=19", nullptr},
    {"pump valve 20", Kind::Pump, "pvalvenumber=20", kAboveNineteen},
    {"pump huge number", Kind::Pump, "ninputs=99999999999999999999", kAboveNineteen},
    {"pump letters read as 0", Kind::Pump, "ninputs=~abc;num_out_item=~", nullptr},
    {"pump position first", Kind::Pump, "rownum=~3;ninputs=~-1;num_out_item=20", kPosition},
    {"pump below zero second", Kind::Pump, "num_out_item=20;ninputs=~-1", kBelowZero},
    {"pump overflow", Kind::Pump, "pmanual=~1e999", kOverflow},
    {"pump overflow beside a negative", Kind::Pump, "ninputs=~-1;llow=~1e400", kOverflow},
    {"vessel defaults", Kind::Vessel, "", nullptr},
    {"vessel position 1", Kind::Vessel, "angrow=1", kPosition},
    {"vessel volume 0", Kind::Vessel, "vesselcap=0", nullptr},
    {"vessel overfill 150", Kind::Vessel, "v1_overfil=150", nullptr},
    {"vessel flow negative", Kind::Vessel, "out_flow=~-2", kBelowZero},
    {"vessel input 20", Kind::Vessel, "vess_input_num=20", kAboveNineteen},
    {"flowmeter position 1", Kind::Flowmeter, "rownum=1", nullptr},
    {"flowmeter position 3", Kind::Flowmeter, "rownum=~3", kPosition},
    {"flowmeter tank negative", Kind::Flowmeter, "vlevelnumber=~-1", kBelowZero},
    {"flowmeter tank 20", Kind::Flowmeter, "vlevelnumber=20", kAboveNineteen},
    {"flowmeter flow unchecked", Kind::Flowmeter, "flow_in=~-5", nullptr},
    {"control valve position 1", Kind::ControlValve, "rownum=1", kPosition},
    {"control valve level unchecked", Kind::ControlValve, "vlevellevel=~-5", nullptr},
    {"control valve tank 20", Kind::ControlValve, "vlevelnumber=20", kAboveNineteen},
    {"control valve output 20", Kind::ControlValve, "output_2_num=20", kAboveNineteen},
    {"control valve pasted negative", Kind::ControlValve, "input_1_item>Vessel;input_1_num=~-1",
     kBelowZero},
    {"divert valve position 1", Kind::DivertValve, "rownum=1", kPosition},
    {"divert valve position 3", Kind::DivertValve, "rownum=3", kPosition},
    {"divert valve tank unchecked", Kind::DivertValve, "vlevelnumber=20", nullptr},
    {"divert valve output 2 20", Kind::DivertValve, "output_num_2=20", kAboveNineteen},
    {"divert valve pasted negative", Kind::DivertValve, "dv_output_1>Pump;output_num_1=~-1",
     kBelowZero},
    {"divert valve manual text", Kind::DivertValve, "mopen=abc", nullptr},
};

// One row of the storing checks: the item number to open, edits and clicks to make, and the cells
// Apply must leave. The tag in each expected cell is part of the check, so the pump's input number
// must come back as n:3, but the flowmeter's as t:3.
struct FormCase {
    const char* name;
    Kind kind;
    int item;
    const char* edits;
    const char* clicks; // check boxes and options clicked, "Check3;voptions0"
    std::vector<std::pair<int, const char*>> expected; // cells in cell_of's form
    bool fills_back = true; // reopening shows the fields as they were applied
};

// Attributes not named in a row's expected list are not checked. Named attributes the row never
// edits show the dialog's defaults after Apply, e.g. the pump's high level t:90 and high output
// t:100.
const FormCase kForms[] = {
    {"pump",
     Kind::Pump,
     1,
     "rownum=2;ninputs=3;pmanual=250;llow=12.5",
     "Check3;Check1",
     {{attr::kConfigured, "b:1"},
      {attr::kPosition, "t:2"},
      {attr::kInputKind, "t:0"},
      {attr::kInputNumber, "n:3"},
      {attr::kOutputKind, "t:0"},
      {attr::kOutputNumber, "n:0"},
      {attr::kPumpManual, "b:1"},
      {attr::kPumpManualOutput, "t:250"},
      {attr::kPumpValveMode, "b:0"},
      {attr::kPumpValve, "t:0"},
      {attr::kPumpProportional, "n:0"},
      {attr::kPumpHighRule, "n:1"},
      {attr::kPumpVessel, "t:0"},
      {attr::kPumpHighLevel, "t:90"},
      {attr::kPumpHighOutput, "t:100"},
      {attr::kPumpLowRule, "n:0"},
      {attr::kPumpLowLevel, "t:12.5"},
      {attr::kPumpLowOutput, "t:100"}}},
    {"pump valve mode",
     Kind::Pump,
     0,
     "rownum=",
     "Option1:1",
     {{attr::kPosition, "t:"},
      {attr::kPumpManual, "b:0"},
      {attr::kPumpValveMode, "b:1"},
      {attr::kPumpProportional, "n:1"}}},
    {"vessel",
     Kind::Vessel,
     3,
     "angrow=2;vess_input_num=4;vesselcap=0;v1_overfil=150",
     "",
     {{attr::kConfigured, "b:1"},
      {attr::kPosition, "t:2"},
      {attr::kInputKind, "t:0"},
      {attr::kInputNumber, "n:4"},
      {attr::kOutputKind, "t:0"},
      {attr::kOutputNumber, "n:0"},
      {attr::kVesselOutlet, "t:1"},
      {attr::kVesselCapacity, "t:0"},
      {attr::kVesselOverfill, "t:150"}}},
    {"flowmeter",
     Kind::Flowmeter,
     2,
     "rownum=1;flow_in=250.5;input_item_num=3",
     "voptions:0",
     {{attr::kConfigured, "b:1"},
      {attr::kPosition, "t:1"},
      {attr::kFlowmeterSetFlow, "t:250.5"},
      {attr::kFlowIn, "t:250.5"},
      {attr::kInputKind, "t:0"},
      {attr::kInputNumber, "t:3"},
      {attr::kOutputNumber, "t:0"},
      {attr::kFlowmeterLevelRule, "b:1"},
      {attr::kFlowmeterVessel, "t:0"},
      {attr::kFlowmeterLevel, "t:0"},
      {attr::kFlowmeterLevelOpen, "t:0"},
      {attr::kFlowmeterTimeRule, "b:0"},
      {attr::kFlowmeterMinutes, "t:1"},
      {attr::kFlowmeterTimeOpen, "t:0"},
      {attr::kFlowmeterManual, "b:0"},
      {attr::kFlowmeterManualOpen, "t:100"}}},
    {"control valve",
     Kind::ControlValve,
     5,
     "rownum=2;input_1_num=7;time_interval_tr=30",
     "voptions:1",
     {{attr::kConfigured, "b:1"},
      {attr::kPosition, "t:2"},
      {attr::kInputKind, "t:0"},
      {attr::kInputNumber, "t:7"},
      {attr::kOutputKind, "t:0"},
      {attr::kOutputNumber, "t:0"},
      {attr::kControlLevelRule, "b:0"},
      {attr::kControlVessel, "t:0"},
      {attr::kControlLevel, "t:0"},
      {attr::kControlLevelOpen, "t:0"},
      {attr::kControlTimeRule, "b:1"},
      {attr::kControlMinutes, "t:30"},
      {attr::kControlTimeOpen, "t:0"},
      {attr::kControlManual, "b:0"},
      {attr::kControlManualOpen, "t:100"}}},
    {"divert valve",
     Kind::DivertValve,
     1,
     "rownum=2;dv_input_num=1;output_num_2=5;mopen=abc",
     "",
     {{attr::kConfigured, "b:1"},
      {attr::kPosition, "n:2"},
      {attr::kInputKind, "t:0"},
      {attr::kInputNumber, "n:1"},
      {attr::kOutputKind, "t:0"},
      {attr::kOutputNumber, "n:0"},
      {attr::kOutput2Kind, "t:0"},
      {attr::kOutput2Number, "n:5"},
      {attr::kDivertLevelRule, "b:0"},
      {attr::kDivertVessel, "t:0"},
      {attr::kDivertLevel, "t:0"},
      {attr::kDivertLevelShare, "t:0"},
      {attr::kDivertTimeRule, "b:0"},
      {attr::kDivertMinutes, "t:0"},
      {attr::kDivertTimeShare, "t:0"},
      {attr::kDivertManual, "b:1"},
      {attr::kDivertManualShare, "t:abc"}}},
    // The position is stored as a number, so the empty text comes back as "0".
    {"divert valve empty position",
     Kind::DivertValve,
     0,
     "rownum=",
     "",
     {{attr::kPosition, "n:0"}},
     false},
};

// An item without ':' clicks the control of that name. A "group:index" item, e.g. "voptions:1",
// clicks the option at that index in the group with the left button; a non-numeric index makes
// std::stoi throw.
void click_controls(QWidget* d, const std::string& clicks)
{
    std::stringstream in(clicks);
    std::string item;
    while (std::getline(in, item, ';')) {
        if (item.empty())
            continue;
        size_t colon = item.find(':');
        if (colon == std::string::npos) {
            click(d, item.c_str());
        } else {
            int index = std::stoi(item.substr(colon + 1));
            QTest::mouseClick(option(d, item.substr(0, colon).c_str(), index), Qt::LeftButton);
        }
    }
}

} // namespace

// Every test builds its own DialogBench, so no records, boxes or redraw counts carry over from one
// test or data row to the next.
class PropertyApplyTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every test in the class.
    void initTestCase() { quiet_offscreen_warnings(); }

    // Each row carries only the table index, named after the case, so the test reads the case back
    // from kValidation.
    void apply_checks_in_order_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kValidation)); ++i)
            QTest::newRow(kValidation[i].name) << i;
    }
    // The edits are made first and must raise no box, so any box seen afterwards comes from Apply
    // itself.
    void apply_checks_in_order()
    {
        QFETCH(int, row);
        const ValidationCase& c = kValidation[row];
        DialogBench bench;
        // A neighbour the dialogs could name, to see that a refusal writes nothing anywhere.
        PropertyDialog* d = bench.open(c.kind, 2);
        edit(d, c.edits);
        QVERIFY2(bench.messages.boxes.empty(), "an edit was refused");
        // The whole table is copied before Apply so a refusal can be shown to change no record,
        // including the neighbours'.
        Flowsheet before = bench.sheet();
        apply(d);
        // An accepted Apply shows no box, marks the item configured and redraws exactly once.
        if (!c.message) {
            QVERIFY(bench.messages.boxes.empty());
            QCOMPARE(bench.cell(attr::kConfigured, d->slot()), Cell::boolean(true));
            QCOMPARE(bench.redraws, 1);
            return;
        }
        // A refusal shows exactly one box, even in rows with several bad fields.
        QCOMPARE(bench.messages.boxes.size(), size_t(1));
        const Box& box = bench.messages.boxes[0];
        // The overflow report uses the application's own title and no icon; every other refusal is
        // titled with the dialog's kind name and shows a warning icon.
        bool reported = c.message == kOverflow;
        const char* message = c.message == kPosition ? position_message(c.kind) : c.message;
        QCOMPARE(box.text, std::string(message));
        QCOMPARE(box.title, std::string(reported ? "Flowrig" : kind_name(c.kind)));
        QCOMPARE(box.icon, reported ? MsgIcon::None : MsgIcon::Warning);
        // A refusal leaves the table as it was, causes no redraw and leaves the dialog open for
        // correction.
        QVERIFY(same_sheet(before, bench.sheet()));
        QCOMPARE(bench.redraws, 0);
        QVERIFY(d->isVisible());
    }

    void apply_stores_each_field_in_its_form_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kForms)); ++i)
            QTest::newRow(kForms[i].name) << i;
    }
    // Edits go in before the clicks, then Apply runs once, and every listed cell is compared in
    // the slot that slot_of gives for the kind and item.
    void apply_stores_each_field_in_its_form()
    {
        QFETCH(int, row);
        const FormCase& c = kForms[row];
        DialogBench bench;
        PropertyDialog* d = bench.open(c.kind, c.item);
        edit(d, c.edits);
        click_controls(d, c.clicks);
        apply(d);
        QVERIFY(bench.messages.boxes.empty());
        const int slot = slot_of(c.kind, c.item);
        for (const auto& [attribute, cell] : c.expected) {
            Cell expected = cell_of(cell);
            const Cell& actual = bench.cell(attribute, slot);
            // On a mismatch the message shows the attribute number and the stored text and kind,
            // which is how a number-versus-text difference shows up.
            QVERIFY2(actual == expected, qPrintable(QString("attribute %1: %2 (kind %3)")
                                                        .arg(attribute)
                                                        .arg(QString::fromStdString(actual.text()))
                                                        .arg(int(actual.kind()))));
        }
        // Applying again with the same fields gives the same records.
        Flowsheet once = bench.sheet();
        // A second Apply with unchanged fields must leave the table the same, so Apply only writes
        // values taken from the fields.
        apply(d);
        QVERIFY(same_sheet(once, bench.sheet()));
    }

    // The pump's output names vessel 2. After Apply, the vessel's input names the pump, and each
    // side's end holds 1000 plus the other's slot for X and 2000 plus that slot for Y.
    void pump_output_links_the_vessel_both_ways()
    {
        DialogBench bench;
        PropertyDialog* d = bench.open(Kind::Pump, 0);
        pick(d, "item_out_equip", "Vessel");
        type_into(d, "num_out_item", "2");
        apply(d);
        QCOMPARE(bench.cell(attr::kInputKind, vessel(2)), Cell("Pump"));
        // The pump's number is written into the vessel as text, "0", not as the number 0.
        QCOMPARE(bench.cell(attr::kInputNumber, vessel(2)), Cell("0"));
        QCOMPARE(bench.cell(attr::kInputEndX, vessel(2)), Cell(1000.0 + pump(0)));
        QCOMPARE(bench.cell(attr::kInputEndY, vessel(2)), Cell(2000.0 + pump(0)));
        QCOMPARE(bench.cell(attr::kOutputEndX, pump(0)), Cell(1000.0 + vessel(2)));
        QCOMPARE(bench.cell(attr::kOutputEndY, pump(0)), Cell(2000.0 + vessel(2)));
        QCOMPARE(bench.redraws, 1);
    }

    // Naming pump 0 as the control valve's input writes the valve's kind and item number, as text
    // "5", into the pump's output, and sets the valve's input end from the pump's slot.
    void control_valve_names_itself_in_the_pump()
    {
        DialogBench bench;
        PropertyDialog* d = bench.open(Kind::ControlValve, 5);
        type_into(d, "rownum", "2");
        pick(d, "input_1_item", "Pump");
        type_into(d, "input_1_num", "0");
        apply(d);
        QCOMPARE(bench.cell(attr::kOutputKind, pump(0)), Cell("Control Valve"));
        QCOMPARE(bench.cell(attr::kOutputNumber, pump(0)), Cell("5"));
        QCOMPARE(bench.cell(attr::kInputEndX, control_valve(5)), Cell(1000.0 + pump(0)));
    }

    // A pump's number is taken straight from the text in the valves' dialogs: an
    // empty field stops Apply after the own fields (and earlier links) are stored.
    void pump_number_that_is_no_number_stops_apply_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("edits");
        QTest::addColumn<int>("linked_slot"); // a neighbour linked before the fault, or -1
        // The empty pump number is the first link, so nothing is linked before the stop and the
        // row's slot is -1.
        QTest::newRow("control valve input")
            << int(Kind::ControlValve) << "rownum=2;input_1_item>Pump;input_1_num=" << -1;
        // The vessel 1 input is linked before the empty pump number on output 2, so that vessel's
        // output must already name the divert valve after the stop.
        QTest::newRow("divert valve output 2")
            << int(Kind::DivertValve)
            << "rownum=2;dv_input_item>Vessel;dv_input_num=1;dv_output_2>Pump;output_num_2="
            << vessel(1);
    }
    // Apply shows one type-mismatch box, yet the dialog's own record is already stored
    // (configured, position "2"). Pump 0 keeps 0.0 in both kind cells, and no redraw happens.
    void pump_number_that_is_no_number_stops_apply()
    {
        QFETCH(int, kind);
        QFETCH(QString, edits);
        QFETCH(int, linked_slot);
        DialogBench bench;
        PropertyDialog* d = bench.open(Kind(kind), 0);
        edit(d, edits.toStdString());
        apply(d);
        QCOMPARE(bench.messages.boxes.size(), size_t(1));
        QCOMPARE(bench.messages.last(), std::string(kTypeMismatch));
        QCOMPARE(bench.cell(attr::kConfigured, d->slot()), Cell::boolean(true));
        QCOMPARE(bench.cell(attr::kPosition, d->slot()).text(), std::string("2"));
        QCOMPARE(bench.cell(attr::kOutputKind, pump(0)), Cell(0.0));
        QCOMPARE(bench.cell(attr::kInputKind, pump(0)), Cell(0.0));
        if (linked_slot >= 0) {
            QCOMPARE(bench.cell(attr::kOutputKind, linked_slot), Cell(kind_name(Kind(kind))));
        }
        QCOMPARE(bench.redraws, 0);
    }

    // Each output links its own neighbour. Output 1 sets the valve's output ends, and output 2
    // sets the output-2 ends; both neighbours record the valve as "Valve" with its number.
    void divert_valve_outputs_link_their_own_ends()
    {
        DialogBench bench;
        PropertyDialog* d = bench.open(Kind::DivertValve, 1);
        pick(d, "dv_output_1", "Vessel");
        type_into(d, "output_num_1", "2");
        pick(d, "dv_output_2", "Pump");
        type_into(d, "output_num_2", "0");
        apply(d);
        const int valve = divert_valve(1);
        QCOMPARE(bench.cell(attr::kInputKind, vessel(2)), Cell("Valve"));
        QCOMPARE(bench.cell(attr::kInputNumber, vessel(2)), Cell("1"));
        QCOMPARE(bench.cell(attr::kInputKind, pump(0)), Cell("Valve"));
        QCOMPARE(bench.cell(attr::kInputEndX, pump(0)), Cell(1000.0 + valve));
        QCOMPARE(bench.cell(attr::kOutputEndX, valve), Cell(1000.0 + vessel(2)));
        QCOMPARE(bench.cell(attr::kOutputEndY, valve), Cell(2000.0 + vessel(2)));
        QCOMPARE(bench.cell(attr::kOutput2EndX, valve), Cell(1000.0 + pump(0)));
        QCOMPARE(bench.cell(attr::kOutput2EndY, valve), Cell(2000.0 + pump(0)));
    }

    // Items naming a divert valve as input: output 1 only for the item it names
    // there, otherwise output 2, the later item replacing the earlier.
    void items_naming_a_divert_valve_take_output_two_in_turn()
    {
        DialogBench bench;
        const int valve = divert_valve(1);
        // The valve is set up first with vessel 2 on output 1 and then closed with Okay, so the
        // later dialogs act on a stored valve record.
        PropertyDialog* dv = bench.open(Kind::DivertValve, 1);
        pick(dv, "dv_output_1", "Vessel");
        type_into(dv, "output_num_1", "2");
        apply(dv);
        okay(dv);

        // Each call opens a fresh dialog for the item, picks "Valve" as its input, types number 1
        // and applies, which writes the valve's record from the other side.
        auto name_valve_1_as_input = [&](Kind kind, int item, const char* combo_name,
                                         const char* number_name) {
            PropertyDialog* d = bench.open(kind, item);
            pick(d, combo_name, "Valve");
            type_into(d, number_name, "1");
            apply(d);
        };
        name_valve_1_as_input(Kind::Pump, 3, "item_equip", "ninputs");
        QCOMPARE(bench.cell(attr::kOutput2Kind, valve), Cell("Pump"));
        QCOMPARE(bench.cell(attr::kOutput2Number, valve), Cell("3"));
        QCOMPARE(bench.cell(attr::kOutput2EndX, valve), Cell(1000.0 + pump(3)));
        QCOMPARE(bench.cell(attr::kInputEndX, pump(3)), Cell(1000.0 + valve));
        // Pump 4 replaces pump 3 on output 2, since output 2 holds one item only; output 1 keeps
        // vessel 2.
        name_valve_1_as_input(Kind::Pump, 4, "item_equip", "ninputs");
        QCOMPARE(bench.cell(attr::kOutput2Number, valve), Cell("4"));
        QCOMPARE(bench.cell(attr::kOutput2EndX, valve), Cell(1000.0 + pump(4)));
        QCOMPARE(bench.cell(attr::kOutputKind, valve), Cell("Vessel"));
        // Output 1's number is still the number 2.0 stored by the valve's own Apply; it becomes
        // the text "2" only once vessel 2 rewrites it below.
        QCOMPARE(bench.cell(attr::kOutputNumber, valve), Cell(2.0));

        // Vessel 2 is output 1 already: output 1 is rewritten and output 2 stays.
        name_valve_1_as_input(Kind::Vessel, 2, "vess_input_equip", "vess_input_num");
        QCOMPARE(bench.cell(attr::kOutputKind, valve), Cell("Vessel"));
        QCOMPARE(bench.cell(attr::kOutputNumber, valve), Cell("2"));
        QCOMPARE(bench.cell(attr::kOutputEndX, valve), Cell(1000.0 + vessel(2)));
        QCOMPARE(bench.cell(attr::kOutput2Number, valve), Cell("4"));

        // Output 1 still "Select": a flowmeter naming the valve becomes output 2.
        name_valve_1_as_input(Kind::Flowmeter, 0, "flow_input_item", "input_item_num");
        QCOMPARE(bench.cell(attr::kOutput2Kind, valve), Cell("Flowmeter"));
        QCOMPARE(bench.cell(attr::kOutput2Number, valve), Cell("0"));
    }

    // The pump's output is applied first with vessel 1, then with vessel 2.
    void changing_an_output_leaves_the_earlier_neighbour_linked()
    {
        DialogBench bench;
        PropertyDialog* d = bench.open(Kind::Pump, 0);
        pick(d, "item_out_equip", "Vessel");
        type_into(d, "num_out_item", "1");
        apply(d);
        type_into(d, "num_out_item", "2");
        apply(d);
        // Vessel 1 still names the pump after the second Apply, because changing the output links
        // the new vessel without clearing the old one; only the pump's own end moves to vessel 2.
        QCOMPARE(bench.cell(attr::kInputKind, vessel(1)), Cell("Pump"));
        QCOMPARE(bench.cell(attr::kInputKind, vessel(2)), Cell("Pump"));
        QCOMPARE(bench.cell(attr::kOutputEndX, pump(0)), Cell(1000.0 + vessel(2)));
    }

    // Typed kind names are stored as typed; only an exact other kind links.
    void typed_types_that_name_no_other_kind_link_nothing()
    {
        DialogBench bench;
        PropertyDialog* d = bench.open(Kind::Pump, 0);
        // Typing bypasses the pick check, so the own kind and a lower-case "vessel" both reach
        // Apply.
        type_into_combo(d, "item_equip", "Pump");
        type_into_combo(d, "item_out_equip", "vessel");
        Flowsheet before = bench.sheet();
        apply(d);
        QVERIFY(bench.messages.boxes.empty());
        QCOMPARE(bench.cell(attr::kInputKind, pump(0)), Cell("Pump"));
        QCOMPARE(bench.cell(attr::kOutputKind, pump(0)), Cell("vessel"));
        // Slot 0 is left out; every other slot must match the copy taken before Apply, so neither
        // typed name linked anything.
        for (int s = 1; s < kSlotCount; ++s)
            for (int a = 0; a < kAttributeCount; ++a)
                QVERIFY(bench.cell(a, s) == before.at(a, s));
        // No link was made, so the pump's output end keeps 0.
        QCOMPARE(bench.cell(attr::kOutputEndX, pump(0)), Cell(0.0));
    }

    void an_empty_number_names_item_zero()
    {
        DialogBench bench;
        // With the number field left empty, Apply links pump 0, so the empty text is read as item
        // 0.
        PropertyDialog* d = bench.open(Kind::Vessel, 4);
        pick(d, "vess_output_equip", "Pump");
        type_into(d, "vess_output_num", "");
        apply(d);
        QCOMPARE(bench.cell(attr::kInputKind, pump(0)), Cell("Vessel"));
        QCOMPARE(bench.cell(attr::kInputNumber, pump(0)), Cell("4"));
        // The vessel's own output number is stored as the number 0, while the pump records the
        // vessel's number as the text "4".
        QCOMPARE(bench.cell(attr::kOutputNumber, vessel(4)), Cell(0.0));
    }

    // Apply, Okay, reopen: every field comes back from the record.
    void reopening_fills_what_apply_stored_data()
    {
        // Rows with fills_back false are left out because their stored value does not come back as
        // the text that was typed.
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kForms)); ++i)
            if (kForms[i].fills_back)
                QTest::newRow(kForms[i].name) << i;
    }
    void reopening_fills_what_apply_stored()
    {
        QFETCH(int, row);
        const FormCase& c = kForms[row];
        DialogBench bench;
        PropertyDialog* d = bench.open(c.kind, c.item);
        edit(d, c.edits);
        click_controls(d, c.clicks);
        std::vector<QString> texts;
        std::vector<bool> states;
        // The state is recorded as each line edit's object name with its text, plus the checked
        // state of every checkable button in findChildren order. The two dialogs must therefore
        // list their children in the same order for the vectors to compare.
        auto snapshot = [&](PropertyDialog* w, std::vector<QString>& t, std::vector<bool>& s) {
            t.clear();
            s.clear();
            for (QLineEdit* e : w->findChildren<QLineEdit*>())
                t.push_back(e->objectName() + "=" + e->text());
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                if (b->isCheckable())
                    s.push_back(b->isChecked());
        };
        // The snapshot is taken before Apply, so the reopened dialog is compared with what the
        // user left in the fields, not with the stored cells.
        snapshot(d, texts, states);
        apply(d);
        okay(d);
        // Okay has closed the first dialog; the reopened one gets its fields only from the stored
        // records.
        d = bench.open(c.kind, c.item);
        std::vector<QString> texts_after;
        std::vector<bool> states_after;
        snapshot(d, texts_after, states_after);
        QCOMPARE(texts_after, texts);
        QCOMPARE(states_after, states);
    }

    void reopened_flowmeter_shows_its_set_flow_not_the_run_value()
    {
        DialogBench bench;
        PropertyDialog* d = bench.open(Kind::Flowmeter, 0);
        type_into(d, "flow_in", "250.5");
        apply(d);
        okay(d);
        // The run table's flow-in cell is overwritten with 12 after the dialog is closed.
        bench.editor.run_tables().at(attr::kFlowIn, flowmeter(0)) =
            Cell(12.0); // a run worked on the flow in
        d = bench.open(Kind::Flowmeter, 0);
        // The field still shows the 250.5 that was applied, not the 12 now in the run table.
        QCOMPARE(field(d, "flow_in")->text(), QString("250.5"));
    }

    // A cell that a check box or option cannot take stops the fill there: the
    // fields before it in the kind's order are filled, the later ones are not.
    void fill_runs_in_the_kinds_order_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("bad");
        QTest::addColumn<QString>("filled"); // field and its attribute before the fault
        QTest::addColumn<int>("filled_attribute");
        QTest::addColumn<QString>("kept"); // field after the fault, keeps its text
        QTest::addColumn<int>("kept_attribute");
        using namespace attr;
        // Each row gives the kind, the attribute holding the bad text, a field with its attribute
        // filled before that attribute, and a field with its attribute filled after it.
        QTest::newRow("pump low rule") << int(Kind::Pump) << kPumpLowRule << "phighsetspeed"
                                       << kPumpHighOutput << "llow" << kPumpLowLevel;
        QTest::newRow("pump manual") << int(Kind::Pump) << kPumpManual << "rownum"
                                     << attr::kPosition << "pmanual" << kPumpManualOutput;
        QTest::newRow("pump valve mode") << int(Kind::Pump) << kPumpValveMode << "pmanual"
                                         << kPumpManualOutput << "pvalvenumber" << kPumpValve;
        QTest::newRow("flowmeter manual") << int(Kind::Flowmeter) << kFlowmeterManual << "vopen"
                                          << kFlowmeterLevelOpen << "flow_in" << kFlowmeterSetFlow;
        QTest::newRow("flowmeter time rule")
            << int(Kind::Flowmeter) << kFlowmeterTimeRule << "flow_in" << kFlowmeterSetFlow
            << "Time_interval" << kFlowmeterMinutes;
        QTest::newRow("control valve time rule")
            << int(Kind::ControlValve) << kControlTimeRule << "vopen" << kControlLevelOpen
            << "time_interval_tr" << kControlMinutes;
        QTest::newRow("control valve manual")
            << int(Kind::ControlValve) << kControlManual << "rownum" << attr::kPosition
            << "man_open_tr" << kControlManualOpen;
        QTest::newRow("divert valve manual") << int(Kind::DivertValve) << kDivertManual << "topen"
                                             << kDivertTimeShare << "mopen" << kDivertManualShare;
        // The divert valve's level rule has no earlier field to test, so the filled name is empty
        // and its attribute is not seeded.
        QTest::newRow("divert valve level rule") << int(Kind::DivertValve) << kDivertLevelRule << ""
                                                 << 0 << "vlevelnumber" << kDivertVessel;
    }
    void fill_runs_in_the_kinds_order()
    {
        QFETCH(int, kind);
        QFETCH(int, bad);
        QFETCH(QString, filled);
        QFETCH(int, filled_attribute);
        QFETCH(QString, kept);
        QFETCH(int, kept_attribute);
        DialogBench bench;
        const int slot = slot_of(Kind(kind), 0);
        // The item is marked configured before opening so the dialog fills from the record. The
        // bad attribute gets "abc", and both probe attributes get "7".
        bench.set_cell(attr::kConfigured, slot, Cell::boolean(true));
        bench.set_cell(bad, slot, Cell("abc"));
        if (!filled.isEmpty())
            bench.set_cell(filled_attribute, slot, Cell("7"));
        bench.set_cell(kept_attribute, slot, Cell("7"));
        PropertyDialog* d = bench.open(Kind(kind), 0);
        // Opening shows one type-mismatch box, and the dialog stays visible with its fields filled
        // only up to the bad cell.
        QCOMPARE(bench.messages.boxes.size(), size_t(1));
        QCOMPARE(bench.messages.last(), std::string(kTypeMismatch));
        QVERIFY(d->isVisible());
        if (!filled.isEmpty()) {
            QCOMPARE(field(d, qPrintable(filled))->text(), QString("7"));
        }
        // The later field must not show the seeded "7", since the fill stopped before reaching it.
        QVERIFY(field(d, qPrintable(kept))->text() != QString("7"));
    }

    // True is no check box value: the fill stops with the undetermined-error report.
    void a_check_box_refuses_a_truth_value()
    {
        DialogBench bench;
        bench.set_cell(attr::kConfigured, pump(0), Cell::boolean(true));
        bench.set_cell(attr::kPumpHighRule, pump(0), Cell::boolean(true));
        bench.open(Kind::Pump, 0);
        QCOMPARE(bench.messages.boxes.size(), size_t(1));
        // rfind with position 0 checks only that the box text starts with this prefix; anything
        // after it is not compared.
        QVERIFY(bench.messages.last().rfind("Error : Undetermined error has occured 380", 0) == 0);
    }

    // A design saved with false options holds 0 there: the fill leaves the group
    // with no option on, and Apply stores false for each.
    void options_can_all_be_off_after_a_fill()
    {
        DialogBench bench;
        const int slot = control_valve(0);
        bench.set_cell(attr::kConfigured, slot, Cell::boolean(true));
        // All three options of the control valve are seeded with the number 0, not with false.
        bench.set_cell(attr::kControlLevelRule, slot, Cell(0.0));
        bench.set_cell(attr::kControlTimeRule, slot, Cell(0.0));
        bench.set_cell(attr::kControlManual, slot, Cell(0.0));
        PropertyDialog* d = bench.open(Kind::ControlValve, 0);
        // None of the three options in voptions is checked after the fill.
        for (int i = 0; i < 3; ++i)
            QVERIFY(!option(d, "voptions", i)->isChecked());
        apply(d);
        // Applying with no option on stores false in the manual cell.
        QCOMPARE(bench.cell(attr::kControlManual, slot), Cell::boolean(false));
    }
};

// QTEST_MAIN supplies main(), which creates the application object and runs every private slot of
// the class in turn.
QTEST_MAIN(PropertyApplyTest)
#include "property_apply_test.moc"
