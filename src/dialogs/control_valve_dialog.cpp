#include "dialogs/control_valve_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace flowrig {

ControlValveDialog::ControlValveDialog(DesignEditor& editor, Messages& messages, QWidget* parent)
    : PropertyDialog(editor, messages, Kind::ControlValve, "orgateprop",
                     "Control Valve Propertites", parent)
{
    constexpr auto whole = KeyClass::WholeNumber;
    constexpr auto decimal = KeyClass::Decimal;
    QLabel* number = make_number_label("annumber");
    NumberField* rownum = make_field("rownum", KeyClass::Position, 0, 2, "0");
    QComboBox* input = make_type_combo("input_1_item");
    check_typed_text(input);
    NumberField* input_num = make_field("input_1_num", whole, 0, 19, "0");
    QComboBox* output = make_type_combo("output_2_item");
    NumberField* output_num = make_field("output_2_num", whole, 0, 19, "0");
    QRadioButton* tank = make_option("voptions", 0, "Tank Level :", false);
    NumberField* vlevelnumber = make_field("vlevelnumber", whole, 0, 19, "0");
    NumberField* vlevellevel = make_field("vlevellevel", decimal, 0, 100, "0");
    NumberField* vopen = make_field("vopen", decimal, 0, 100, "0");
    QRadioButton* time = make_option("voptions", 1, "Time : interval(min.)", false);
    NumberField* interval = make_field("time_interval_tr", whole, 0, 100, "0");
    NumberField* time_open = make_field("time_open_tr", decimal, 0, 100, "0");
    QRadioButton* manual = make_option("voptions", 2, "Manually :", true);
    NumberField* man_open = make_field("man_open_tr", decimal, 0, 100, "100");

    QGridLayout* top = make_rows({
        {"Control Valve  Number :", number},
        {"Position :", rownum},
        {"Input item :", input, input_num},
        {"Output item :", output, output_num},
    });

    QWidget* adjustments = make_adjustments(
        {tank, vlevelnumber, vlevellevel, vopen, time, interval, time_open, manual, man_open});

    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addWidget(adjustments);
    page->addLayout(make_buttons());

    using namespace attr;
    Tables t;
    t.stored = {{kPosition, rownum},
                {kInputKind, input},
                {kInputNumber, input_num},
                {kOutputKind, output},
                {kOutputNumber, output_num},
                {kControlLevelRule, tank},
                {kControlVessel, vlevelnumber},
                {kControlLevel, vlevellevel},
                {kControlLevelOpen, vopen},
                {kControlTimeRule, time},
                {kControlMinutes, interval},
                {kControlTimeOpen, time_open},
                {kControlManual, manual},
                {kControlManualOpen, man_open}};
    t.fill_order = {kControlLevelRule, kControlVessel,    kControlLevel,    kControlLevelOpen,
                    kControlTimeRule,  kControlMinutes,   kControlTimeOpen, kInputKind,
                    kInputNumber,      kOutputKind,       kOutputNumber,    kPosition,
                    kControlManual,    kControlManualOpen};
    t.seeded = {kControlLevelRule, kControlVessel,    kControlLevel,    kControlLevelOpen,
                kControlTimeRule,  kControlMinutes,   kControlTimeOpen, kPosition,
                kControlManual,    kControlManualOpen};
    t.links = {{input, input_num, End::Input}, {output, output_num, End::Output1}};
    t.pump_rule = NumberRule::PumpFromText;
    t.checks.position = rownum;
    t.checks.position_message =
        "Position of Control Valve is incorrect, position can be 0 or 2 only";
    // Typed keys keep a minus sign out; a pasted negative neighbour number would write
    // into another item's record, so it is refused like in the other dialogs.
    t.checks.below_zero = {input_num, output_num};
    t.checks.item_numbers = {input_num, output_num, vlevelnumber};
    set_tables(std::move(t));
}

} // namespace flowrig
