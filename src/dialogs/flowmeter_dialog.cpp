#include "dialogs/flowmeter_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace flowrig {

FlowmeterDialog::FlowmeterDialog(DesignEditor& editor, Messages& messages, QWidget* parent)
    : PropertyDialog(editor, messages, Kind::Flowmeter, "notorprop", "Flow Meter Propertites",
                     parent)
{
    constexpr auto whole = KeyClass::WholeNumber;
    constexpr auto decimal = KeyClass::Decimal;
    QLabel* number = make_number_label("annumber");
    NumberField* rownum = make_field("rownum", KeyClass::Position, 0, 2, "0");
    NumberField* flow_in = make_field("flow_in", decimal, 0, 10000, "100");
    QComboBox* input = make_type_combo("flow_input_item");
    NumberField* input_num = make_field("input_item_num", whole, 0, 19, "0");
    QComboBox* output = make_type_combo("flow_out_item");
    NumberField* output_num = make_field("flow_num_out", whole, 0, 19, "0");
    QRadioButton* tank = make_option("voptions", 0, "Tank Level :", false);
    NumberField* vlevelnumber = make_field("vlevelnumber", whole, 0, 19, "0");
    NumberField* vlevellevel = make_field("vlevellevel", decimal, 0, 100, "0");
    NumberField* vopen = make_field("vopen", decimal, 0, 100, "0");
    QRadioButton* time = make_option("voptions", 1, "Time : interval (Min)", false);
    NumberField* interval = make_field("Time_interval", whole, 0, 100, "1");
    NumberField* time_open = make_field("time_per_open", decimal, 0, 100, "0");
    QRadioButton* manual = make_option("voptions", 2, "Manually :", true);
    NumberField* man_open = make_field("man_open", decimal, 0, 100, "100");

    QGridLayout* top = make_rows({
        {"Flow Meter Number :", number},
        {"Position :", rownum},
        {"Flow in :", flow_in},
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
    // The set flow goes to its own cell, which the dialog reads back, and to the flow in
    // that a run works on.
    t.stored = {{kPosition, rownum},
                {kFlowmeterSetFlow, flow_in},
                {kFlowIn, flow_in},
                {kInputKind, input},
                {kInputNumber, input_num},
                {kOutputKind, output},
                {kOutputNumber, output_num},
                {kFlowmeterLevelRule, tank},
                {kFlowmeterVessel, vlevelnumber},
                {kFlowmeterLevel, vlevellevel},
                {kFlowmeterLevelOpen, vopen},
                {kFlowmeterTimeRule, time},
                {kFlowmeterMinutes, interval},
                {kFlowmeterTimeOpen, time_open},
                {kFlowmeterManual, manual},
                {kFlowmeterManualOpen, man_open}};
    t.fill_order = {kFlowmeterLevelRule, kFlowmeterVessel,     kFlowmeterLevel,
                    kFlowmeterLevelOpen, kFlowmeterManual,     kFlowmeterSetFlow,
                    kFlowmeterTimeRule,  kFlowmeterMinutes,    kFlowmeterTimeOpen,
                    kInputKind,          kInputNumber,         kOutputKind,
                    kOutputNumber,       kFlowmeterManualOpen, kPosition};
    t.seeded = {kFlowmeterLevelRule,
                kFlowmeterVessel,
                kFlowmeterLevel,
                kFlowmeterLevelOpen,
                kFlowmeterManual,
                kFlowmeterTimeRule,
                kFlowmeterMinutes,
                kFlowmeterTimeOpen,
                kFlowmeterManualOpen,
                kFlowIn,
                kPosition};
    t.links = {{input, input_num, End::Input}, {output, output_num, End::Output1}};
    t.checks.position = rownum;
    t.checks.start_allowed = true;
    t.checks.position_message =
        "Position of Flowmeter is incorrect, position can be 0, 1 or 2 only";
    t.checks.below_zero = {input_num, output_num, vlevelnumber};
    t.checks.item_numbers = {input_num, output_num, vlevelnumber};
    set_tables(std::move(t));
}

} // namespace flowrig
